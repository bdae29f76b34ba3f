#include "tables/annualtablemodel.h"

#include "store/tdm.h"

#include <QLocale>
#include <QSqlQuery>

#include <optional>
#include <tuple>

namespace norva {

namespace {

constexpr int kColumnCount = int(WasteColumn::GarbageOnEndPeriod) + 1;

const char *const kHeadings[kColumnCount] = {
    "Наименование видов отходов, сгруппированных по классам опасности для окружающей природной среды | Б",
    "Код отхода по федеральному классификационному каталогу|В",
    "Принадлежность к группе опасных свойств отходов из паспорта опасного отхода (№ группы)|Г",
    "Наличие отходов на начало отчетного года|1",
    "Образование отходов за отчетный год|2",
    "Поступление отходов из других организаций|всего|3",
    "Поступление отходов из других организаций|в т.ч. по импорту|4",
    "Использование отходов|5",
    "Обезвреживание отходов|6",
    "Передача отходов другим организациям|всего|7",
    "Передача отходов другим организациям|из них:|для использования|8",
    "Передача отходов другим организациям|из них:|для обезвреживания|9",
    "Передача отходов другим организациям|из них:|для хранения|10",
    "Передача отходов другим организациям|из них:|для захоронения|11",
    "Размещение отходов на собственных объектах за отчетный год|всего|12",
    "Размещение отходов на собственных объектах за отчетный год|из них:|хранение|13",
    "Размещение отходов на собственных объектах за отчетный год|из них:|захоронение|14",
    "Наличие на предприятии на конец отчетного года |15",
};

QLocale numberLocale()
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// The text an amount field holds before the save normalises it: empty for
// NULL, otherwise the general format with up to 15 significant digits.
QString fieldText(const std::optional<double> &v, const QLocale &locale)
{
    return v ? locale.toString(*v, 'g', 15) : QString();
}

const QString kUpdateDerived = QStringLiteral(
    "update \"2TP\" set GarbageToOtherOrgTotal = ?, GarbageOnOwnObjectsTotal = ?, GarbageOnEndPeriod = ? "
    "where \"_ID_2TP\" = ?");

} // namespace

AnnualTableModel::AnnualTableModel(TDM &dm, QObject *parent) : WasteTableModel(dm, parent) {}

QString AnnualTableModel::heading(WasteColumn column)
{
    return QString::fromUtf8(kHeadings[int(column)]);
}

Generator AnnualTableModel::generator() const
{
    return Generator::Table2TP;
}

QString AnnualTableModel::amountText(double value) const
{
    return numberLocale().toString(value, 'f', 3);
}

void AnnualTableModel::normalizeRow(WasteRow &row) const
{
    if (!row.dangerClass)
        row.dangerClass = 0;
    const QLocale locale;
    for (int g = 1; g <= kGraphCount; ++g) {
        if (isDerivedColumn(graphColumn(g)))
            continue;
        const QString text = normalizeNumberText(fieldText(row.graph(g), locale), true, locale);
        if (const std::optional<double> v = checkSetText(text, locale))
            row.graph(g) = *v;
    }
}

void AnnualTableModel::open(int orgId, int yearId)
{
    beginResetModel();
    m_orgId = orgId;
    m_yearId = yearId;
    try {
        loadRows(QStringLiteral("select * from \"2TP\" where ID_Year = ?"), {yearId});
        m_open = false;

        // Every row gets its derived graphs recomputed; a row whose stored
        // values differ is written back, all in one transaction. Rows that
        // are already up to date cost no write, so opening a year stays cheap.
        m_dm.loading = true;
        Transaction t(m_dm.ConnectionData);
        std::optional<Statement> update;
        for (Entry &e : m_rows) {
            const auto before = std::make_tuple(e.row.graph(7), e.row.graph(12), e.row.graph(15));
            recalcAnnual(e.row);
            if (!e.row.id || before == std::make_tuple(e.row.graph(7), e.row.graph(12), e.row.graph(15)))
                continue;
            if (!update)
                update.emplace(m_dm.ConnectionData, kUpdateDerived);
            update->run({nullable(e.row.graph(7)), nullable(e.row.graph(12)), nullable(e.row.graph(15)), *e.row.id});
        }
        update.reset();
        t.commit();
        m_dm.loading = false;
    } catch (...) {
        m_dm.loading = false;
        m_rows.clear();
        m_current = -1;
        endResetModel();
        throw;
    }
    m_open = true;
    endResetModel();
    emit currentRowChanged(m_current);
}

void AnnualTableModel::clearYear()
{
    m_dm.ConnectionData.exec(QStringLiteral("DELETE FROM \"2TP\" WHERE ID_Year=?"), {m_yearId});
    open(m_orgId, m_yearId);
}

QString AnnualTableModel::DBGridEh2TPTDBGridEhDataGroupsEhGroupLevels0GetGroupRowText(const QString &value,
                                                                                     int count)
{
    return QStringLiteral("Класс опасности: ") + value + QStringLiteral(" [") + QString::number(count)
           + QLatin1Char(']');
}

bool AnnualTableModel::hasWaste(const QString &fkko)
{
    QSqlQuery q = m_dm.ConnectionData.exec(QStringLiteral("select * From \"2TP\" where ID_Year=? and FKKO=?"),
                                           {m_yearId, fkko});
    return q.next();
}

} // namespace norva
