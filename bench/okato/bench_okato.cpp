// The OKATO picker over a full-size classifier (about 180,000 entries in a
// service database, generated): opening, one keystroke of a code, name and
// locality searches (from the engine, then from memory once the picker has
// read the names while idle) and a region choice as the user makes them,
// beside the raw statement each needs run on the same connection; medians,
// ratio, the memory the opening adds and that of the names in memory.
//
//   bench_okato [runs]      (FIREBIRD_LOCK is set to a private folder)

#include "bench/support/benchtools.h"
#include "orgs/tformokatopick.h"
#include "store/dbscript.h"
#include "store/tdm.h"
#include "widgets/classifierrowsmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

using namespace norva;
using norva::bench::median;
using norva::bench::timed;
using norva::bench::statusMiB;
using norva::bench::resetPeakMemory;

namespace {

// Generates a full-size classifier in a temporary service database, then times the picker window's
// actions against the single statements returning the same rows on the same connection. Each run
// opens a fresh picker, types a code, a common name, a rare name and a locality, each down to its
// last keystroke, first before the picker has read the names into memory and again after waiting
// for that, then chooses a region and deletes the picker. Memory growth is read from the process
// status around the opening and around the loading of names; medians and ratios are printed at the
// end.
const char *const kStarts[] = {"Ново", "Старо", "Верхне", "Нижне", "Красно", "Бело", "Больше", "Мало", "", ""};
// Twenty roots, with the eight prefixes plus two empty ones in kStarts and three distinct endings
// in kEnds, give at most 9 × 20 × 3 = 540 different names, so among the roughly 154,000 generated
// per classifier most repeat.
const char *const kRoots[] = {"сельск", "горск", "полянск", "озёрск", "лесн", "речн", "никольск", "михайловск",
                              "ивановск", "петровск", "покровск", "троицк", "успенск", "знаменск", "садов",
                              "луг", "берёзовск", "каменск", "дубровск", "сосновск"};
const char *const kEnds[] = {"ое", "ий", "ая", "ое", "ий"};

/// A place name from \a n: the same numbers give the same names, many repeat.
QString placeName(unsigned n)
{
    // The multiplication scatters consecutive seeds and separate bit ranges of the product pick
    // start, root and ending, so the same n always gives the same name.
    n = n * 2654435761u;
    const QString name = QString::fromUtf8(kStarts[(n >> 3) % 10]) + QString::fromUtf8(kRoots[(n >> 9) % 20])
                         + QString::fromUtf8(kEnds[(n >> 17) % 5]);
    // Only the first letter is raised; with an empty start it is the root's first letter.
    return name.left(1).toUpper() + name.mid(1);
}

/// The classifier's shape: 85 regions, each with two kinds of subdivision,
/// 24 districts (a heading, 12 village councils with their settlements'
/// heading and 5 settlements each) and 40 towns.
int fillClassifier(Database &db)
{
    // All rows go in one transaction through one prepared statement. Each region adds 3 + 24 × (2
    // + 12 × 7) + 40 = 2,107 rows, so the 85 regions give 179,095.
    Transaction t(db);
    Statement insert(db, QStringLiteral("insert into OKATO (Code, Razdel, Name, Type, Place) values (?, ?, ?, ?, ?)"));
    int rows = 0;
    const auto add = [&](const QString &code, int razdel, const QString &name, int type, const QString &place) {
        insert.run({code, razdel, name, type, place});
        ++rows;
    };
    unsigned seed = 1;
    // Because ++r runs before the step is tested, region numbers skip one each time r reaches a
    // multiple of 7: 1 to 7, then 9, and so on up to 97; the fortieth region, at r = 39, gets 45,
    // the one used below.
    for (int r = 0, region = 1; r < 85; ++r, region += (r % 7 == 0 ? 2 : 1)) {
        const QString rr = QStringLiteral("%1").arg(region, 2, 10, QLatin1Char('0'));
        const QString regionName = QStringLiteral("%1 область").arg(placeName(seed++));
        // Every code is eleven characters, two for the region and nine more whose zeros mark the
        // levels not in use.
        add(rr + QStringLiteral("000000000"), 1, regionName, 2, QString());
        add(rr + QStringLiteral("200000000"), 1, QStringLiteral("Районы %1/").arg(regionName), 3, QString());
        add(rr + QStringLiteral("400000000"), 1, QStringLiteral("Города областного подчинения %1/").arg(regionName), 3,
            QString());
        for (int d = 0; d < 24; ++d) {
            // District numbers are 02, 06 and so on up to 94 (d × 4 + 2) after the 2, so 45286 is
            // district 21 of region 45, and the shorter prefix 4528 also takes in district 82.
            const QString district = rr + QStringLiteral("2%1").arg(d * 4 + 2, 2, 10, QLatin1Char('0'));
            const QString districtName = placeName(seed++) + QStringLiteral(" район");
            add(district + QStringLiteral("000000"), 1, districtName, 4, QStringLiteral("с ") + placeName(seed++));
            add(district + QStringLiteral("800000"), 1, QStringLiteral("Сельсоветы %1/").arg(districtName), 5,
                QString());
            for (int c = 0; c < 12; ++c) {
                const QString council = district + QStringLiteral("8%1").arg(c * 7 + 1, 2, 10, QLatin1Char('0'));
                const QString councilName = placeName(seed++);
                // Each council has two rows under one code, section 1 with its centre and section
                // 2 heading its settlements, so ordering by code then section keeps the council
                // above that heading.
                add(council + QStringLiteral("000"), 1, councilName, 6, QStringLiteral("с ") + councilName);
                add(council + QStringLiteral("000"), 2,
                    QStringLiteral("Сельские населенные пункты, входящие в состав %1 сельсовета/").arg(councilName), 6,
                    QString());
                // Settlements add 001 to 005 after the council's eight characters, so the prefix
                // 45286 finds 86 rows: the district, its councils' heading and 12 councils of 7
                // rows each.
                for (int s = 0; s < 5; ++s)
                    add(council + QStringLiteral("%1").arg(s + 1, 3, 10, QLatin1Char('0')), 2,
                        QStringLiteral("село ") + placeName(seed++), 7, QString());
            }
        }
        // Towns take 4 and two digits from 01 to 40 after the region.
        for (int town = 0; town < 40; ++town)
            add(rr + QStringLiteral("4%1000000").arg(town + 1, 2, 10, QLatin1Char('0')), 1,
                QStringLiteral("г ") + placeName(seed++), 4, QString());
    }
    t.commit();
    return rows;
}

/// Runs \a sql and fetches at most \a limit rows (all when negative).
int fetch(Database &db, const QString &sql, const QVariantList &params, int limit = -1)
{
    // Reading the first two columns of each row makes the engine deliver them; a limit stops at
    // the number of rows the picker showed, so both sides fetch the same amount.
    QSqlQuery q = db.exec(sql, params);
    int n = 0;
    while ((limit < 0 || n < limit) && q.next()) {
        q.value(0);
        q.value(1);
        ++n;
    }
    return n;
}

// Prints action, program ms, raw ms and their ratio in columns 34, 11, 10 and 9 characters wide.
void line(QTextStream &out, const QString &action, double program, double raw, const QString &rawWhat)
{
    out << action.leftJustified(34) << QString::number(program, 'f', 2).rightJustified(11)
        << QString::number(raw, 'f', 3).rightJustified(10) << QString::number(program / raw, 'f', 1).rightJustified(9)
        << "   raw: " << rawWhat << "\n";
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the picker be shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir lock;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    QTextStream out(stdout);

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_KEEP")); // BENCH_KEEP=1 leaves the database for a look
    const QString service = dir.path() + QLatin1Char('/') + TDM::kServiceFile;
    createDatabaseFromScript(service, QStringLiteral(NORVA_SOURCE_DIR "/db/service.sql"));
    TDM dm(dir.path());
    dm.ConnectionService.open(service);
    QElapsedTimer built;
    built.start();
    // The rows go in through the same connection the picker later reads from.
    const int total = fillClassifier(dm.ConnectionService);
    out << "OKATO classifier: " << total << " entries in " << service << " (generated in " << built.elapsed() / 1000.0 << " s)\n";
    Database &db = dm.ConnectionService;

    const QString kRegion = QStringLiteral("45");
    // The region's name is read back so that it can be chosen in the combo box by its text.
    const QString regionName =
        db.scalar(QStringLiteral("select Name from OKATO where Code = ?"), {kRegion + QStringLiteral("000000000")})
            .toString();
    const QString kName = QStringLiteral("никольск");
    const QString kRareName = QStringLiteral("малоозерская"); // a few hundred entries: the whole table is read
    const QString kCode = QStringLiteral("45286");
    const QString kPlace = QStringLiteral("с малоозерск");

    std::vector<double> open, openRaw, code, codeRaw, name, nameRaw, rare, rareRaw, region, regionRaw, place, placeRaw,
        load, nameMem, rareMem, placeMem;
    double added = 0, listed = 0, held = 0;
    int shownOpen = 0, shownCode = 0, shownName = 0, shownRare = 0, shownRegion = 0, shownPlace = 0;
    for (int i = 0; i < runs; ++i) {
        // The peak is reset before each opening, so VmHWM minus the resident size before it gives
        // what this opening added; the largest value over all runs is kept.
        resetPeakMemory();
        const double before = statusMiB("VmRSS");
        TFormOKATOPick *picker = nullptr;
        open.push_back(timed([&] {
            picker = new TFormOKATOPick(dm);
            picker->show();
        }));
        added = std::max(added, statusMiB("VmHWM") - before);
        shownOpen = picker->rows().rowCount();
        // The raw side of opening: the region list, then by code as many rows as the picker
        // showed.
        openRaw.push_back(timed([&] {
            fetch(db, QStringLiteral("select Code, Type, Name from OKATO where Type=2 order by Name"), {});
            fetch(db, QStringLiteral("select Code, Name, Place from OKATO order by Code, Razdel"), {}, shownOpen);
        }));

        // The text is first set to all but its last character, so the timed step is just the final
        // keystroke, here from 4528 to 45286.
        picker->EditCode->setText(kCode.left(kCode.size() - 1));
        code.push_back(timed([&] { picker->EditCode->setText(kCode); }));
        shownCode = picker->rows().rowCount();
        codeRaw.push_back(timed([&] {
            fetch(db, QStringLiteral("select Code, Name, Place from OKATO where Code starting with cast(? as varchar(11)) "
                                     "order by Code, Razdel"),
                  {kCode});
        }));
        // Cleared so the code no longer narrows the name and place searches that follow.
        picker->EditCode->clear();

        // Names and localities: first from the engine, as while the picker
        // reads the names into memory, then from memory.
        const auto searches = [&](std::vector<double> &name, std::vector<double> &rare, std::vector<double> &place) {
            // The parameters hide the outer vectors of the same names, so one call fills the
            // engine series and the other the memory series; the shown row counts keep the values
            // of the latest call.
            picker->EditName->setText(kName.left(kName.size() - 1));
            name.push_back(timed([&] { picker->EditName->setText(kName); }));
            shownName = picker->rows().rowCount();
            picker->EditName->setText(kRareName.left(kRareName.size() - 1));
            rare.push_back(timed([&] { picker->EditName->setText(kRareName); }));
            shownRare = picker->rows().rowCount();
            picker->EditName->clear();
            picker->EditPlace->setText(kPlace.left(kPlace.size() - 1));
            place.push_back(timed([&] { picker->EditPlace->setText(kPlace); }));
            shownPlace = picker->rows().rowCount();
            picker->EditPlace->clear();
        };
        searches(name, rare, place);
        // The raw searches run only after the first pass and stop at the row counts it showed.
        nameRaw.push_back(timed([&] {
            fetch(db, QStringLiteral("select Code, Name, Place from OKATO where Name containing cast(? as varchar(500))"),
                  {kName}, shownName);
        }));
        rareRaw.push_back(timed([&] {
            // Folding ё into е is needed because generated names spell some roots with ё while the
            // rare name is typed with е, so without it the name would not match.
            fetch(db, QStringLiteral("select Code, Name, Place from OKATO where replace(replace(Name, 'ё', 'е'), 'Ё', 'Е') "
                                     "containing cast(? as varchar(500))"),
                  {kRareName}, shownRare);
        }));
        placeRaw.push_back(timed([&] {
            fetch(db, QStringLiteral("select Code, Name, Place from OKATO where Place containing cast(? as varchar(500))"),
                  {kPlace}, shownPlace);
        }));
        resetPeakMemory();
        const double beforeLoad = statusMiB("VmRSS");
        // Spins the event loop until the picker reports it holds all names; the time covers the
        // whole idle loading.
        load.push_back(timed([&] {
            while (!picker->namesInMemory())
                QCoreApplication::processEvents();
        }));
        // Peak growth is the most the loading needed at once, resident growth what stays held
        // after it.
        listed = std::max(listed, statusMiB("VmHWM") - beforeLoad);
        held = std::max(held, statusMiB("VmRSS") - beforeLoad);
        searches(nameMem, rareMem, placeMem);

        // The region is chosen through findText on its name, as a user would pick it from the
        // list.
        region.push_back(timed([&] { picker->cb_Region->setCurrentIndex(picker->cb_Region->findText(regionName)); }));
        shownRegion = picker->rows().rowCount();
        regionRaw.push_back(timed([&] {
            fetch(db, QStringLiteral("select Code, Name, Place from OKATO where Code starting with cast(? as varchar(11)) "
                                     "order by Code, Razdel"),
                  {kRegion}, shownRegion);
            // The second statement lists the region's subdivision kinds, its type-3 headings, one
            // row per name.
            fetch(db, QStringLiteral("select min(Code), Name from OKATO where Type=3 and Code starting with "
                                     "cast(? as varchar(11)) group by Name"),
                  {kRegion});
        }));
        // The picker is deleted at the end of every run, so the next opening builds a new one.
        delete picker;
    }

    out << "runs: " << runs << "\n"
        << QStringLiteral("action").leftJustified(34) << QStringLiteral("program ms").rightJustified(11)
        << QStringLiteral("raw ms").rightJustified(10) << QStringLiteral("ratio").rightJustified(9) << "\n";
    line(out, QStringLiteral("open (%1 rows shown)").arg(shownOpen), median(open), median(openRaw),
         QStringLiteral("regions + the same rows by code"));
    line(out, QStringLiteral("code \"%1\" typed (%2 rows)").arg(kCode).arg(shownCode), median(code), median(codeRaw),
         QStringLiteral("indexed prefix, all rows"));
    // Both passes are printed against the same raw medians, because the raw statements do not
    // change once the names are in memory.
    for (const auto &[how, n, r, p] : {std::tuple{QStringLiteral("engine"), &name, &rare, &place},
                                       std::tuple{QStringLiteral("memory"), &nameMem, &rareMem, &placeMem}}) {
        line(out, QStringLiteral("name \"%1\" typed (%2 rows), %3").arg(kName).arg(shownName).arg(how), median(*n),
             median(nameRaw), QStringLiteral("name containing, the same rows"));
        line(out, QStringLiteral("name \"%1\" typed (%2 rows), %3").arg(kRareName).arg(shownRare).arg(how),
             median(*r), median(rareRaw), QStringLiteral("name containing (folded), the same rows"));
        line(out, QStringLiteral("place \"%1\" typed (%2 rows), %3").arg(kPlace).arg(shownPlace).arg(how), median(*p),
             median(placeRaw), QStringLiteral("place containing, the same rows"));
    }
    line(out, QStringLiteral("region %1 chosen (%2 rows)").arg(kRegion).arg(shownRegion), median(region),
         median(regionRaw), QStringLiteral("indexed prefix, the same rows + kinds"));
    // kNamesBatch is the picker's own batch size, printed as it stands.
    out << "names read into memory while idle: " << QString::number(median(load), 'f', 1) << " ms in all, in batches of "
        << TFormOKATOPick::kNamesBatch << " rows; memory they add: " << QString::number(listed, 'f', 1) << " MiB at the peak, "
        << QString::number(held, 'f', 1) << " MiB held\n";
    out << "memory added by opening (peak over the size before): " << QString::number(added, 'f', 1)
        << " MiB; peak of the process: " << QString::number(statusMiB("VmHWM"), 'f', 1) << " MiB\n";
    return 0;
}
