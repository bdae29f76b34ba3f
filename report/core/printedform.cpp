/*
 * Builds the printed 2-ТП (отходы) form from a report packet input: fixed title texts, respondent
 * requisites, column headings, rows grouped by danger class with footer totals, burial figures and
 * signature lines. headingLayout turns the "|"-separated headings into grid cells with row and
 * column spans for the code that draws the table. Figures are formatted with the Russian locale,
 * so they use its digit grouping and decimal comma. printedForm reads only its input and needs no
 * earlier call.
 */
#include "report/core/printedform.h"

#include "report/core/packetvalues.h"
#include "tables/core/annualheadings.h"
#include "tables/core/fkkocode.h"
#include "tables/core/wastetotals.h"

#include <QLocale>

#include <algorithm>

namespace norva {

namespace {

QString figure(const std::optional<double> &v, int decimals)
{
    // A missing value prints as blank, not as 0.
    if (!v)
        return QString();
    QLocale ru(QLocale::Russian, QLocale::Russia);
    return ru.toString(*v, 'f', decimals);
}

} // namespace

QString printedAmount(double value)
{
    QLocale ru(QLocale::Russian, QLocale::Russia);
    return ru.toString(value, 'f', 3);
}

std::vector<HeadingCell> headingLayout(const QStringList &headings, int *rowCount)
{
    // Upper levels of each column (all but the letter), and their greatest depth.
    std::vector<QStringList> upper;
    int depth = 1;
    for (const QString &h : headings) {
        QStringList levels = h.split(QLatin1Char('|'));
        // The last level is the letter and is dropped only when there is more than one level, so a
        // one-level heading such as "№ п/п" keeps its text as an upper level.
        if (levels.size() > 1)
            levels.removeLast();
        upper.push_back(levels);
        depth = std::max(depth, int(levels.size()));
    }
    // One more row holds the letters, e.g. "A|B|1" gives upper levels [A, B], depth 2 and 3 rows.
    const int rows = depth + 1;
    if (rowCount)
        *rowCount = rows;

    std::vector<HeadingCell> cells;
    const int columns = int(headings.size());
    for (int r = 0; r < depth; ++r) {
        for (int c = 0; c < columns;) {
            const QStringList &levels = upper[std::size_t(c)];
            // The column's leaf cell from a higher row already spans down through this row.
            if (r >= levels.size()) { // covered by the column's last upper level
                ++c;
                continue;
            }
            const QStringList prefix = levels.mid(0, r + 1);
            const bool leaf = r == levels.size() - 1;
            int w = 1;
            // Neighbours merge only if they share the same levels up to r and are equally leaf at
            // r. For "X|Y|1", "X|Y|2", "X|3", at r=0 the first two merge into one X cell two
            // columns wide, while the third column gets its own X cell because it is a leaf there.
            while (c + w < columns) {
                const QStringList &next = upper[std::size_t(c + w)];
                if (next.size() <= r || next.mid(0, r + 1) != prefix || (next.size() - 1 == r) != leaf)
                    break;
                ++w;
            }
            HeadingCell cell;
            cell.row = r;
            cell.column = c;
            cell.columnSpan = w;
            cell.text = levels.at(r);
            // The last upper level reaches down to the letters; a heading without a letter to the bottom.
            const bool hasLetter = headings.at(c).contains(QLatin1Char('|'));
            // A leaf with a letter stops above the letter row and a leaf without one reaches the
            // bottom. With depth 2 and 3 rows, "X|3" at r=0 spans 2 rows and "№ п/п" spans 3.
            if (leaf)
                cell.rowSpan = (hasLetter ? depth : rows) - r;
            cells.push_back(cell);
            c += w;
        }
    }
    // The letter row has index depth; the brace order is row, column, rowSpan, columnSpan, text.
    for (int c = 0; c < columns; ++c) {
        const QStringList levels = headings.at(c).split(QLatin1Char('|'));
        if (levels.size() > 1)
            cells.push_back({depth, c, 1, 1, levels.last()});
    }
    return cells;
}

PrintedForm printedForm(const ReportPacketInput &in)
{
    PrintedForm f;
    f.formName = QStringLiteral("Форма № 2-ТП (отходы)");
    f.edition = QStringLiteral("Приказ Росстата от 28.01.2011 № 17");
    f.title = QStringLiteral("Сведения об образовании, использовании, обезвреживании, транспортировании и "
                             "размещении отходов производства и потребления");
    f.year = in.year.year;

    // The " / " and KPP are added only when the KPP is present.
    const QString innKpp = in.org.kpp.isEmpty() ? in.org.inn : in.org.inn + QStringLiteral(" / ") + in.org.kpp;
    // The recipient is the office's full name, or year.office when that name is empty.
    f.respondent = {
        {QStringLiteral("Полное наименование отчитывающейся организации"), in.org.name},
        {QStringLiteral("Краткое наименование"), in.org.sname},
        {QStringLiteral("ИНН / КПП"), innKpp},
        {QStringLiteral("Код по ОКПО"), in.year.okpo},
        {QStringLiteral("Код по ОКВЭД"), in.year.okved},
        {QStringLiteral("Код по ОКАТО"), in.year.okato},
        {QStringLiteral("Почтовый адрес"), joinedAddress(in.year.index, in.year.address, in.year.street)},
        {QStringLiteral("Руководитель организации"), in.year.director},
        {QStringLiteral("Телефон"), in.year.phone},
        {QStringLiteral("Получатель отчета"), in.office.fullName.isEmpty() ? in.year.office : in.office.fullName},
    };

    f.headings << QStringLiteral("№ п/п");
    for (int c = 0; c <= int(WasteColumn::OnEndPeriod); ++c) {
        QStringList levels = annualColumnHeading(WasteColumn(c)).split(QLatin1Char('|'));
        // Trimming keeps spaces around "|" out of the cell texts.
        for (QString &l : levels)
            l = l.trimmed();
        f.headings << levels.join(QLatin1Char('|'));
    }

    // Groups in ascending class, rows in their stored order inside a group.
    std::vector<const WasteRow *> sorted;
    for (const WasteRow &r : in.facts)
        sorted.push_back(&r);
    // A stable sort keeps the stored order within a class. Rows without a class sort as 0 and come
    // first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const WasteRow *a, const WasteRow *b) {
        return a->dangerClass.value_or(0) < b->dangerClass.value_or(0);
    });
    // Zero-initialised; rows 0–4 hold classes 1–5, and kGrandTotalRow holds the sum of all rows.
    std::array<std::array<double, kGraphCount>, WasteTotals::kRowCount> sums{};
    int number = 0;
    int group = -1;
    for (const WasteRow *r : sorted) {
        const int cls = r->dangerClass.value_or(0);
        // Because the rows are sorted, each class gets exactly one heading. Rows of class 0 and
        // rows without a class share the heading "Класс опасности: 0".
        if (cls != group) {
            group = cls;
            PrintedRow g;
            g.kind = PrintedRow::Kind::ClassGroup;
            g.classKey = cls;
            g.name = QStringLiteral("Класс опасности: %1").arg(cls);
            f.rows.push_back(g);
        }
        PrintedRow w;
        w.kind = PrintedRow::Kind::Waste;
        w.number = ++number;
        w.name = r->name.value_or(QString());
        w.code = groupedFkkoCode(r->fkko.value_or(QString()));
        // Printed empty when absent, while classKey still holds 0.
        w.dangerClass = r->dangerClass ? QString::number(*r->dangerClass) : QString();
        w.classKey = cls;
        w.graphs = r->amounts;
        f.rows.push_back(w);
        for (int g = 1; g <= kGraphCount; ++g) {
            const double v = r->graphValue(g);
            // Rows of class 0 or outside 1–5 add only to the grand total.
            if (cls >= 1 && cls <= 5)
                sums[std::size_t(cls - 1)][std::size_t(g - 1)] += v;
            sums[WasteTotals::kGrandTotalRow][std::size_t(g - 1)] += v;
        }
    }
    // Totals are always emitted, so with no facts the form has no groups and only zero totals.
    for (int t = 0; t < WasteTotals::kRowCount; ++t) {
        PrintedRow total;
        total.kind = PrintedRow::Kind::Total;
        total.classKey = t;
        total.name = WasteTotals::label(t);
        for (int g = 0; g < kGraphCount; ++g)
            total.graphs[std::size_t(g)] = sums[std::size_t(t)][std::size_t(g)];
        f.rows.push_back(total);
    }

    // Counts print with no decimals and the area with two.
    f.burial = {
        {QStringLiteral("Количество эксплуатируемых респондентом объектов захоронения отходов"),
         figure(in.burial.number, 0)},
        {QStringLiteral("в том числе не отвечающих установленным требованиям"), figure(in.burial.numberNotStd, 0)},
        {QStringLiteral("Площадь, занимаемая всеми эксплуатируемыми респондентом объектами, га"),
         figure(in.burial.area, 2)},
    };
    f.signature = {
        {QStringLiteral("Должностное лицо, ответственное за предоставление статистической информации"),
         in.year.compilerPost},
        {QStringLiteral("Ф.И.О."), in.year.compilerName},
        {QStringLiteral("Номер контактного телефона"), in.year.compilerPhone},
        {QStringLiteral("Дата составления документа"),
         in.year.documentDate.isValid() ? in.year.documentDate.toString(QStringLiteral("dd.MM.yyyy")) : QString()},
    };
    return f;
}

} // namespace norva
