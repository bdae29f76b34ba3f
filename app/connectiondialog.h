#pragma once

#include "store/workconnection.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace norva {

/// "Подключение к базе данных": the server, port and database path of the
/// work database (an empty server: the file beside the program). "Сохранить"
/// first tries a server connection with the user name and password given
/// here and writes settings.ini only when it succeeds; the password is never
/// written.
class ConnectionDialog : public QDialog
{
    Q_OBJECT
public:
    ConnectionDialog(const QString &appDir, const WorkConnection &current, const Credentials &who,
                     QWidget *parent = nullptr);

    WorkConnection connection() const;
    Credentials credentials() const;

    /// Tries the fields; an empty server always succeeds. The outcome is
    /// shown in the dialog. True on success.
    bool testConnection();
    /// Tests, then writes settings.ini and closes; false (dialog open) when
    /// the test or the writing fails.
    bool saveConnection();
    QString statusText() const;

    QLineEdit *hostEdit = nullptr;
    QSpinBox *portEdit = nullptr;
    QLineEdit *pathEdit = nullptr;
    QLineEdit *userEdit = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QPushButton *testButton = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *cancelButton = nullptr;

private:
    QString m_appDir;
    QLabel *m_status = nullptr;
};

} // namespace norva
