#pragma once

#include "orgs/yearlistdialog.h"

namespace norva {

/// "Выберите год": "Выбрать" or a double click on the list asks for the action.
class TFormChooseYear : public YearListDialog
{
    Q_OBJECT
public:
    explicit TFormChooseYear(QWidget *parent = nullptr);

    QPushButton *sB_choose = nullptr;
};

} // namespace norva
