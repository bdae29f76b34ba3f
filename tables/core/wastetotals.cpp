#include "tables/core/wastetotals.h"

#include <QLocale>

#include <cmath>

namespace norva {

namespace {

const char *const kLabels[WasteTotals::kRowCount] = {
    "Всего по I классу опасности",  "Всего по II классу опасности", "Всего по III классу опасности",
    "Всего по IV классу опасности", "Всего по V классу опасности",  "ВСЕГО",
};

} // namespace

QString WasteTotals::label(int row)
{
    return QString::fromUtf8(kLabels[row]);
}

QString WasteTotals::format(WasteGrid grid, double value)
{
    QLocale locale;
    if (grid == WasteGrid::Annual) {
        // Ten significant digits; eleven or more before the point go scientific.
        if (std::fabs(value) >= 1e10)
            return locale.toString(value, 'E', 9);
        locale.setNumberOptions(QLocale::DefaultNumberOptions);
        return locale.toString(QString::number(value, 'g', 10).toDouble(), 'f', 3);
    }
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

} // namespace norva
