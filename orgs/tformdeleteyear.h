#pragma once

#include <QDialog>

namespace norva {

/// "Удаление года отчетности".
class TFormDeleteYear : public QDialog
{
    Q_OBJECT
public:
    explicit TFormDeleteYear(QWidget *parent = nullptr);
};

} // namespace norva
