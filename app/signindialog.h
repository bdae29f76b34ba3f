#pragma once

#include "store/dberror.h"
#include "store/workconnection.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace norva {

/// "Вход на сервер": the user name and password for the work database on a
/// server. "Войти" tries them at once; a failure is said in the dialog,
/// which stays open for another try. The password lives only in the field
/// and in credentials(), and in the system keyring when "Запомнить пароль"
/// is ticked (the box is disabled, and says why, when no keyring answers).
class SignInDialog : public QDialog
{
    Q_OBJECT
public:
    /// What the dialog ended with.
    enum class Outcome { SignedIn, ChangeConnection, Quit };

    SignInDialog(const WorkConnection &where, const QString &lastUser, QWidget *parent = nullptr);

    Outcome outcome() const { return m_outcome; }
    Credentials credentials() const;

    /// Tries the fields against the server; on success the dialog closes
    /// with SignedIn, else the reason is shown. True on success.
    bool trySignIn();
    QString failureText() const;

    QLineEdit *userEdit = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QPushButton *signInButton = nullptr;
    QPushButton *connectionButton = nullptr;
    QPushButton *quitButton = nullptr;
    QCheckBox *rememberBox = nullptr;

private:
    WorkConnection m_where;
    QLabel *m_failure = nullptr;
    Outcome m_outcome = Outcome::Quit;
};

/// Why signing in to \a where failed, in the user's words.
QString signInFailureText(const WorkConnection &where, DbError::Kind kind, const QString &engineText);

} // namespace norva
