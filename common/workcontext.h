#pragma once

#include <QString>

namespace norva {

/// What the user works on: current organisation, year record and quarter.
struct WorkContext
{
    int orgId = -1;      ///< "_ID_ORG" of ORGANIZATIONS, -1 = none
    int yearId = -1;     ///< "_ID_YEAR" of YEARS, -1 = none
    QString yearText;    ///< the year as shown after "Текущий год: "
    int quarter = 1;     ///< 1..4, never reset

    bool hasOrg() const { return orgId != -1; }
    bool hasYear() const { return yearId != -1; }
};

} // namespace norva
