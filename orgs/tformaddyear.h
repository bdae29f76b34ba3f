#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace norva {

/// "Добавление года отчетности". The owner connects "Принять"; "Закрыть"
/// clears the edit and closes. The copy box keeps its state between showings.
class TFormAddYear : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAddYear(QWidget *parent = nullptr);

    QLineEdit *EditNameNewYear = nullptr;
    QCheckBox *sCheckCopyFromOrgData = nullptr;
    QPushButton *b_applyAddYear = nullptr;
    QPushButton *b_cancelAddYear = nullptr;
};

} // namespace norva
