/*
 * Builds the .xlsx version of the printed form with libxlsxwriter. writeFormWorkbook reserves a
 * temporary file beside the target and hands it to a Book, which owns the lxw_workbook. It fills
 * two sheets in order, writeTitleSheet then writeTableSheet, each building its formats from small
 * setter functions passed to Book::format. Only after Book::close succeeds is the temporary
 * renamed to the requested path; any failure removes it and returns the reason as text.
 */
#include "report/paper/formworkbook.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace norva {

namespace {

constexpr double kA4 = 9; // paper size code of A4

/// Column letter(s) of a zero-based column.
QString columnName(int column)
{
    // Each pass takes the last letter from (c - 1) % 26 and drops it with (c - 1) / 26. For column
    // 27, c starts at 28: 27 % 26 gives 'B', then c = 1 gives 'A', so the result is "AB"; column 0
    // gives "A".
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(QLatin1Char('A').unicode() + (c - 1) % 26));
    return name;
}

class Book
{
public:
    explicit Book(const QString &path)
    {
        // libxlsxwriter's own scratch files go to the target folder; m_tmpdir is kept as a member
        // because options.tmpdir points into its buffer for as long as the workbook exists.
        m_tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
        lxw_workbook_options options{};
        options.tmpdir = m_tmpdir.data();
        // A null workbook here is what ok() reports; callers check it before using get() or
        // format().
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    }
    ~Book()
    {
        if (m_book)
            workbook_close(m_book); // only after a failure: writes what it has to a file then removed
    }
    bool ok() const { return m_book != nullptr; }
    lxw_workbook *get() { return m_book; }
    lxw_error close()
    {
        // Clearing m_book keeps the destructor from closing the same workbook a second time.
        const lxw_error e = workbook_close(m_book);
        m_book = nullptr;
        return e;
    }

    lxw_format *format(std::initializer_list<void (*)(lxw_format *)> setters)
    {
        // Each format is added to and owned by the workbook; the setters run in the order given,
        // and centre with middle sets both horizontal and vertical alignment.
        lxw_format *f = workbook_add_format(m_book);
        for (auto set : setters)
            set(f);
        return f;
    }

private:
    QByteArray m_tmpdir;
    lxw_workbook *m_book = nullptr;
};

// The QByteArray returned here lives until the end of the full expression, so
// utf8(...).constData() stays valid for the libxlsxwriter call it is passed to.
QByteArray utf8(const QString &s) { return s.toUtf8(); }

void bold(lxw_format *f) { format_set_bold(f); }
void wrap(lxw_format *f) { format_set_text_wrap(f); }
void border(lxw_format *f) { format_set_border(f, LXW_BORDER_THIN); }
void centre(lxw_format *f) { format_set_align(f, LXW_ALIGN_CENTER); }
void middle(lxw_format *f) { format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); }
void top(lxw_format *f) { format_set_align(f, LXW_ALIGN_VERTICAL_TOP); }
void amount(lxw_format *f) { format_set_num_format(f, "#,##0.000"); }
void large(lxw_format *f) { format_set_font_size(f, 14); }
void shaded(lxw_format *f) { format_set_bg_color(f, 0xE8E8E8); }

void writeTitleSheet(Book &book, const PrintedForm &form)
{
    lxw_worksheet *ws = workbook_add_worksheet(book.get(), "Титульный лист");
    lxw_format *heading = book.format({bold, large});
    lxw_format *titleText = book.format({bold, wrap, centre, middle});
    lxw_format *label = book.format({wrap, top, bold});
    lxw_format *value = book.format({wrap, top});
    worksheet_set_column(ws, 0, 0, 48, nullptr);
    worksheet_set_column(ws, 1, 1, 80, nullptr);
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, uint8_t(kA4));

    // Rows 0 and 1 hold the form name and edition, the title and year are merged across both
    // columns in rows 3 and 4, and respondent pairs follow from row 6 with the label in A and the
    // value in B.
    worksheet_write_string(ws, 0, 0, utf8(form.formName).constData(), heading);
    worksheet_write_string(ws, 1, 0, utf8(form.edition).constData(), nullptr);
    worksheet_set_row(ws, 3, 36, nullptr);
    worksheet_merge_range(ws, 3, 0, 3, 1, utf8(form.title).constData(), titleText);
    worksheet_merge_range(ws, 4, 0, 4, 1, utf8(QStringLiteral("за %1 год").arg(form.year)).constData(), titleText);
    lxw_row_t row = 6;
    for (const auto &[l, v] : form.respondent) {
        worksheet_write_string(ws, row, 0, utf8(l).constData(), label);
        worksheet_write_string(ws, row, 1, utf8(v).constData(), value);
        ++row;
    }
}

void writeTableSheet(Book &book, const PrintedForm &form)
{
    lxw_worksheet *ws = workbook_add_worksheet(book.get(), "Таблица");
    lxw_format *head = book.format({bold, wrap, centre, middle, border});
    lxw_format *group = book.format({bold, border, shaded});
    lxw_format *text = book.format({wrap, top, border});
    lxw_format *number = book.format({top, centre, border});
    lxw_format *value = book.format({top, border, amount});
    lxw_format *totalLabel = book.format({bold, wrap, border});
    lxw_format *totalValue = book.format({bold, border, amount});
    lxw_format *label = book.format({wrap, top});
    lxw_format *strong = book.format({bold});

    worksheet_set_column(ws, 0, 0, 6, nullptr);
    worksheet_set_column(ws, 1, 1, 42, nullptr);
    worksheet_set_column(ws, 2, 2, 17, nullptr);
    worksheet_set_column(ws, 3, 3, 9, nullptr);
    worksheet_set_column(ws, PrintedForm::kFirstGraphColumn, PrintedForm::kColumnCount - 1, 13, nullptr);
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, uint8_t(kA4));
    worksheet_set_margins(ws, 0.4, 0.4, 0.6, 0.6);
    // One page wide and as many pages tall as needed; the footer codes centre the text with the
    // current page number and the page count.
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_set_footer(ws, "&CСтраница &P из &N");

    int headingRows = 0;
    // headingLayout returns the placed cells and the number of heading rows through headingRows; a
    // cell spanning more than one row or column becomes a merged range.
    for (const HeadingCell &c : headingLayout(form.headings, &headingRows)) {
        const QByteArray t = utf8(c.text);
        if (c.rowSpan > 1 || c.columnSpan > 1)
            worksheet_merge_range(ws, lxw_row_t(c.row), lxw_col_t(c.column), lxw_row_t(c.row + c.rowSpan - 1),
                                  lxw_col_t(c.column + c.columnSpan - 1), t.constData(), head);
        else
            worksheet_write_string(ws, lxw_row_t(c.row), lxw_col_t(c.column), t.constData(), head);
    }
    // Only the rows above the last heading row get a fixed height: with three heading rows, row 0
    // gets 60, row 1 gets 45, and row 2 keeps its default.
    for (int r = 0; r + 1 < headingRows; ++r)
        worksheet_set_row(ws, lxw_row_t(r), r == 0 ? 60 : 45, nullptr);
    worksheet_repeat_rows(ws, 0, lxw_row_t(headingRows - 1));
    worksheet_freeze_panes(ws, lxw_row_t(headingRows), 0);

    const int last = PrintedForm::kColumnCount - 1;
    lxw_row_t row = lxw_row_t(headingRows);
    // lastData moves only on waste rows, so each total sums from the first waste row down to the
    // last one written before that total.
    const lxw_row_t firstData = row;
    lxw_row_t lastData = row;
    bool anyWaste = false;
    for (const PrintedRow &r : form.rows) {
        switch (r.kind) {
        case PrintedRow::Kind::ClassGroup:
            worksheet_merge_range(ws, row, 0, row, lxw_col_t(last), utf8(r.name).constData(), group);
            break;
        case PrintedRow::Kind::Waste:
            worksheet_write_number(ws, row, 0, r.number, number);
            worksheet_write_string(ws, row, 1, utf8(r.name).constData(), text);
            worksheet_write_string(ws, row, 2, utf8(r.code).constData(), number);
            // A missing danger class leaves a bordered blank; otherwise the class is written as a
            // number, the value the SUMIF criteria below compare with.
            if (r.dangerClass.isEmpty())
                worksheet_write_blank(ws, row, 3, number);
            else
                worksheet_write_number(ws, row, 3, r.dangerClass.toInt(), number);
            for (int g = 0; g < kGraphCount; ++g) {
                const lxw_col_t col = lxw_col_t(PrintedForm::kFirstGraphColumn + g);
                // A missing graph value is a formatted blank rather than zero, so the border is
                // drawn and the cell stays empty.
                if (r.graphs[std::size_t(g)])
                    worksheet_write_number(ws, row, col, *r.graphs[std::size_t(g)], value);
                else
                    worksheet_write_blank(ws, row, col, value);
            }
            anyWaste = true;
            lastData = row;
            break;
        case PrintedRow::Kind::Total: {
            worksheet_merge_range(ws, row, 0, row, 3, utf8(r.name).constData(), totalLabel);
            for (int g = 0; g < kGraphCount; ++g) {
                const int col = PrintedForm::kFirstGraphColumn + g;
                const double sum = r.graphs[std::size_t(g)].value_or(0.0);
                // Before any waste row there is no range to sum, so the total is written as a
                // plain number.
                if (!anyWaste) {
                    worksheet_write_number(ws, row, lxw_col_t(col), sum, totalValue);
                    continue;
                }
                // Example: with three heading rows firstData is 3; if the last waste row is 10 and
                // the column is 4, range is "E4:E11", and a total with classKey 2 gives
                // "=SUMIF($D$4:$D$11,3,E4:E11)". A classKey of 5 sums the whole range instead.
                const QString range = QStringLiteral("%1%2:%1%3").arg(columnName(col)).arg(firstData + 1).arg(lastData + 1);
                const QString formula =
                    r.classKey == 5 ? QStringLiteral("=SUM(%1)").arg(range)
                                    : QStringLiteral("=SUMIF($D$%1:$D$%2,%3,%4)")
                                          .arg(firstData + 1).arg(lastData + 1).arg(r.classKey + 1).arg(range);
                // The computed sum is stored as the formula's cached result, so a reader that does
                // not recalculate still shows the figure.
                worksheet_write_formula_num(ws, row, lxw_col_t(col), utf8(formula).constData(), totalValue, sum);
            }
            break;
        }
        }
        ++row;
    }

    // One empty row before the burial figures (label merged over A to D, value in E) and another
    // before the signature lines (value merged over E to J).
    row += 1;
    for (const auto &[l, v] : form.burial) {
        worksheet_merge_range(ws, row, 0, row, 3, utf8(l).constData(), label);
        worksheet_write_string(ws, row, 4, utf8(v).constData(), strong);
        ++row;
    }
    row += 1;
    for (const auto &[l, v] : form.signature) {
        worksheet_merge_range(ws, row, 0, row, 3, utf8(l).constData(), label);
        worksheet_merge_range(ws, row, 4, row, 9, utf8(v).constData(), strong);
        ++row;
    }
}

} // namespace

QString writeFormWorkbook(const PrintedForm &form, const QString &path)
{
    const QFileInfo target(path);
    QDir folder = target.absoluteDir();
    if (!folder.exists())
        return QStringLiteral("Папка «%1» не существует.").arg(QDir::toNativeSeparators(folder.path()));
    // A free temporary name beside the final one; the workbook writes to it.
    QString temporary;
    {
        // QTemporaryFile creates the file under a unique name from the XXXXXX pattern; with
        // auto-remove off, the file and its name outlive probe, and the workbook then writes to
        // that name.
        QTemporaryFile probe(folder.filePath(target.fileName() + QStringLiteral(".XXXXXX")));
        if (!probe.open())
            return probe.errorString();
        temporary = probe.fileName();
        probe.setAutoRemove(false);
    }
    QString reason;
    {
        // The inner scope ends Book before the rename; when creation failed, the reason is read
        // from errno.
        Book book(temporary);
        if (!book.ok()) {
            reason = QString::fromLocal8Bit(std::strerror(errno));
        } else {
            writeTitleSheet(book, form);
            writeTableSheet(book, form);
            const lxw_error e = book.close();
            if (e != LXW_NO_ERROR)
                reason = QString::fromUtf8(lxw_strerror(e));
        }
    }
    // The rename runs only after a successful write; any failure, including the rename's own,
    // removes the temporary so no stray file remains.
    if (reason.isEmpty() && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    if (!reason.isEmpty())
        QFile::remove(temporary);
    return reason;
}

} // namespace norva
