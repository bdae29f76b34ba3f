#include "orgs/tformaddorg.h"

#include "orgs/mainwindowport.h"
#include "orgs/tformchooseorg.h"
#include "store/tdm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace norva {

TFormAddOrg::TFormAddOrg(TDM &dm, MainWindowPort &main, TFormChooseOrg &chooser, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_main(main), m_chooser(chooser)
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

    connect(b_applyAddOrg, &QPushButton::clicked, this, &TFormAddOrg::b_applyAddOrgClick);
    connect(b_cancelAddOrg, &QPushButton::clicked, this, &TFormAddOrg::b_cancelAddOrgClick);
}

void TFormAddOrg::b_applyAddOrgClick()
{
    const QString name = EditNameNewOrg->text();
    if (name.isEmpty())
        return;
    m_dm.ConnectionData.exec(QStringLiteral("INSERT INTO Organizations(Name) values(?)"), {name});
    m_dm.DataSetOrg.reopen(m_chooser.key());

    QVariant id;
    {
        QSqlQuery q = m_dm.ConnectionData.exec(
            QStringLiteral("SELECT \"_ID_ORG\" FROM Organizations WHERE Name=?"), {name});
        while (q.next())
            id = q.value(0);
    }
    m_chooser.setKey(id);
    EditNameNewOrg->clear();
    m_main.setStatusText(QStringLiteral("Организация добавлена"));
    accept();
}

void TFormAddOrg::b_cancelAddOrgClick()
{
    EditNameNewOrg->clear();
    reject();
}

} // namespace norva
