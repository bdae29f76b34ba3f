#include "orgs/tformdeleteyear.h"

namespace norva {

TFormDeleteYear::TFormDeleteYear(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Удаление года отчетности"));
    setModal(true);
}

} // namespace norva
