#include "orgs/tformaddyear.h"

namespace norva {

TFormAddYear::TFormAddYear(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Добавление года отчетности"));
    setModal(true);
}

} // namespace norva
