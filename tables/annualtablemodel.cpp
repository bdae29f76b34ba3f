#include "tables/annualtablemodel.h"

#include <QLocale>

#include <optional>
#include <tuple>

namespace norva {

namespace {

constexpr int kColumnCount = int(WasteColumn::OnEndPeriod) + 1;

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

} // namespace

AnnualTableModel::AnnualTableModel(TDM &dm, QObject *parent) : WasteTableModel(dm, WasteGrid::Annual, parent) {}

QString AnnualTableModel::heading(WasteColumn column)
{
    return QString::fromUtf8(kHeadings[int(column)]);
}

QString AnnualTableModel::amountText(double value) const
{
    return numberLocale().toString(value, 'f', 3);
}

void AnnualTableModel::applySaveRules(WasteRow &row) const
{
    fillRowOwner(row, m_orgId, m_yearId);
    normalizeAnnualRow(row);
}

void AnnualTableModel::open(int orgId, int yearId)
{
    beginResetModel();
    m_orgId = orgId;
    m_yearId = yearId;
    try {
        setStoredRows(m_store.annualRows(yearId));
        m_open = false;

        // Every row gets its derived graphs recomputed; the rows whose stored
        // values differ are written back in one transaction. Rows that are
        // already up to date cost no write, so opening a year stays cheap.
        QVector<WasteRow> changed;
        for (Entry &e : m_rows) {
            const auto before = std::make_tuple(e.row.graph(7), e.row.graph(12), e.row.graph(15));
            recalcAnnual(e.row);
            if (before != std::make_tuple(e.row.graph(7), e.row.graph(12), e.row.graph(15)))
                changed.append(e.row);
        }
        m_store.writeDerivedGraphs(changed);
    } catch (...) {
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
    m_store.clearYear(m_yearId);
    open(m_orgId, m_yearId);
}

QString AnnualTableModel::classGroupText(const QString &value, int count)
{
    return QStringLiteral("Класс опасности: ") + value + QStringLiteral(" [") + QString::number(count)
           + QLatin1Char(']');
}

bool AnnualTableModel::hasWaste(const QString &fkko)
{
    return m_store.hasWaste(WasteGrid::Annual, m_yearId, fkko);
}

} // namespace norva
