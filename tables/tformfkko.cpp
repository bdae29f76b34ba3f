#include "tables/tformfkko.h"

#include "tables/wastetarget.h"

namespace norva {

TFormFKKO::TFormFKKO(TDM &dm, WasteTarget &target, QWidget *parent) : QDialog(parent), m_dm(dm), m_target(target)
{
    setWindowTitle(QStringLiteral("Федеральный Классификационный Каталог Отходов"));
    setModal(true);
}

void TFormFKKO::choose(TDM &dm, WasteTarget &target, bool replaceMode, QWidget *owner)
{
    Q_UNUSED(replaceMode);
    TFormFKKO dialog(dm, target, owner);
    dialog.exec();
}

} // namespace norva
