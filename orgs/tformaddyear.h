#pragma once

#include <QDialog>

namespace norva {

/// "Добавление года отчетности".
class TFormAddYear : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAddYear(QWidget *parent = nullptr);
};

} // namespace norva
