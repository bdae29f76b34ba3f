/*
 * Builds the server sign-in dialog and the wording for its failures. The constructor lays out the
 * fields and, when a keyring answers, fills in the stored password for the last user. trySignIn
 * opens a throw-away database connection with the typed credentials. On a DbError it shows
 * signInFailureText's message and the dialog stays open; on success it updates the keyring and
 * accepts. The connection and quit buttons both reject with their own Outcome, so callers read
 * outcome() rather than the exec result.
 */
#include "app/signindialog.h"

#include "app/passwordvault.h"
#include "store/database.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

namespace norva {

// Maps the error kind to a message; only the default case shows the engine's own text. For
// NoServer the port is appended only when positive: host db with port 3050 gives «db:3050», and
// port 0 gives «db».
QString signInFailureText(const WorkConnection &where, DbError::Kind kind, const QString &engineText)
{
    switch (kind) {
    case DbError::Kind::BadLogin:
        return QStringLiteral("Неверное имя пользователя или пароль.");
    case DbError::Kind::NoServer:
        return QStringLiteral("Сервер «%1» не отвечает. Проверьте имя сервера и порт и что сервер запущен.")
            .arg(where.port > 0 ? QStringLiteral("%1:%2").arg(where.host).arg(where.port) : where.host);
    case DbError::Kind::Missing:
        return QStringLiteral("На сервере «%1» нет базы данных «%2».").arg(where.host, where.path);
    case DbError::Kind::NoAccess:
        return QStringLiteral("Нет прав на работу с базой данных «%1» на сервере «%2».").arg(where.path, where.host);
    default:
        return QStringLiteral("Не удалось подключиться к базе данных на сервере «%1».\n%2").arg(where.host, engineText);
    }
}

SignInDialog::SignInDialog(const WorkConnection &where, const QString &lastUser, QWidget *parent)
    : QDialog(parent), m_where(where)
{
    setWindowTitle(QStringLiteral("Вход на сервер"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("База данных «%1» на сервере «%2».").arg(where.path, where.host), this));
    auto *form = new QFormLayout;
    userEdit = new QLineEdit(lastUser, this);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Пользователь:"), userEdit);
    form->addRow(QStringLiteral("Пароль:"), passwordEdit);
    rememberBox = new QCheckBox(QStringLiteral("Запомнить пароль"), this);
    // The stored password is looked up for the last user name; an empty result leaves the box
    // unticked.
    if (PasswordVault::available()) {
        const QString remembered = PasswordVault::read(where, lastUser);
        passwordEdit->setText(remembered);
        rememberBox->setChecked(!remembered.isEmpty());
    } else {
        rememberBox->setEnabled(false);
        rememberBox->setText(QStringLiteral("Запомнить пароль (хранилище паролей системы недоступно)"));
    }
    form->addRow(QString(), rememberBox);
    layout->addLayout(form);
    m_failure = new QLabel(this);
    m_failure->setWordWrap(true);
    m_failure->setStyleSheet(QStringLiteral("color: #a00000"));
    m_failure->hide();
    layout->addWidget(m_failure);
    auto *buttons = new QHBoxLayout;
    signInButton = new QPushButton(QStringLiteral("Войти"), this);
    signInButton->setDefault(true);
    connectionButton = new QPushButton(QStringLiteral("Подключение…"), this);
    quitButton = new QPushButton(QStringLiteral("Выход"), this);
    buttons->addWidget(signInButton);
    buttons->addWidget(connectionButton);
    buttons->addStretch();
    buttons->addWidget(quitButton);
    layout->addLayout(buttons);
    // With a known user name the cursor goes straight to the password.
    if (!lastUser.isEmpty())
        passwordEdit->setFocus();

    connect(signInButton, &QPushButton::clicked, this, [this] { trySignIn(); });
    connect(connectionButton, &QPushButton::clicked, this, [this] {
        m_outcome = Outcome::ChangeConnection;
        reject();
    });
    connect(quitButton, &QPushButton::clicked, this, [this] {
        m_outcome = Outcome::Quit;
        reject();
    });
}

Credentials SignInDialog::credentials() const
{
    // The user name is trimmed; the password is taken exactly as typed.
    return {userEdit->text().trimmed(), passwordEdit->text()};
}

QString SignInDialog::failureText() const
{
    // Empty after a successful sign-in, because trySignIn clears the label.
    return m_failure->isVisible() || !m_failure->text().isEmpty() ? m_failure->text() : QString();
}

bool SignInDialog::trySignIn()
{
    const Credentials who = credentials();
    try {
        // Each try gets a fresh unique connection name, so repeated attempts do not share one
        // name.
        Database probe(QStringLiteral("norva-sign-in-") + QUuid::createUuid().toString());
        probe.attach(m_where.target(), who.user, who.password);
        probe.close();
    } catch (const DbError &e) {
        m_failure->setText(signInFailureText(m_where, e.kind(), e.message()));
        m_failure->show();
        // Selecting the old password lets the next attempt overwrite it at once.
        passwordEdit->selectAll();
        passwordEdit->setFocus();
        return false;
    }
    m_failure->clear();
    m_failure->hide();
    // A disabled box means there is no keyring, so the keyring is left alone. Otherwise a ticked
    // box stores the password and an unticked one removes any stored for that user.
    if (rememberBox->isEnabled()) {
        if (rememberBox->isChecked())
            PasswordVault::write(m_where, who.user, who.password);
        else
            PasswordVault::forget(m_where, who.user);
    }
    m_outcome = Outcome::SignedIn;
    accept();
    return true;
}

} // namespace norva
