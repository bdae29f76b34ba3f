/*
 * A modal dialog that adds an organisation by name. "Принять" writes the typed name through
 * OrgRepository on the data connection. It then reopens the organisation dataset, keeping the
 * chooser's present key, moves the chooser to the new id and closes accepted. "Закрыть" empties
 * the field and closes rejected.
 */
#include "orgs/tformaddorg.h"
#include "widgets/plaintextfilter.h"

#include "orgs/tformchooseorg.h"
#include "store/orgrepository.h"
#include "store/tdm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norva {

TFormAddOrg::TFormAddOrg(TDM &dm, TFormChooseOrg &chooser, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_chooser(chooser)
{
    setWindowTitle(QStringLiteral("Добавление новой организации"));
    setModal(true);
    EditNameNewOrg = new QLineEdit(this);
    EditNameNewOrg->setObjectName(QStringLiteral("EditNameNewOrg"));
    EditNameNewOrg->setMaxLength(150);
    b_applyAddOrg = new QPushButton(QStringLiteral("Принять"), this);
    b_applyAddOrg->setObjectName(QStringLiteral("b_applyAddOrg"));
    b_applyAddOrg->setDefault(true);
    b_cancelAddOrg = new QPushButton(QStringLiteral("Закрыть"), this);
    b_cancelAddOrg->setObjectName(QStringLiteral("b_cancelAddOrg"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(b_applyAddOrg);
    buttons->addWidget(b_cancelAddOrg);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите название организации:"), this));
    layout->addWidget(EditNameNewOrg);
    layout->addLayout(buttons);
    resize(460, height());

    connect(b_applyAddOrg, &QPushButton::clicked, this, &TFormAddOrg::addOrg);
    connect(b_cancelAddOrg, &QPushButton::clicked, this, &TFormAddOrg::cancel);
    refuseControlCharactersBelow(this);
}

void TFormAddOrg::addOrg()
{
    // An empty name returns at once: nothing is written and the dialog stays open.
    const QString name = EditNameNewOrg->text();
    if (name.isEmpty())
        return;
    const QVariant id = OrgRepository(m_dm.ConnectionData).add(name);
    // The dataset is read again before setKey, so the row just added is there for locate to find.
    m_dm.DataSetOrg.reopen(m_chooser.key());
    m_chooser.setKey(id);
    // The chooser reuses this dialog for each exec, so the field is emptied for the next showing.
    EditNameNewOrg->clear();
    emit statusText(QStringLiteral("Организация добавлена"));
    accept();
}

void TFormAddOrg::cancel()
{
    EditNameNewOrg->clear();
    reject();
}

} // namespace norva
