/*
 * Paints a PrintedForm onto a paged device: a title page, then table pages that each repeat the
 * column heading, then the burial and signature pairs, with a numbered footer on every page.
 * layOut() measures everything first, so the page count is known before drawing starts. paint()
 * then draws from that Layout with the same fonts and widths it measured. The painter is scaled so
 * one unit is a tenth of a point on any device. A progress callback hears after each table row and
 * can stop painting, which makes paint() return 0.
 */
#include "report/paper/formpainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace norva {

namespace {

// Every length below is in tenths of a point (1/720 inch): the painter is
// scaled to them, and a font's pixel size is a length like any other.
constexpr double kPt = 10;
// Inner padding on each side of a cell; every measured height adds twice this.
constexpr double kPad = 1.5 * kPt;
// Band kept free at the bottom of each page for the footer; table rows stop above it.
constexpr double kFooter = 16 * kPt;
// The four leading columns, which drawRow() fills with number, name, code and danger class; the
// rest of the width is shared equally by the graph columns.
constexpr double kFirstColumns[4] = {20 * kPt, 130 * kPt, 78 * kPt, 30 * kPt};

// With the painter scaled to tenths of a point, a pixel size of points × kPt gives that point
// size: 7 points is 70 units. The product is truncated, so 5.75 points gives 57.
QFont font(double points, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(points * kPt));
    f.setBold(bold);
    return f;
}

/// How a heading is set in a cell \a width wide: the font shrinks until its
/// longest word fits; a word that still does not fit is broken where it must.
struct HeadingText
{
    QFont font;
    int flags = Qt::TextWordWrap;
};

// Tries seven sizes, from 6 down to 4.5 points in quarter steps, and returns the first at which
// every word fits the width less padding; in a 200-unit cell, each word must measure at most 170.
// If none fits, the font stays at 4.5 and wrapping breaks anywhere. Text with no words passes at
// once at 6. layOut() and drawHeading() pass the same width, so the measured and drawn fonts
// agree.
HeadingText headingText(double width, const QString &text)
{
    HeadingText h{font(6)};
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (double size = 6; size >= 4.5; size -= 0.25) {
        h.font.setPixelSize(int(size * kPt));
        const QFontMetricsF m(h.font);
        if (std::all_of(words.begin(), words.end(), [&](const QString &w) { return m.horizontalAdvance(w) <= width - 2 * kPad; }))
            return h;
    }
    h.flags = Qt::TextWrapAnywhere;
    return h;
}

// Empty text still measures one line, so an empty cell keeps a usable height. The width is clamped
// to at least one unit, and the height is left effectively unbounded, so only wrapping limits the
// result.
double textHeight(const QFont &f, double width, const QString &text, int flags = Qt::TextWordWrap)
{
    const QFontMetricsF m(f);
    if (text.isEmpty())
        return m.height() + 2 * kPad;
    return m.boundingRect(QRectF(0, 0, std::max(1.0, width - 2 * kPad), 1e6), flags, text).height() + 2 * kPad;
}

struct Layout
{
    double width = 0;  // printable width
    double height = 0; // printable height
    // One more entry than there are columns: column c spans x[c] to x[c+1], which columnWidth()
    // subtracts for any span.
    std::vector<double> x;      // left edge of each table column, and the right edge at the end
    std::vector<double> rowTop; // heading row tops, and the heading's bottom at the end
    std::vector<HeadingCell> heading;
    std::vector<double> rowHeight; // per printed row
    // Never empty after layOut(); with no rows it holds [0, 0), one table page showing only the
    // heading.
    std::vector<std::pair<int, int>> pages; // table pages: [first, last) printed rows
    double trailerHeight = 0;
    bool trailerOwnPage = false;
};

const QFont &bodyFont() { static const QFont f = font(7); return f; }
const QFont &boldFont() { static const QFont f = font(7, true); return f; }

double columnWidth(const Layout &l, int first, int span) { return l.x[std::size_t(first + span)] - l.x[std::size_t(first)]; }

// Four passes: column edges, heading row heights, table row heights with page breaks, then the
// trailer's height and placement. paint() must use the same width and label ratio for the drawing
// to match.
Layout layOut(const PrintedForm &form, double width, double height)
{
    Layout l;
    l.width = width;
    l.height = height;
    double rest = width;
    for (double w : kFirstColumns)
        rest -= w;
    l.x.push_back(0);
    for (int c = 0; c < PrintedForm::kColumnCount; ++c)
        l.x.push_back(l.x.back() + (c < 4 ? kFirstColumns[c] : rest / kGraphCount));

    int rows = 0;
    // headingLayout() returns the heading cells and sets rows to the number of heading rows.
    l.heading = headingLayout(form.headings, &rows);
    std::vector<double> rowH(std::size_t(rows), 0.0);
    const auto need = [&l](const HeadingCell &c) {
        const double w = columnWidth(l, c.column, c.columnSpan);
        const HeadingText h = headingText(w, c.text);
        return textHeight(h.font, w, c.text, h.flags);
    };
    for (const HeadingCell &c : l.heading)
        if (c.rowSpan == 1)
            rowH[std::size_t(c.row)] = std::max(rowH[std::size_t(c.row)], need(c));
    // A spanning cell whose rows are together too short adds the shortfall to its last row:
    // needing 300 units over rows of 120 and 100 makes the second row 180.
    for (const HeadingCell &c : l.heading) {
        if (c.rowSpan == 1)
            continue;
        const double needed = need(c);
        double have = 0;
        for (int r = c.row; r < c.row + c.rowSpan; ++r)
            have += rowH[std::size_t(r)];
        if (needed > have)
            rowH[std::size_t(c.row + c.rowSpan - 1)] += needed - have;
    }
    l.rowTop.push_back(0);
    for (double h : rowH)
        l.rowTop.push_back(l.rowTop.back() + h);

    // Each row is at least one empty line tall. Waste rows grow to fit their name in column 1, and
    // total rows grow to fit theirs across columns 0 to 3 in bold; class-group rows stay one line.
    for (const PrintedRow &r : form.rows) {
        double h = textHeight(bodyFont(), 0, QString());
        if (r.kind == PrintedRow::Kind::Waste)
            h = std::max(h, textHeight(bodyFont(), columnWidth(l, 1, 1), r.name));
        else if (r.kind == PrintedRow::Kind::Total)
            h = std::max(h, textHeight(boldFont(), columnWidth(l, 0, 4), r.name));
        l.rowHeight.push_back(h);
    }

    const double bottom = height - kFooter;
    const double headingBottom = l.rowTop.back();
    int first = 0;
    double y = headingBottom;
    for (int i = 0; i < int(l.rowHeight.size()); ++i) {
        // The `i > first` test keeps a page's first row on it even when that row is taller than
        // the space, so every page takes at least one row and the loop always advances.
        if (y + l.rowHeight[std::size_t(i)] > bottom && i > first) {
            l.pages.emplace_back(first, i);
            first = i;
            y = headingBottom;
        }
        y += l.rowHeight[std::size_t(i)];
    }
    l.pages.emplace_back(first, int(l.rowHeight.size()));

    const double labelWidth = width * 0.45;
    // Mirrors paint(): a 10-point gap, each pair as tall as its taller side, and 8 points after
    // each list.
    l.trailerHeight = 10 * kPt;
    for (const auto &list : {form.burial, form.signature}) {
        for (const auto &[label, value] : list)
            l.trailerHeight += std::max(textHeight(bodyFont(), labelWidth, label),
                                        textHeight(boldFont(), width - labelWidth, value));
        l.trailerHeight += 8 * kPt;
    }
    // y is where the last table page's rows end; the trailer gets its own page only when it would
    // reach into the footer band.
    l.trailerOwnPage = y + l.trailerHeight > bottom;
    return l;
}

// The text rectangle is inset by kPad; a wrap of 0 keeps the text on one line.
void drawCell(QPainter &p, const QRectF &r, const QString &text, int align, bool frame = true,
              int wrap = Qt::TextWordWrap)
{
    if (frame)
        p.drawRect(r);
    p.drawText(r.adjusted(kPad, kPad, -kPad, -kPad), align | wrap, text);
}

void drawFooter(QPainter &p, const Layout &l, int page, int pages)
{
    p.setFont(bodyFont());
    p.drawText(QRectF(0, l.height - kFooter, l.width, kFooter), Qt::AlignHCenter | Qt::AlignBottom,
               QStringLiteral("Страница %1 из %2").arg(page).arg(pages));
}

// Places each label beside its value, unframed, at the taller of their heights, and returns the y
// below the last pair.
double drawPairs(QPainter &p, double y, double width, double labelWidth,
                 const QList<std::pair<QString, QString>> &pairs, bool valueBold)
{
    for (const auto &[label, value] : pairs) {
        const QFont &vf = valueBold ? boldFont() : bodyFont();
        const double h = std::max(textHeight(bodyFont(), labelWidth, label), textHeight(vf, width - labelWidth, value));
        p.setFont(bodyFont());
        drawCell(p, QRectF(0, y, labelWidth, h), label, Qt::AlignLeft | Qt::AlignTop, false);
        p.setFont(vf);
        drawCell(p, QRectF(labelWidth, y, width - labelWidth, h), value, Qt::AlignLeft | Qt::AlignTop, false);
        y += h;
    }
    return y;
}

void drawTitlePage(QPainter &p, const PrintedForm &form, double width)
{
    double y = 0;
    const auto line = [&](const QString &text, const QFont &f, int align = Qt::AlignHCenter) {
        p.setFont(f);
        const double h = textHeight(f, width, text);
        p.drawText(QRectF(0, y, width, h), align | Qt::TextWordWrap, text);
        y += h;
    };
    line(form.formName, font(14, true), Qt::AlignRight);
    line(form.edition, font(9), Qt::AlignRight);
    y += 24 * kPt;
    line(form.title, font(12, true));
    line(QStringLiteral("за %1 год").arg(form.year), font(12, true));
    y += 24 * kPt;
    QFont label = font(9, true);
    QFont value = font(9);
    const double labelWidth = width * 0.35;
    for (const auto &[l, v] : form.respondent) {
        const double h = std::max(textHeight(label, labelWidth, l), textHeight(value, width - labelWidth, v));
        p.setFont(label);
        drawCell(p, QRectF(0, y, labelWidth, h), l, Qt::AlignLeft | Qt::AlignTop);
        p.setFont(value);
        drawCell(p, QRectF(labelWidth, y, width - labelWidth, h), v, Qt::AlignLeft | Qt::AlignTop);
        y += h;
    }
}

// A cell reaches from its first row's top to the top after its last spanned row, which for the
// bottom row is rowTop's extra final entry.
void drawHeading(QPainter &p, const Layout &l)
{
    for (const HeadingCell &c : l.heading) {
        const QRectF r(l.x[std::size_t(c.column)], l.rowTop[std::size_t(c.row)], columnWidth(l, c.column, c.columnSpan),
                       l.rowTop[std::size_t(c.row + c.rowSpan)] - l.rowTop[std::size_t(c.row)]);
        const HeadingText h = headingText(r.width(), c.text);
        p.setFont(h.font);
        drawCell(p, r, c.text, Qt::AlignCenter, true, h.flags);
    }
}

void drawRow(QPainter &p, const Layout &l, const PrintedRow &r, double y, double h)
{
    const auto cell = [&](int column, int span) {
        return QRectF(l.x[std::size_t(column)], y, columnWidth(l, column, span), h);
    };
    // A class group fills all columns with one grey band and returns before the graph cells. Waste
    // and total rows go on to one right-aligned cell per graph, left empty when the value is
    // absent.
    switch (r.kind) {
    case PrintedRow::Kind::ClassGroup:
        p.setFont(boldFont());
        p.fillRect(cell(0, PrintedForm::kColumnCount), QColor(0xE8, 0xE8, 0xE8));
        drawCell(p, cell(0, PrintedForm::kColumnCount), r.name, Qt::AlignLeft | Qt::AlignVCenter);
        return;
    case PrintedRow::Kind::Waste:
        p.setFont(bodyFont());
        drawCell(p, cell(0, 1), QString::number(r.number), Qt::AlignHCenter | Qt::AlignTop);
        drawCell(p, cell(1, 1), r.name, Qt::AlignLeft | Qt::AlignTop);
        drawCell(p, cell(2, 1), r.code, Qt::AlignHCenter | Qt::AlignTop, true, 0); // a code is never broken
        drawCell(p, cell(3, 1), r.dangerClass, Qt::AlignHCenter | Qt::AlignTop);
        break;
    case PrintedRow::Kind::Total:
        p.setFont(boldFont());
        drawCell(p, cell(0, 4), r.name, Qt::AlignLeft | Qt::AlignTop);
        break;
    }
    for (int g = 0; g < kGraphCount; ++g) {
        const auto &v = r.graphs[std::size_t(g)];
        drawCell(p, cell(PrintedForm::kFirstGraphColumn + g, 1), v ? printedAmount(*v) : QString(),
                 Qt::AlignRight | Qt::AlignTop);
    }
}

} // namespace

// A4 landscape with 10 mm margins; paint() reads the device size, so the layout follows whatever
// page setup is in force when it runs.
void FormPainter::preparePage(QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
}

int FormPainter::paint(QPagedPaintDevice &device, const Progress &progress) const
{
    QPainter p;
    if (!p.begin(&device))
        return 0;
    // Device units per tenth of a point: at 300 dpi this is 300 / 720 ≈ 0.417, and dividing the
    // device size by it gives the page in layout units. The horizontal dpi serves both axes.
    const double scale = device.logicalDpiX() / (72.0 * kPt);
    p.scale(scale, scale);
    QPen pen(Qt::black);
    pen.setWidthF(0.5 * kPt);
    p.setPen(pen);
    const double width = device.width() / scale;
    const double height = device.height() / scale;
    const Layout l = layOut(m_form, width, height);
    // The title page, one page per table range, and one more when the trailer needs its own page.
    const int pages = 1 + int(l.pages.size()) + (l.trailerOwnPage ? 1 : 0);
    const int total = int(m_form.rows.size());

    int page = 1;
    drawTitlePage(p, m_form, width);
    drawFooter(p, l, page, pages);
    double y = 0;
    // y carries over from the last table page, so a trailer that fits starts right below the final
    // row.
    for (const auto &[first, last] : l.pages) {
        device.newPage();
        ++page;
        drawHeading(p, l);
        y = l.rowTop.back();
        for (int i = first; i < last; ++i) {
            const double h = l.rowHeight[std::size_t(i)];
            drawRow(p, l, m_form.rows[std::size_t(i)], y, h);
            y += h;
            // A false answer ends painting at once, and paint() returns 0 instead of the page
            // count.
            if (progress && !progress(i + 1, total)) {
                p.end();
                return 0;
            }
        }
        drawFooter(p, l, page, pages);
    }
    if (l.trailerOwnPage) {
        device.newPage();
        ++page;
        y = 0;
        drawFooter(p, l, page, pages);
    }
    y += 10 * kPt;
    const double labelWidth = width * 0.45;
    y = drawPairs(p, y, width, labelWidth, m_form.burial, true) + 8 * kPt;
    drawPairs(p, y, width, labelWidth, m_form.signature, true);
    p.end();
    return pages;
}

} // namespace norva
