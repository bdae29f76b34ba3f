// The form on paper of one year of N rows (default 2,000): building the form
// model, writing the workbook and writing the PDF, each a median of 5 runs.
// Usage: bench_paper [ROWS]
#include "report/batch/paperexport.h"
#include "report/core/printedform.h"
#include "report/paper/formworkbook.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

using namespace norva;

namespace {

// Runs step the given number of times, timing each call in milliseconds, then sorts the times and
// returns the one at index size/2. For an odd count this is the middle value; for 4 runs it is the
// third smallest. runs must be at least one.
double medianMs(int runs, const std::function<void()> &step)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is chosen only when the caller has not named one, so the benchmark
    // can run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A ROWS argument that is not a number gives 0 rows.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    ReportPacketInput in;
    in.org.name = QStringLiteral("Общество с ограниченной ответственностью «Проба»");
    in.org.sname = QStringLiteral("Проба");
    in.org.inn = QStringLiteral("1234567894");
    in.year.year = QStringLiteral("2025");
    for (int i = 0; i < rows; ++i) {
        WasteRow r;
        r.name = QStringLiteral("Отход производства № %1, утративший потребительские свойства").arg(i);
        // The code's last digit is i % 5 + 1, the same as the row's danger class.
        r.fkko = QStringLiteral("7331000172%1").arg(i % 5 + 1);
        r.dangerClass = i % 5 + 1;
        for (int g = 1; g <= kGraphCount; ++g)
            r.graph(g) = (i * 7 + g) % 1000 / 8.0;
        in.facts.push_back(r);
    }
    QTemporaryDir dir;
    QTextStream out(stdout);
    PrintedForm form;
    // form is filled by the model runs and then read by the workbook and PDF runs, so this step
    // must come first.
    const double model = medianMs(5, [&] { form = printedForm(in); });
    const double workbook = medianMs(5, [&] { writeFormWorkbook(form, dir.filePath(QStringLiteral("form.xlsx"))); });
    const double pdf = medianMs(5, [&] { writeFormPdf(form, dir.filePath(QStringLiteral("form.pdf"))); });
    out << "rows: " << rows << "\n"
        << "form model: " << model << " ms\n"
        << "workbook (.xlsx): " << workbook << " ms\n"
        << "PDF: " << pdf << " ms\n";
    return 0;
}
