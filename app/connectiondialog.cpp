/*
 * Edits where the work database lives and who signs in. The form starts from the current host,
 * port, path and credentials, and connection() and credentials() read the fields back.
 * testConnection() tries a throwaway server attachment and reports the outcome in the status
 * label. saveConnection() runs that test before writing the connection settings and accepting the
 * dialog. An empty host means the local file, which needs no test.
 */
#include "app/connectiondialog.h"

#include "app/signindialog.h"
#include "app/usersettings.h"
#include "store/database.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUuid>
#include <QVBoxLayout>

namespace norva {

ConnectionDialog::ConnectionDialog(const QString &appDir, const WorkConnection &current, const Credentials &who,
                                   QWidget *parent)
    : QDialog(parent), m_appDir(appDir)
{
    setWindowTitle(QStringLiteral("Подключение к базе данных"));
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral("Оставьте поле «Сервер» пустым, чтобы работать с файлом базы данных "
                                           "в папке программы."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *form = new QFormLayout;
    hostEdit = new QLineEdit(current.host, this);
    portEdit = new QSpinBox(this);
    // Zero is the lowest value and shows as the special text for the default port.
    portEdit->setRange(0, 65535);
    portEdit->setSpecialValueText(QStringLiteral("по умолчанию"));
    portEdit->setValue(current.port);
    pathEdit = new QLineEdit(current.path, this);
    userEdit = new QLineEdit(who.user, this);
    passwordEdit = new QLineEdit(who.password, this);
    passwordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Сервер:"), hostEdit);
    form->addRow(QStringLiteral("Порт:"), portEdit);
    form->addRow(QStringLiteral("База данных на сервере:"), pathEdit);
    form->addRow(QStringLiteral("Пользователь:"), userEdit);
    form->addRow(QStringLiteral("Пароль:"), passwordEdit);
    layout->addLayout(form);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    testButton = new QPushButton(QStringLiteral("Проверить"), this);
    saveButton = new QPushButton(QStringLiteral("Сохранить"), this);
    saveButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    buttons->addWidget(testButton);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(testButton, &QPushButton::clicked, this, [this] { testConnection(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveConnection(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

WorkConnection ConnectionDialog::connection() const
{
    WorkConnection c;
    c.host = hostEdit->text().trimmed();
    // Port and path are read only for a server; for the local file they keep WorkConnection's
    // default values.
    if (c.isServer()) {
        c.port = portEdit->value();
        c.path = pathEdit->text().trimmed();
    }
    return c;
}

Credentials ConnectionDialog::credentials() const
{
    // The user name is trimmed, but the password is kept exactly as typed.
    return {userEdit->text().trimmed(), passwordEdit->text()};
}

QString ConnectionDialog::statusText() const
{
    return m_status->text();
}

bool ConnectionDialog::testConnection()
{
    const WorkConnection where = connection();
    // With no server there is nothing to try: the status label is cleared and the test passes.
    if (!where.isServer()) {
        m_status->setText(QString());
        return true;
    }
    const Credentials who = credentials();
    try {
        // A fresh UUID in the name gives each probe a connection name of its own.
        Database probe(QStringLiteral("norva-connection-test-") + QUuid::createUuid().toString());
        probe.attach(where.target(), who.user, who.password);
        probe.close();
    } catch (const DbError &e) {
        // Only DbError is caught here. The shown text is built from the target, the error's kind
        // and its message.
        m_status->setText(signInFailureText(where, e.kind(), e.message()));
        return false;
    }
    m_status->setText(QStringLiteral("Подключение к базе данных установлено."));
    return true;
}

bool ConnectionDialog::saveConnection()
{
    // A failed test leaves its message in the status label, and nothing is written.
    if (!testConnection())
        return false;
    try {
        // Only the connection is passed, so this call does not store the credentials typed in the
        // dialog.
        saveWorkConnection(m_appDir, connection());
    } catch (const SettingsError &e) {
        m_status->setText(e.message());
        return false;
    }
    // The dialog is accepted only after both the test and the writing succeed, so an Accepted
    // result means the settings were written.
    accept();
    return true;
}

} // namespace norva
