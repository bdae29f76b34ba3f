#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace norva {

/// The requisites of one reporting year as the year dialog edits them.
struct YearRequisites
{
    QString index;         ///< postal index as typed
    QString address;
    QString street;
    QString phone;
    QString director;
    QString edocId;        ///< electronic report id
    QString office;        ///< supervisory office (short name)
    QString okpo;
    QString okved;
    QString okonh;
    QString okato;
    QString okogu;
    QString okopf;
    QString okfs;
    QString compilerPost;
    QString compilerName;
    QString compilerPhone;
    QDate documentDate;    ///< null when no date was chosen: the stored one is kept
};

/// The burial objects of a year; an empty value is stored as NULL.
struct BurialObjects
{
    std::optional<double> number;
    std::optional<double> numberNotStandard;
    std::optional<double> area;
};

} // namespace norva
