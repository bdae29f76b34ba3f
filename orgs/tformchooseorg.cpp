/*
 * The organisation manager shows DataSetOrg directly as the list's model. It keeps m_key, the key
 * of the highlighted organisation, in step with the dataset's cursor. Clicks and key moves set the
 * dataset's row. The dataset's currentChanged signal in turn moves the view's selection and the
 * name label. Choosing, deleting and closing emit signals for the owner. m_notYetShown, m_choosing
 * and m_chosen decide what showing and closing do.
 */
#include "orgs/tformchooseorg.h"

#include "common/messages.h"
#include "orgs/tformaddorg.h"
#include "store/orgrepository.h"
#include "store/tdm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace norva {

TFormChooseOrg::TFormChooseOrg(TDM &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Norvalink 2-ТП - Менеджер организаций"));
    // Only a title and a close box: the dialog has no minimise or maximise buttons.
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
    // The cursor and key are set before chooseOrg, so the double-clicked row is the one chosen.
    connect(DBLookupListBoxOrg, &QListView::doubleClicked, this, [this](const QModelIndex &i) {
        m_dm.DataSetOrg.setCurrentRow(i.row());
        m_key = m_dm.DataSetOrg.currentKey();
        chooseOrg();
    });
    // Keys move the highlight as a click does.
    connect(DBLookupListBoxOrg->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &i) {
                // syncViewToCursor also fires this signal. When the dataset is already on that
                // row, returning here ends the loop between the view and the dataset.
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
        // Without a dialog given through setAddDialog the button does nothing.
        if (m_addDialog)
            m_addDialog->exec();
    });
    connect(b_delOrgName, &QPushButton::clicked, this, &TFormChooseOrg::deleteOrg);
    connect(sBB_close, &QPushButton::clicked, this, &QWidget::close);
}

void TFormChooseOrg::setButtonsEnabled(bool on)
{
    sBB_choose->setEnabled(on);
    b_addOrgName->setEnabled(on);
    b_delOrgName->setEnabled(on);
}

void TFormChooseOrg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first showing emits firstShown and brings the window forward. Each later showing reads
    // the register again instead.
    if (m_notYetShown) {
        m_notYetShown = false;
        emit firstShown();
        raise();
        activateWindow();
    } else {
        refreshList();
    }
}

void TFormChooseOrg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        refreshList();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormChooseOrg::refreshList()
{
    if (!m_dm.DataSetOrg.isOpen())
        return;
    // The highlighted key is kept if there is one, else the dataset's own cursor. Reopening then
    // tries to return to that organisation.
    const QVariant key = m_key.isValid() ? m_key : m_dm.DataSetOrg.currentKey();
    m_dm.DataSetOrg.reopen(key);
    // If that organisation is gone and rows remain, the first row becomes current.
    if (!m_dm.DataSetOrg.hasCurrent() && m_dm.DataSetOrg.rowCount() > 0)
        m_dm.DataSetOrg.setCurrentRow(0);
    m_key = m_dm.DataSetOrg.currentKey();
    syncViewToCursor(m_dm.DataSetOrg.currentRow());
    updateLabel();
}

void TFormChooseOrg::syncViewToCursor(int row)
{
    QItemSelectionModel *sel = DBLookupListBoxOrg->selectionModel();
    // With no current row the view shows no selection.
    if (row < 0) {
        sel->clearSelection();
        return;
    }
    const QModelIndex idx = m_dm.DataSetOrg.index(row);
    // This emits the selection model's currentChanged. The guard in the constructor's handler
    // returns, because the dataset is already on this row.
    sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    DBLookupListBoxOrg->scrollTo(idx);
}

void TFormChooseOrg::updateLabel()
{
    sLabelFullName->setText(textOf(m_dm.DataSetOrg.value(QStringLiteral("NAME"))));
}

void TFormChooseOrg::setKey(const QVariant &id)
{
    // m_key is read back from the dataset, not copied from id. It therefore names the row that
    // locate actually reached.
    m_dm.DataSetOrg.locate(id);
    m_key = m_dm.DataSetOrg.currentKey();
}

void TFormChooseOrg::chooseOrg()
{
    // Both connections must be open and a row must be current. Otherwise nothing happens.
    if (!m_dm.ConnectionData.isOpen() || !m_dm.ConnectionService.isOpen())
        return;
    if (!m_dm.DataSetOrg.hasCurrent())
        return;
    // orgChosen goes out while the manager is still visible and choiceMade after it hides.
    // m_chosen is set between the two.
    m_choosing = true;
    emit orgChosen();
    hide();
    // m_chosen stays set for the rest of the run. Later closes then count as closing without a
    // choice only while the register is empty.
    m_chosen = true;
    emit choiceMade(textOf(m_dm.DataSetOrg.value(QStringLiteral("NAME"))));
    m_choosing = false;
    close();
}

void TFormChooseOrg::deleteOrg()
{
    if (!m_dm.DataSetOrg.hasCurrent())
        return;
    if (!confirm(QStringLiteral("Вы действительно хотите удалить выбранную организацию?"), this))
        return;
    const QVariant id = m_dm.DataSetOrg.currentKey();
    // The signal is emitted before the repository call, so listeners can drop the organisation
    // before its rows are removed.
    emit orgDeleting();
    OrgRepository(m_dm.ConnectionData).remove(id);
    // The list follows only what was committed: the next organisation, or the
    // previous one when the last was deleted.
    const int row = m_dm.DataSetOrg.currentRow();
    m_dm.DataSetOrg.reopen();
    // The old row is clamped to the new last row. With 5 rows, deleting row 1 keeps row 1, which
    // is now the next organisation. Deleting row 4 gives qMin(4, 3) = 3, the previous one. When no
    // row is current afterwards, the branch below clears m_key.
    m_dm.DataSetOrg.setCurrentRow(qMin(row, m_dm.DataSetOrg.rowCount() - 1));
    emit orgCleared();
    if (m_dm.DataSetOrg.hasCurrent())
        setKey(m_dm.DataSetOrg.currentKey());
    else
        m_key = QVariant();
    emit statusText(QStringLiteral("Организация удалена"));
}

// Esc comes here. Routing it through close lets closeEvent choose the result and signals.
void TFormChooseOrg::reject()
{
    close();
}

void TFormChooseOrg::closeEvent(QCloseEvent *event)
{
    // Closing before any choice in this run, or with the register open and empty, always ends as
    // Rejected with closedWithoutChoice.
    if (!m_chosen
        || (m_dm.DataSetOrg.isOpen() && m_dm.DataSetOrg.rowCount() == 0)) {
        event->accept();
        QDialog::done(QDialog::Rejected);
        emit closedWithoutChoice();
        return;
    }
    event->accept();
    // Otherwise no signal is sent, and the result depends on whether a choice is in progress.
    QDialog::done(m_choosing ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace norva
