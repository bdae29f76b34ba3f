#include "orgs/tformchooseyear.h"

namespace norva {

TFormChooseYear::TFormChooseYear(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Выберите год"));
    setModal(true);
}

} // namespace norva
