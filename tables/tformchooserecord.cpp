#include "tables/tformchooserecord.h"

namespace norva {

TFormChooseRecord::TFormChooseRecord(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Выбор записи"));
    setModal(true);
}

} // namespace norva
