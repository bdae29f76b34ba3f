#pragma once

#include <QString>

namespace norva {

/// One entry of the waste catalogue as stored in DirGarbage.
struct FkkoEntry
{
    QString fkko;        ///< the 11 digits, no blanks
    QString name;
    QString classDanger; ///< last digit of the code; "0" marks a heading
    int line = 0;        ///< line in the source file
};

/// One entry of the territory classifier as stored in OKATO.
struct OkatoEntry
{
    QString code;        ///< 11 digits
    QString name;
    int type = 0;        ///< level: 2 region … 7 rural settlement
    QString place;
    int razdel = 1;      ///< 2 = rural settlements
    int line = 0;
};

/// One entry of the classifier of state authorities as stored in OKOGU.
struct OkoguEntry
{
    int section = 1;
    QString code;        ///< POSITIONCODE, 7 digits
    QString name;
    QString shortName;
    QString caption;
    int line = 0;
};

} // namespace norva
