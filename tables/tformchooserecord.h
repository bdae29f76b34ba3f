#pragma once

#include <QDialog>

namespace norva {

/// "Выбор записи".
class TFormChooseRecord : public QDialog
{
    Q_OBJECT
public:
    explicit TFormChooseRecord(QWidget *parent = nullptr);
};

} // namespace norva
