/*
 * Builds and runs the modal "Выбор записи" dialog, which shows one stored annual row above a list
 * of previous-year candidate rows and returns the candidate the user picks. choose() refills both
 * item models and greys out candidates whose identity is already in usedRecords. It then blocks in
 * exec() until sB_chooseClick() stores the picked row and accepts, or sB_missClick() rejects.
 * m_records mirrors the candidate grid row for row, so the grid's current row indexes it directly;
 * it is emptied once exec() returns. Nothing in this file clears usedRecords, so the greying
 * builds up over calls until the owner resets it.
 */
#include "tables/tformchooserecord.h"

#include "tables/core/fkkocode.h"
#include "widgets/readonlygrid.h"

#include <QBrush>
#include <QColor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace norva {

namespace {

// Background of candidates already chosen earlier in the same carry-over; such rows stay choosable
// and are only marked.
const QColor kUsed(204, 204, 204);

// Both grids share this setup; column 0 holds the waste name, hence its wider starting width.
QTableView *makeGrid(QStandardItemModel *model, const QString &name, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    setupReadOnlyGrid(view, model);
    // Row numbers and wrapped texts stay, as this window has always shown them.
    view->verticalHeader()->show();
    view->setWordWrap(true);
    view->setColumnWidth(0, 300);
    return view;
}

QStandardItem *cell(const QString &text)
{
    // Leading and trailing blanks are trimmed, so padded database values show without trailing
    // spaces.
    auto *item = new QStandardItem(text.trimmed());
    item->setEditable(false);
    return item;
}

template<class T>
QString textOf(const std::optional<T> &value)
{
    // An empty optional gives an empty cell rather than "0"; a set value goes through QVariant, so
    // ints, doubles and strings convert the same way.
    return value ? QVariant(*value).toString() : QString();
}

/// Name, code, class and graph \a graph of \a row.
QList<QStandardItem *> rowItems(const WasteRow &row, int graph)
{
    // The fourth cell is the graph passed in: 1 for the current row and 15 for candidates,
    // matching the headings "на начало" and "на конец" set in the constructor.
    return {cell(textOf(row.name)), cell(groupedFkkoCode(textOf(row.fkko))), cell(textOf(row.dangerClass)),
            cell(textOf(row.graph(graph)))};
}

} // namespace

TFormChooseRecord::TFormChooseRecord(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormChooseRecord"));
    setWindowTitle(QStringLiteral("Выбор записи"));
    setModal(true);
    // No window buttons: the user chooses or skips.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setSizeGripEnabled(true);
    resize(800, 420);

    const QString name = QStringLiteral("Наименование отхода");
    const QString fkko = QStringLiteral("ФККО");
    const QString dangerClass = QStringLiteral("Класс опасности");

    // Four columns in each model, matching the four cells rowItems() produces.
    m_current = new QStandardItemModel(0, 4, this);
    m_current->setHorizontalHeaderLabels(
        {name, fkko, dangerClass, QStringLiteral("Наличие на предприятии на начало отчетного года")});
    m_candidates = new QStandardItemModel(0, 4, this);
    m_candidates->setHorizontalHeaderLabels(
        {name, fkko, dangerClass, QStringLiteral("Наличие на предприятии на конец отчетного года")});

    auto *top = new QGroupBox(QStringLiteral("Текущий год"), this);
    DBGridEh1 = makeGrid(m_current, QStringLiteral("DBGridEh1"), top);
    // The top grid only ever holds the single current row, so its height is capped.
    DBGridEh1->setMaximumHeight(90);
    (new QVBoxLayout(top))->addWidget(DBGridEh1);

    auto *bottom = new QGroupBox(QStringLiteral("Прошлый год"), this);
    DBGridEh2 = makeGrid(m_candidates, QStringLiteral("DBGridEh2"), bottom);
    (new QVBoxLayout(bottom))->addWidget(DBGridEh2);

    sB_choose = new QPushButton(QStringLiteral("Выбрать"), this);
    sB_choose->setObjectName(QStringLiteral("sB_choose"));
    sB_choose->setDefault(true);
    sB_miss = new QPushButton(QStringLiteral("Пропустить"), this);
    sB_miss->setObjectName(QStringLiteral("sB_miss"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sB_choose);
    buttons->addWidget(sB_miss);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(bottom, 1);
    layout->addLayout(buttons);

    connect(sB_choose, &QPushButton::clicked, this, &TFormChooseRecord::sB_chooseClick);
    connect(sB_miss, &QPushButton::clicked, this, &TFormChooseRecord::sB_missClick);
    // A double click on a candidate goes through the same slot as "Выбрать", including its bounds
    // check.
    connect(DBGridEh2, &QTableView::doubleClicked, this, &TFormChooseRecord::sB_chooseClick);
}

std::optional<WasteRow> TFormChooseRecord::choose(const WasteRow &current, const QVector<WasteRow> &candidates)
{
    // Kept in the order of the rows appended below, so row r of DBGridEh2 is m_records[r].
    m_records = candidates;
    // Cleared first, so a skipped dialog returns nothing even if an earlier call chose a row.
    m_chosen.reset();

    m_current->removeRows(0, m_current->rowCount());
    m_current->appendRow(rowItems(current, 1));
    DBGridEh1->selectRow(0);

    m_candidates->removeRows(0, m_candidates->rowCount());
    for (const WasteRow &candidate : candidates) {
        QList<QStandardItem *> items = rowItems(candidate, 15);
        // A candidate without an identity is looked up as 0, the same value sB_chooseClick()
        // records for it.
        if (usedRecords.contains(candidate.id.value_or(0))) {
            for (QStandardItem *item : items)
                item->setBackground(kUsed);
        }
        m_candidates->appendRow(items);
    }
    DBGridEh2->selectRow(0);
    DBGridEh2->setFocus();

    // The return code is ignored; m_chosen alone carries the result.
    exec();
    m_records.clear();
    // Hands the choice out and leaves m_chosen empty for the next call.
    return std::exchange(m_chosen, std::nullopt);
}

void TFormChooseRecord::sB_chooseClick()
{
    // With no candidates or no current index, row() is -1 and the dialog stays open.
    const int r = DBGridEh2->currentIndex().row();
    if (r < 0 || r >= m_records.size())
        return;
    m_chosen = m_records.at(r);
    // Recorded so that a later call in the same carry-over greys this candidate.
    usedRecords.append(m_chosen->id.value_or(0));
    accept();
}

void TFormChooseRecord::sB_missClick()
{
    reject();
}

} // namespace norva
