/*
 * Builds the add-year dialog: a year edit of up to four digits, a copy box checked at first, and
 * "Принять" and "Закрыть". "Принять" is left unconnected here and is enabled only while the edit
 * holds text. Every way of rejecting the dialog empties the edit.
 */
#include "orgs/tformaddyear.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace norva {

TFormAddYear::TFormAddYear(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Добавление года отчетности"));
    setModal(true);

    EditNameNewYear = new QLineEdit(this);
    EditNameNewYear->setObjectName(QStringLiteral("EditNameNewYear"));
    EditNameNewYear->setMaxLength(4);
    // The pattern admits zero to four digits. "202" is accepted as typed and "20a" is refused, so
    // the edit never holds a non-digit.
    EditNameNewYear->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), EditNameNewYear));
    sCheckCopyFromOrgData = new QCheckBox(QStringLiteral("Заполнить поля с реквизитов организации"), this);
    sCheckCopyFromOrgData->setObjectName(QStringLiteral("sCheckCopyFromOrgData"));
    sCheckCopyFromOrgData->setChecked(true);
    b_applyAddYear = new QPushButton(QStringLiteral("Принять"), this);
    b_applyAddYear->setObjectName(QStringLiteral("b_applyAddYear"));
    b_applyAddYear->setDefault(true);
    // The edit starts empty, so the button starts disabled. The lambda below enables it as soon as
    // one digit is typed.
    b_applyAddYear->setEnabled(false);
    b_cancelAddYear = new QPushButton(QStringLiteral("Закрыть"), this);
    b_cancelAddYear->setObjectName(QStringLiteral("b_cancelAddYear"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(b_applyAddYear);
    buttons->addWidget(b_cancelAddYear);
    auto *top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("Год отчетности:"), this));
    top->addWidget(EditNameNewYear);
    top->addWidget(sCheckCopyFromOrgData);
    top->addLayout(buttons);

    connect(EditNameNewYear, &QLineEdit::textChanged, this,
            [this](const QString &t) { b_applyAddYear->setEnabled(!t.isEmpty()); });
    // Esc and the close box behave as "Закрыть".
    connect(this, &QDialog::rejected, EditNameNewYear, &QLineEdit::clear);
    // Going through reject makes the button emit rejected too, so it empties the edit like Esc
    // does.
    connect(b_cancelAddYear, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace norva
