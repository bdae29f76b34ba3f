/*
 * Builds the own-waste page: a single-selection grid over OwnWasteColumns that shows only the base
 * code, name and class fields, plus add, delete and save buttons that start hidden. The grid's
 * current row and the model's current row follow each other through currentRowChanged and the
 * model's currentChanged, and m_syncing keeps each move from echoing back. Row insertions and
 * removals run through changingList, which suspends that following, shows any DbError, then puts
 * the grid on the model's current row. Enter in the grid saves the current entry.
 */
#include "tables/ownwasteeditor.h"

#include "common/messages.h"
#include "store/tdm.h"
#include "tables/ownwastecolumns.h"
#include "tables/tformfkkopick.h"
#include "widgets/dangerclassdelegate.h"
#include "widgets/wastecelldelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace norva {

namespace {
const QString kFkko = QStringLiteral("FKKO");
const QString kName = QStringLiteral("NAME");
const QString kClass = QStringLiteral("CLASS_DANGER");
} // namespace

OwnWasteEditor::OwnWasteEditor(TDM &dm, bool quarterly, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_quarterly(quarterly)
{
    OwnWasteModel &own = m_dm.DataSetGarb;
    DBGridEh2 = new QTableView(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh2->setWordWrap(false);
    DBGridEh2->verticalHeader()->hide();
    DBGridEh2->horizontalHeader()->setStretchLastSection(true);
    DBGridEh2->setModel(new OwnWasteColumns(own, this));
    DBGridEh2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    // The page filters the grid's key presses so that Enter saves the entry; see eventFilter.
    DBGridEh2->installEventFilter(this);
    // Names are one line of plain text.
    DBGridEh2->setItemDelegate(new WasteCellDelegate(DBGridEh2, DBGridEh2));
    // The class delegate is made once and attached to its column in arrangeColumns, which runs
    // again after every model reset because the column's index may change then.
    m_classDelegate = new DangerClassDelegate(DBGridEh2, DBGridEh2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGridEh2);
    arrangeColumns();

    sBitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QString(), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn1->setToolTip(QStringLiteral("Добавить"));
    sBitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), QString(), this);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    sBitBtn2->setToolTip(QStringLiteral("Удалить"));
    sBitBtn3 = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), this);
    sBitBtn3->setObjectName(QStringLiteral("sBitBtn3"));
    sBitBtn3->setToolTip(QStringLiteral("Сохранить"));
    for (QPushButton *b : {sBitBtn1, sBitBtn2, sBitBtn3}) {
        // With autoDefault off, a focused button does not become the dialog's default, so Enter
        // elsewhere does not press it.
        b->setAutoDefault(false);
        b->setVisible(false);
    }
    connect(sBitBtn1, &QPushButton::clicked, this, &OwnWasteEditor::addOwnWaste);
    connect(sBitBtn2, &QPushButton::clicked, this, &OwnWasteEditor::deleteOwnWaste);
    connect(sBitBtn3, &QPushButton::clicked, this, &OwnWasteEditor::saveOwnWaste);

    // The grid and the list keep one current entry.
    connect(DBGridEh2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Skipped while followCurrent or changingList is moving the grid, so a move made
                // in code is not sent back to the model.
                if (m_syncing || !current.isValid())
                    return;
                m_syncing = true;
                try {
                    m_dm.DataSetGarb.setCurrentRow(current.row());
                } catch (const DbError &e) {
                    showError(e.message(), window());
                }
                m_syncing = false;
                // After the model takes the row, or refuses it with an error, the grid returns to
                // the model's actual current row; m_syncing is already false, so this call takes
                // effect.
                followCurrent(m_dm.DataSetGarb.currentRow());
            });
    connect(&own, &OwnWasteModel::currentChanged, this, &OwnWasteEditor::followCurrent);
    connect(&own, &QAbstractItemModel::modelReset, this, &OwnWasteEditor::arrangeColumns);
    // Puts the grid on whatever row the model already has current.
    followCurrent(own.currentRow());
}

void OwnWasteEditor::arrangeColumns()
{
    const OwnWasteModel &own = m_dm.DataSetGarb;
    for (int c = 0; c < own.columnCount(); ++c) {
        const QString field = own.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The source's horizontal headings are compared with field names, and every column other
        // than the three fields is hidden.
        DBGridEh2->setColumnHidden(c, field != kFkko && field != kName && field != kClass);
    }
    if (own.fieldIndex(kClass) >= 0)
        DBGridEh2->setItemDelegateForColumn(own.fieldIndex(kClass), m_classDelegate);
    if (own.fieldIndex(kFkko) >= 0)
        DBGridEh2->setColumnWidth(own.fieldIndex(kFkko), 140);
    if (own.fieldIndex(kName) >= 0)
        DBGridEh2->setColumnWidth(own.fieldIndex(kName), 520);
}

void OwnWasteEditor::followCurrent(int row)
{
    if (m_syncing)
        return;
    m_syncing = true;
    // The grid's current cell goes to the name column, or to column 0 when there is no NAME field
    // (fieldIndex -1 raised to 0 by qMax).
    const int column = qMax(0, m_dm.DataSetGarb.fieldIndex(kName));
    if (row >= 0)
        DBGridEh2->setCurrentIndex(DBGridEh2->model()->index(row, column));
    m_syncing = false;
}

bool OwnWasteEditor::changingList(const std::function<void()> &change)
{
    // The grid moves its current row while rows come and go; the list's own
    // current row is the one that counts, and the grid follows it afterwards.
    bool done = true;
    m_syncing = true;
    try {
        change();
    } catch (const DbError &e) {
        showError(e.message(), window());
        done = false;
    }
    // Reached on success and on error alike, so the flag is always cleared and the grid is always
    // realigned.
    m_syncing = false;
    followCurrent(m_dm.DataSetGarb.currentRow());
    return done;
}

bool OwnWasteEditor::mayClose()
{
    const OwnWasteModel &own = m_dm.DataSetGarb;
    // A closed model has nothing to check, so closing is allowed.
    if (!own.isOpen())
        return true;
    for (int row = 0; row < own.rowCount(); ++row) {
        // The first row with a null base code stops the scan with a single message.
        if (own.value(row, kFkko).isNull()) {
            showError(QStringLiteral("В таблице содержатся отходы без базового кода ФККО. Для продолжения "
                                     "работы укажите код для каждого отхода."),
                      window());
            return false;
        }
    }
    return true;
}

void OwnWasteEditor::addOwnWaste()
{
    OwnWasteModel &own = m_dm.DataSetGarb;
    if (!own.isOpen())
        return;
    DBGridEh2->clearSelection();
    int row = own.currentRow();
    const bool added = changingList([&] {
        // Inserting before the current row needs that row to be saved already; with no current
        // row, or a pending one, the entry is appended instead and row takes its index.
        if (row >= 0 && !own.isPending(row)) {
            own.insertRows(row, 1);
            // The new row is made current explicitly after insertRows.
            own.setCurrentRow(row);
        } else {
            row = own.appendRow();
        }
    });
    if (!added)
        return;
    DBGridEh2->setFocus();

    TFormFKKOPick picker(m_dm, window());
    // Accepted means the picker completed the entry, so it stays.
    if (picker.exec() == QDialog::Accepted)
        return;
    // The entry the picker did not complete is abandoned.
    if (own.currentRow() == row && own.value(row, OwnWasteModel::kKeyField).isNull())
        changingList([&] { own.removeRows(row, 1); });
}

void OwnWasteEditor::deleteOwnWaste()
{
    OwnWasteModel &own = m_dm.DataSetGarb;
    const int row = own.currentRow();
    // row < 0 means no entry is current; an empty or closed list also leaves nothing to delete.
    if (!own.isOpen() || own.rowCount() == 0 || row < 0)
        return;
    const MsgIcon icon = m_quarterly ? MsgIcon::Information : MsgIcon::Warning;
    if (messenger().show({kCaptionMessage, icon, MsgButtons::OkCancel,
                          QStringLiteral("Удалить загрязняющее вещество?"), {}},
                         window())
        != MsgAnswer::Ok)
        return;
    changingList([&] { own.removeRows(row, 1); });
}

void OwnWasteEditor::saveOwnWaste()
{
    OwnWasteModel &own = m_dm.DataSetGarb;
    const int row = own.currentRow();
    // Nothing is saved unless the current row is pending, that is new or changed.
    if (row < 0 || !own.isPending(row))
        return;
    try {
        own.submitRow(row);
    } catch (const DbError &e) {
        showError(e.message(), window());
    }
}

bool OwnWasteEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the grid saves the entry (an open editor commits and saves
    // through the model's submit on its own).
    if (watched == DBGridEh2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            saveOwnWaste();
            // The key press is consumed, so the grid does not also act on Enter.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace norva
