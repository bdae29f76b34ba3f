#include "tables/tformchooserecord.h"

#include "store/database.h"

#include <QBrush>
#include <QColor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace norva {

namespace {

const QColor kUsed(204, 204, 204);

QTableView *makeGrid(QStandardItemModel *model, const QString &name, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setColumnWidth(0, 300);
    return view;
}

QStandardItem *cell(const QVariant &value)
{
    auto *item = new QStandardItem(textOf(value).trimmed());
    item->setEditable(false);
    return item;
}

QList<QStandardItem *> rowItems(const QSqlRecord &rec, const QString &amountField)
{
    return {cell(rec.value(QStringLiteral("NAME"))), cell(rec.value(QStringLiteral("FKKO"))),
            cell(rec.value(QStringLiteral("DANGERCLASS"))), cell(rec.value(amountField))};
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

    m_current = new QStandardItemModel(0, 4, this);
    m_current->setHorizontalHeaderLabels(
        {name, fkko, dangerClass, QStringLiteral("Наличие на предприятии на начало отчетного года")});
    m_candidates = new QStandardItemModel(0, 4, this);
    m_candidates->setHorizontalHeaderLabels(
        {name, fkko, dangerClass, QStringLiteral("Наличие на предприятии на конец отчетного года")});

    auto *top = new QGroupBox(QStringLiteral("Текущий год"), this);
    DBGridEh1 = makeGrid(m_current, QStringLiteral("DBGridEh1"), top);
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
    connect(DBGridEh2, &QTableView::doubleClicked, this, &TFormChooseRecord::DBGridEh2DblClick);
}

bool TFormChooseRecord::choose(Database &db, const QSqlRecord &current, const QList<QSqlRecord> &candidates)
{
    m_db = &db;
    m_currentId = current.value(QStringLiteral("_ID_2TP"));
    m_records = candidates;

    m_current->removeRows(0, m_current->rowCount());
    m_current->appendRow(rowItems(current, QStringLiteral("GARBAGEONSTARTPERIOD")));
    DBGridEh1->selectRow(0);

    m_candidates->removeRows(0, m_candidates->rowCount());
    for (const QSqlRecord &rec : candidates) {
        QList<QStandardItem *> items = rowItems(rec, QStringLiteral("GARBAGEONENDPERIOD"));
        if (usedRecords.contains(rec.value(QStringLiteral("_ID_2TP")).toInt())) {
            for (QStandardItem *item : items)
                item->setBackground(kUsed);
        }
        m_candidates->appendRow(items);
    }
    DBGridEh2->selectRow(0);
    DBGridEh2->setFocus();

    const bool chosen = exec() == QDialog::Accepted;
    m_db = nullptr;
    m_records.clear();
    return chosen;
}

void TFormChooseRecord::sB_chooseClick()
{
    const int r = DBGridEh2->currentIndex().row();
    if (!m_db || r < 0 || r >= m_records.size())
        return;
    const QSqlRecord &chosen = m_records.at(r);
    // Stored as it is: the next load of the annual table rounds and recomputes.
    QVariant end = chosen.value(QStringLiteral("GARBAGEONENDPERIOD"));
    if (end.isNull())
        end = QVariant(QMetaType::fromType<double>());
    m_db->exec(QStringLiteral("update \"2TP\" set GarbageOnStartPeriod = ? where \"_ID_2TP\" = ?"),
               {end, m_currentId});
    usedRecords.append(chosen.value(QStringLiteral("_ID_2TP")).toInt());
    accept();
}

void TFormChooseRecord::sB_missClick()
{
    reject();
}

void TFormChooseRecord::DBGridEh2DblClick()
{
    sB_chooseClick();
}

} // namespace norva
