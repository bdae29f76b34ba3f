/*
 * Group box of the FKKO catalogue search: a code edit, a name edit and a clear button. Any change
 * to either text emits changed(), and the owner responds by calling load. load runs the catalogue
 * query into a ClassifierRowsModel and places the grid's cursor. selectedWaste reads the chosen
 * entry back. reset empties the edits silently, while clearSearch empties them and then emits
 * changed() once.
 */
#include "tables/fkkosearchbox.h"

#include "tables/core/fkkocode.h"
#include "tables/core/wasterow.h"

#include "store/catalogrepository.h"
#include "widgets/classifierrowsmodel.h"
#include "widgets/notfoundline.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QTableView>
#include <QToolButton>

namespace norva {

FkkoSearchBox::FkkoSearchBox(QWidget *parent) : QGroupBox(QStringLiteral("Поиск"), parent)
{
    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    // Typing is capped at the widths the search texts are cast to.
    sEdit1->setMaxLength(kCodeLength);
    sEdit2 = new QLineEdit(this);
    sEdit2->setObjectName(QStringLiteral("sEdit2"));
    sEdit2->setMaxLength(kNameLength);
    sSpeedButton1 = new QToolButton(this);
    sSpeedButton1->setObjectName(QStringLiteral("sSpeedButton1"));
    sSpeedButton1->setText(QStringLiteral("×"));
    sSpeedButton1->setToolTip(QStringLiteral("Очистить"));
    notFound = newNotFoundLine(this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Код"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Наименование"), this), 0, 1);
    grid->addWidget(sEdit1, 1, 0);
    grid->addWidget(sEdit2, 1, 1);
    grid->addWidget(sSpeedButton1, 1, 2);
    grid->addWidget(notFound, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    connect(sEdit1, &QLineEdit::textChanged, this, &FkkoSearchBox::changed);
    connect(sEdit2, &QLineEdit::textChanged, this, &FkkoSearchBox::changed);
    connect(sSpeedButton1, &QToolButton::clicked, this, &FkkoSearchBox::clearSearch);
}

void FkkoSearchBox::reset()
{
    // The blockers hold back both textChanged signals, so emptying two edits starts no search.
    const QSignalBlocker b1(sEdit1);
    const QSignalBlocker b2(sEdit2);
    sEdit1->clear();
    sEdit2->clear();
}

void FkkoSearchBox::clearSearch()
{
    reset();
    emit changed();
}

void FkkoSearchBox::load(CatalogRepository &catalog, ClassifierRowsModel &rows, QTableView *grid, Cursor cursor) const
{
    // A row counts as a heading by the text of its code column.
    rows.setHeadingRule([](const ClassifierRowsModel &m, int row) { return isCatalogueHeading(m.text(row, 0)); });
    rows.setColumnFormat(0, groupedFkkoCode);
    // Both texts feed one query; the rows are replaced with whatever it returns.
    rows.setRows(catalog.fkko(fkkoSearch(sEdit1->text(), sEdit2->text())));
    notFound->setVisible(rows.rowCount() == 0);
    // The previous choice is dropped before the cursor is set again, so a stale row is never kept.
    grid->clearSelection();
    grid->setCurrentIndex(QModelIndex());
    if (cursor != Cursor::FirstWaste)
        return;
    // Skips headings. If every row is a heading, nothing becomes current.
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (!rows.isHeading(r)) {
            grid->setCurrentIndex(rows.index(r, 0));
            return;
        }
    }
}

int FkkoSearchBox::selectedWaste(const QTableView *grid, const ClassifierRowsModel &rows)
{
    const QModelIndex current = grid->currentIndex();
    // A row counts only when it is current and also selected, and not a heading. A current row
    // without a selection gives -1.
    if (!current.isValid() || rows.isHeading(current.row()) || !grid->selectionModel()
        || !grid->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return -1;
    return current.row();
}

} // namespace norva
