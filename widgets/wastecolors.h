#pragma once

#include <QColor>

namespace norva {

/// Cell backgrounds shared by the waste grids.
namespace wastecolors {
inline const QColor kInvalid(255, 128, 128);
/// An invalid cell in the current row of a focused grid, other than the focused cell.
inline const QColor kInvalidInCurrentRow(255, 153, 153);
inline const QColor kDerived(204, 224, 247);
inline const QColor kWasteType(253, 254, 168);
inline const QColor kClass(170, 250, 175);
} // namespace wastecolors

} // namespace norva
