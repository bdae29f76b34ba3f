#pragma once

#include <QDialog>

namespace norva {

/// "Выберите год".
class TFormChooseYear : public QDialog
{
    Q_OBJECT
public:
    explicit TFormChooseYear(QWidget *parent = nullptr);
};

} // namespace norva
