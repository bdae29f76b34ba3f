#include "orgs/tformchooseorg.h"

#include "orgs/mainwindowport.h"
#include "common/messages.h"
#include "orgs/tformaddorg.h"
#include "store/opener.h"
#include "store/tdm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace norva {

TFormChooseOrg::TFormChooseOrg(TDM &dm, MainWindowPort &main, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_main(main)
{
    setWindowTitle(QStringLiteral("Norvalink 2-ТП - Менеджер организаций"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto *banner = new QLabel(this);
    banner->setPixmap(QPixmap(QStringLiteral(":/norva/banner.png")));
    banner->setAlignment(Qt::AlignCenter);

    DBLookupListBoxOrg = new QListView(this);
    DBLookupListBoxOrg->setObjectName(QStringLiteral("DBLookupListBoxOrg"));
    DBLookupListBoxOrg->setModel(&m_dm.DataSetOrg);
    DBLookupListBoxOrg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBLookupListBoxOrg->setSelectionMode(QAbstractItemView::SingleSelection);
    DBLookupListBoxOrg->setUniformItemSizes(true);

    sLabelFullName = new QLabel(this);
    sLabelFullName->setObjectName(QStringLiteral("sLabelFullName"));
    sLabelFullName->setAlignment(Qt::AlignCenter);
    sLabelFullName->setWordWrap(true);
    sLabelFullName->setMinimumHeight(40);

    sBB_choose = new QPushButton(QStringLiteral("Выбрать"), this);
    sBB_choose->setObjectName(QStringLiteral("sBB_choose"));
    sBB_choose->setDefault(true);
    b_addOrgName = new QPushButton(QStringLiteral("Добавить организацию"), this);
    b_addOrgName->setObjectName(QStringLiteral("b_addOrgName"));
    b_delOrgName = new QPushButton(QStringLiteral("Удалить организацию"), this);
    b_delOrgName->setObjectName(QStringLiteral("b_delOrgName"));
    sBB_close = new QPushButton(QStringLiteral("Закрыть"), this);
    sBB_close->setObjectName(QStringLiteral("sBB_close"));
    for (QPushButton *b : {sBB_choose, b_addOrgName, b_delOrgName, sBB_close})
        b->setMinimumWidth(190);

    auto *left = new QVBoxLayout;
    left->addWidget(DBLookupListBoxOrg, 1);
    left->addWidget(sLabelFullName);
    auto *right = new QVBoxLayout;
    right->addWidget(sBB_choose);
    right->addWidget(b_addOrgName);
    right->addWidget(b_delOrgName);
    right->addStretch(1);
    right->addWidget(sBB_close);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right);
    auto *top = new QVBoxLayout(this);
    top->addWidget(banner);
    top->addLayout(body, 1);
    setFixedSize(640, 520);

    connect(DBLookupListBoxOrg, &QListView::clicked, this, [this](const QModelIndex &i) {
        m_dm.DataSetOrg.setCurrentRow(i.row());
        m_key = m_dm.DataSetOrg.currentKey();
    });
    connect(DBLookupListBoxOrg, &QListView::doubleClicked, this, [this](const QModelIndex &i) {
        m_dm.DataSetOrg.setCurrentRow(i.row());
        m_key = m_dm.DataSetOrg.currentKey();
        chooseOrg();
    });
    // Keys move the highlight as a click does.
    connect(DBLookupListBoxOrg->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &i) {
                if (!i.isValid() || i.row() == m_dm.DataSetOrg.currentRow())
                    return;
                m_dm.DataSetOrg.setCurrentRow(i.row());
                m_key = m_dm.DataSetOrg.currentKey();
            });
    connect(&m_dm.DataSetOrg, &KeyedListModel::currentChanged, this, [this](int row) {
        syncViewToCursor(row);
        updateLabel();
    });
    connect(sBB_choose, &QPushButton::clicked, this, &TFormChooseOrg::chooseOrg);
    connect(b_addOrgName, &QPushButton::clicked, this, [this] {
        if (m_addDialog)
            m_addDialog->exec();
    });
    connect(b_delOrgName, &QPushButton::clicked, this, &TFormChooseOrg::b_delOrgNameClick);
    connect(sBB_close, &QPushButton::clicked, this, &TFormChooseOrg::sBB_closeClick);
}

void TFormChooseOrg::setButtonsEnabled(bool on)
{
    sBB_choose->setEnabled(on);
    b_addOrgName->setEnabled(on);
    b_delOrgName->setEnabled(on);
}

void TFormChooseOrg::connectToBase()
{
    BaseOpener opener(m_dm);
    m_dm.DataSetOrg.close();
    const OpenResult r = opener.open();
    emit engineLoaded();
    switch (r.status) {
    case OpenResult::Status::ConnectFailed:
        showError(QStringLiteral("Не удалось установить соединение с базой данных. "
                                 "Проверьте правильность имени и типа файла."),
                  this, r.cause);
        return;
    case OpenResult::Status::UpgradeFailed:
    case OpenResult::Status::RegistryFailed:
    case OpenResult::Status::CheckFailed:
        // The engine's text in a plain error box, as for any database error.
        showError(r.cause);
        return;
    case OpenResult::Status::NotConnected:
        setButtonsEnabled(false);
        return;
    default:
        break;
    }
    if (!r.executableVersion.isEmpty())
        m_main.setExecutableVersion(r.executableVersion);
    switch (r.status) {
    case OpenResult::Status::WorkTableMissing:
        showError(QStringLiteral("В рабочей базе данных отсутствует одна или несколько необходимых таблиц."), this);
        return;
    case OpenResult::Status::ServiceTableMissing:
        showError(QStringLiteral("В сервисной базе данных отсутствует одна или несколько необходимых таблиц."), this);
        return;
    default:
        break;
    }
    setButtonsEnabled(true);
    m_main.clearOrgInfo();
    m_main.setBurialFieldsEnabled(true);
    m_dm.openOrgList();
    m_dm.DataSetOrg.setCurrentRow(0);
    m_main.setCatalogueVersion(r.catalogueVersion);
    if (m_dm.DataSetOrg.hasCurrent())
        setKey(m_dm.DataSetOrg.currentKey());
    if (!m_dm.DataSetGarb.isOpen())
        m_dm.DataSetGarb.open(m_main.context().orgId);
}

void TFormChooseOrg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_notYetShown) {
        m_notYetShown = false;
        connectToBase();
        raise();
        activateWindow();
    }
}

void TFormChooseOrg::syncViewToCursor(int row)
{
    QItemSelectionModel *sel = DBLookupListBoxOrg->selectionModel();
    if (row < 0) {
        sel->clearSelection();
        return;
    }
    const QModelIndex idx = m_dm.DataSetOrg.index(row);
    sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    DBLookupListBoxOrg->scrollTo(idx);
}

void TFormChooseOrg::updateLabel()
{
    sLabelFullName->setText(textOf(m_dm.DataSetOrg.value(QStringLiteral("NAME"))));
}

void TFormChooseOrg::setKey(const QVariant &id)
{
    m_dm.DataSetOrg.locate(id);
    m_key = m_dm.DataSetOrg.currentKey();
}

void TFormChooseOrg::chooseOrg()
{
    if (!m_dm.ConnectionData.isOpen() || !m_dm.ConnectionService.isOpen())
        return;
    if (!m_dm.DataSetOrg.hasCurrent())
        return;
    m_choosing = true;
    m_main.loadOrg();
    m_main.showOrgCodes();
    m_main.loadOrgYears();
    const int last = m_dm.DataSetOrgYears.rowCount() - 1;
    m_dm.DataSetOrgYears.setCurrentRow(last);
    m_main.setYearKey(last >= 0 ? m_dm.DataSetOrgYears.keyAt(last) : QVariant());
    m_main.setCurrentYear();
    hide();
    m_main.setOrganisationCaption(textOf(m_dm.DataSetOrg.value(QStringLiteral("NAME"))));
    if (!m_main.isRevealed())
        m_main.reveal();
    m_choosing = false;
    close();
}

void TFormChooseOrg::b_delOrgNameClick()
{
    if (!m_dm.DataSetOrg.hasCurrent())
        return;
    if (!confirm(QStringLiteral("Вы действительно хотите удалить выбранную организацию?"), this))
        return;
    const QVariant id = m_dm.DataSetOrg.currentKey();
    m_main.closeTables();

    // The cascade runs as one unit: a failure half-way deletes nothing.
    Database &db = m_dm.ConnectionData;
    {
        Transaction tx(db);
        QList<QVariant> years;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM Years WHERE ID_Org=?"), {id});
            while (q.next())
                years << q.value(QStringLiteral("_ID_YEAR"));
        }
        db.exec(QStringLiteral("DELETE FROM \"2TP\" WHERE ID_Org=?"), {id});
        db.exec(QStringLiteral("DELETE FROM \"2TP_QUARTERS\" WHERE ID_Org=?"), {id});
        for (const QVariant &y : years)
            db.exec(QStringLiteral("DELETE FROM ObjectsNV WHERE ID_Year=?"), {y});
        db.exec(QStringLiteral("DELETE FROM Years WHERE ID_Org=?"), {id});
        db.exec(QStringLiteral("DELETE FROM Organizations WHERE \"_ID_ORG\"=?"), {id});
        tx.commit();
    }
    // The list follows only what was committed: the next organisation, or the
    // previous one when the last was deleted.
    const int row = m_dm.DataSetOrg.currentRow();
    m_dm.DataSetOrg.reopen();
    m_dm.DataSetOrg.setCurrentRow(qMin(row, m_dm.DataSetOrg.rowCount() - 1));
    m_main.clearOrgInfo();
    if (m_dm.DataSetOrg.hasCurrent())
        setKey(m_dm.DataSetOrg.currentKey());
    else
        m_key = QVariant();
    m_main.setStatusText(QStringLiteral("Организация удалена"));
}

void TFormChooseOrg::sBB_closeClick()
{
    close();
}

void TFormChooseOrg::reject()
{
    close();
}

void TFormChooseOrg::closeEvent(QCloseEvent *event)
{
    if (!m_main.isRevealed()
        || (m_dm.DataSetOrg.isOpen() && m_dm.DataSetOrg.rowCount() == 0)) {
        event->accept();
        QDialog::done(QDialog::Rejected);
        emit closedWithoutChoice();
        return;
    }
    event->accept();
    QDialog::done(m_choosing ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace norva
