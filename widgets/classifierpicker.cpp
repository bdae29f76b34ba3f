/*
 * A modal dialog that picks one row of a classifier and writes its code into a line edit. The
 * constructor builds a read-only grid over a ClassifierRowsModel, the two buttons and the hidden
 * "nothing found" line; a subclass then places its search widget with finishLayout and fills the
 * grid through showRows. The button "Выбрать" follows the grid's selection: it is enabled only
 * while the current row is also selected, and applying (button or double-click) writes the code
 * column of that row into the target and accepts. Database access goes through m_catalog, built
 * from the TDM's connection service.
 */
#include "widgets/classifierpicker.h"

#include "store/tdm.h"
#include "widgets/classifierrowsmodel.h"
#include "widgets/notfoundline.h"
#include "widgets/readonlygrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace norva {

ClassifierPicker::ClassifierPicker(TDM &dm, const QString &title, const QStringList &headers, int codeColumn,
                                   QWidget *parent)
    : QDialog(parent), m_catalog(dm.ConnectionService), m_codeColumn(codeColumn)
{
    setWindowTitle(title);
    setModal(true);

    // The model is a child of the dialog and lives as long as it; rows() hands it out by
    // reference.
    m_rows = new ClassifierRowsModel(headers, this);
    DBGridEh = new QTableView(this);
    DBGridEh->setObjectName(QStringLiteral("DBGridEh"));
    setupReadOnlyGrid(DBGridEh, m_rows);
    // Fixed row heights and column widths: nothing is measured over the rows.
    DBGridEh->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height comes from the font alone, e.g. a 16-pixel font gives 22-pixel rows.
    DBGridEh->verticalHeader()->setDefaultSectionSize(DBGridEh->fontMetrics().height() + 6);
    DBGridEh->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    sb_apply = new QPushButton(QStringLiteral("Выбрать"), this);
    sb_apply->setObjectName(QStringLiteral("sb_apply"));
    sb_apply->setDefault(true);
    sb_cancel = new QPushButton(QStringLiteral("Закрыть"), this);
    sb_cancel->setObjectName(QStringLiteral("sb_cancel"));
    notFound = newNotFoundLine(this);
    // The model is still empty here, so "Выбрать" starts disabled.
    updateApply();

    connect(DBGridEh, &QTableView::doubleClicked, this, &ClassifierPicker::sb_applyClick);
    connect(sb_apply, &QPushButton::clicked, this, &ClassifierPicker::sb_applyClick);
    connect(sb_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Both signals are needed: the current index and the selection can change one without the
    // other.
    connect(DBGridEh->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ClassifierPicker::updateApply);
    connect(DBGridEh->selectionModel(), &QItemSelectionModel::currentChanged, this, &ClassifierPicker::updateApply);
}

// Only the first columnWidths.size() columns get a width; the others keep the default, and the
// last one stretches.
void ClassifierPicker::finishLayout(QWidget *search, const QList<int> &columnWidths, const QSize &size)
{
    for (int i = 0; i < columnWidths.size(); ++i)
        DBGridEh->setColumnWidth(i, columnWidths.at(i));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sb_apply);
    buttons->addWidget(sb_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(DBGridEh, 1);
    layout->addWidget(notFound);
    layout->addLayout(buttons);
    resize(size);
}

int ClassifierPicker::selectedRow() const
{
    const QModelIndex current = DBGridEh->currentIndex();
    // A current row is not enough: a heading row can be current without being selectable, and the
    // selection can be cleared while the current index stays.
    if (!current.isValid() || !DBGridEh->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return -1;
    return current.row();
}

void ClassifierPicker::updateApply()
{
    sb_apply->setEnabled(selectedRow() >= 0);
}

void ClassifierPicker::sb_applyClick()
{
    // Only a row the grid shows and has selected is taken.
    const int row = selectedRow();
    if (row < 0)
        return;
    // With no target the choice is only confirmed by accept().
    if (m_target)
        m_target->setText(m_rows->text(row, m_codeColumn));
    accept();
}

void ClassifierPicker::showRows(ClassifierRows rows)
{
    m_rows->setRows(std::move(rows));
    rowsReplaced();
}

void ClassifierPicker::showRows(std::unique_ptr<ClassifierCursor> cursor)
{
    m_rows->setCursor(std::move(cursor));
    rowsReplaced();
}

void ClassifierPicker::rowsReplaced()
{
    // With whole-row single selection this also selects row 0, unless it is a heading, which
    // cannot be selected, so the button then stays disabled.
    if (m_rows->rowCount() > 0)
        DBGridEh->setCurrentIndex(m_rows->index(0, 0));
    // For a cursor this counts only the first batch, which is enough to tell "none" from "some".
    notFound->setVisible(m_rows->rowCount() == 0);
    updateApply();
}

} // namespace norva
