// The report commands of the main window over temporary databases: the checks
// before a report, writing the packet and opening the report folder.
#include "support/yearsfixture.h"

#include "report/core/reportpacket.h"
#include "report/reportcommands.h"

#include <QDir>
#include <QFile>
#include <QToolButton>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

using namespace norva;
using norva::test::YearsWorld;

namespace {

const QString kNoYear = QStringLiteral("Не выбран год отчетности.");
const QString kUndefinedClass = QStringLiteral(
    "В таблице присутствуют вещества с неопределенным классом опасности (0). Укажите класс опасности для этих "
    "веществ (в графе «Г» ячейки выделены красным цветом).\n\nПродолжить формирование отчета?");
const QString kImpossibleAmounts = QStringLiteral(
    "В таблице присутствуют вещества с недопустимым значением в 3(4) и 15 графах (выделены красным цветом). "
    "Формирование отчета невозможно.");
const QString kOfficeUnknown = QStringLiteral("Не удалось определить код управления РПН.");
const QString kOfficeInactive = QStringLiteral(
    "Указанный орган Росприроднадзора не действует!\nДля передачи отчета через портал приема отчетности "
    "выберите действующий орган Росприроднадзора.");
const QString kPacketFailed = QStringLiteral("Возникли ошибки при формировании отчета.");
const QString kWrittenStart = QStringLiteral("XML отчет успешно сформирован. Открыть папку с отчетом?\n\n");

using Rows = QList<QVariantMap>;

/// "caption icon buttons" of a message, for compact comparisons.
QString kind(const Message &m)
{
    static const char *icons[] = {"none", "information", "warning", "error", "question"};
    static const char *buttons[] = {"ok", "okcancel", "yesno"};
    return m.caption + QLatin1Char(' ') + QLatin1String(icons[int(m.icon)]) + QLatin1Char(' ')
        + QLatin1String(buttons[int(m.buttons)]);
}

const QString kErrorBox = QStringLiteral("Ошибка error ok");
const QString kMissingBox = QStringLiteral("Ошибка warning ok");
const QString kWarningQuestion = QStringLiteral("Сообщение warning okcancel");
const QString kQuestion = QStringLiteral("Сообщение question okcancel");
const QString kAttention = QStringLiteral("Внимание warning ok");

/// One organisation with complete requisites and one year (2025), changed by
/// the given column values, inserted before the program starts.
struct ReportWorld : YearsWorld
{
    int org = 0;
    int year = 0;
    QList<QUrl> opened;

    explicit ReportWorld(const QVariantMap &orgValues = {}, const QVariantMap &yearValues = {}, bool withYear = true)
    {
        org = addOrg(QStringLiteral("ООО Альфа"));
        QVariantMap o{{QStringLiteral("SNAME"), QStringLiteral("Альфа")},
                      {QStringLiteral("INN"), QStringLiteral("1234567894")},
                      {QStringLiteral("KPP"), QStringLiteral("123401001")},
                      {QStringLiteral("OKATO"), QStringLiteral("19401000000")},
                      {QStringLiteral("ADDJ_INDEX"), 160000},
                      {QStringLiteral("ADDRESS"), QStringLiteral("г. Вологда")},
                      {QStringLiteral("ADDJ_STREET"), QStringLiteral("ул. Мира, д. 1")}};
        o.insert(orgValues);
        update(QStringLiteral("Organizations"), QStringLiteral("_ID_ORG"), org, o);
        if (withYear) {
            year = addYearRow(org, 2025);
            QVariantMap y{{QStringLiteral("OKATO"), QStringLiteral("45286560123")},
                          {QStringLiteral("ADDJ_INDEX"), 160001},
                          {QStringLiteral("ADDRESS"), QStringLiteral("г. Вологда")},
                          {QStringLiteral("ADDJ_STREET"), QStringLiteral("ул. Ленина, д. 2")},
                          {QStringLiteral("ROSPRIR"), QStringLiteral("УРПН по Вологодской области")},
                          {QStringLiteral("OKVED"), QStringLiteral("01.11")},
                          {QStringLiteral("COMPILEDFORMPOST"), QStringLiteral("эколог")},
                          {QStringLiteral("COMPILEDFORMNAME"), QStringLiteral("Петрова А. А.")},
                          {QStringLiteral("COMPILERPHONE"), QStringLiteral("44-55-66")},
                          {QStringLiteral("DOCUMENTDATE"), QDate(2026, 2, 10)}};
            y.insert(yearValues);
            update(QStringLiteral("Years"), QStringLiteral("_ID_YEAR"), year, y);
        }
    }

    void update(const QString &table, const QString &key, int id, const QVariantMap &values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            files.run(TDM::kWorkFile, QStringLiteral("update %1 set %2=? where \"%3\"=?").arg(table, it.key(), key),
                      {it.value(), id});
    }

    /// An annual row of the year.
    void addRow(const QVariantMap &values)
    {
        QStringList columns{QStringLiteral("ID_ORG"), QStringLiteral("ID_YEAR")};
        QVariantList params{org, year};
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            columns << it.key();
            params << it.value();
        }
        const QString marks = QStringList(QList<QString>(columns.size(), QStringLiteral("?"))).join(QLatin1Char(','));
        files.run(TDM::kWorkFile,
                  QStringLiteral("insert into \"2TP\" (%1) values (%2)").arg(columns.join(QLatin1Char(',')), marks),
                  params);
    }

    /// Starts the program and chooses the organisation (its year becomes current).
    void open()
    {
        start();
        choose(org);
        reports().setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }

    ReportCommands &reports() { return *mf().findChild<ReportCommands *>(); }

    void setMoments(QList<QDateTime> moments)
    {
        reports().setClock([moments]() mutable { return moments.size() > 1 ? moments.takeFirst() : moments.first(); });
    }

    QString path(const QString &relative) const { return QDir(files.dir.path()).absoluteFilePath(relative); }
    QStringList filesIn(const QString &relative) const
    {
        return QDir(path(relative)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    QStringList kinds() const
    {
        QStringList k;
        for (const Message &m : messages.shown)
            k << kind(m);
        return k;
    }
};

const QString kFolder = QStringLiteral("Отчеты/1234567894-123401001/2025");

/// Texts of the children of the first element \a element, in document order.
QStringList childTexts(const QByteArray &xml, const QString &element)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == element) {
            QStringList texts;
            while (r.readNextStartElement())
                texts << r.readElementText();
            return texts;
        }
    }
    return {};
}

/// Text of the first element \a name, or a null text.
QString elementText(const QByteArray &xml, const QString &name)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == name)
            return r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return QString();
}

QString rootAttribute(const QByteArray &xml, const QString &name)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement)
            return r.attributes().value(name).toString();
    }
    return QString();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Runs a check on each message before the world's scripted answerer answers it.
class Probe : public Messenger
{
public:
    Probe(Messenger &next, std::function<void(const Message &)> check) : m_next(next), m_check(std::move(check))
    {
        setMessenger(this);
    }
    ~Probe() override { setMessenger(&m_next); }
    MsgAnswer show(const Message &m, QObject *owner) override
    {
        m_check(m);
        return m_next.show(m, owner);
    }

private:
    Messenger &m_next;
    std::function<void(const Message &)> m_check;
};

} // namespace

class TestReportCommands : public QObject
{
    Q_OBJECT

private slots:
    void checkReportData_data()
    {
        QTest::addColumn<QVariantMap>("orgValues");
        QTest::addColumn<QVariantMap>("yearValues");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QList<int>>("answers"); // MsgAnswer values, Ok when none left
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<bool>("goOn");

        const QString end = QStringLiteral("GARBAGEONENDPERIOD");
        const QString cls = QStringLiteral("DANGERCLASS");
        const int ok = int(MsgAnswer::Ok);
        const int cancel = int(MsgAnswer::Cancel);

        QTest::newRow("complete") << QVariantMap() << QVariantMap()
                                  << Rows{{{cls, 3}, {end, 1.5}}, {{cls, QVariant()}, {end, 0.0}}} << QList<int>()
                                  << QStringList() << QStringList() << true;
        QTest::newRow("class 0 asked first, then the negative balance blocks")
            << QVariantMap() << QVariantMap()
            << Rows{{{cls, 0}, {end, 1.0}}, {{cls, 3}, {QStringLiteral("GARBAGEUSING"), 0.001}}}
            << QList<int>{ok} << QStringList{kUndefinedClass, kImpossibleAmounts}
            << QStringList{kWarningQuestion, kErrorBox} << false;
        QTest::newRow("class 0 cancelled") << QVariantMap() << QVariantMap() << Rows{{{cls, 0}}}
                                           << QList<int>{cancel} << QStringList{kUndefinedClass}
                                           << QStringList{kWarningQuestion} << false;
        QTest::newRow("class 0 confirmed") << QVariantMap() << QVariantMap() << Rows{{{cls, 0}}} << QList<int>{ok}
                                           << QStringList{kUndefinedClass} << QStringList{kWarningQuestion} << true;
        QTest::newRow("balance -0.0004 is zero at three places")
            << QVariantMap() << QVariantMap() << Rows{{{cls, 3}, {end, -0.0004}}} << QList<int>() << QStringList()
            << QStringList() << true;
        QTest::newRow("import above the amount received")
            << QVariantMap() << QVariantMap()
            << Rows{{{cls, 3}, {QStringLiteral("GARBAGEFROMOTHERORGTOTAL"), 1.0},
                     {QStringLiteral("GARBAGEFROMOTHERORGIMPORT"), 1.002}}}
            << QList<int>() << QStringList{kImpossibleAmounts} << QStringList{kErrorBox} << false;
        QTest::newRow("import equal to the amount received at three places")
            << QVariantMap() << QVariantMap()
            << Rows{{{cls, 3}, {QStringLiteral("GARBAGEFROMOTHERORGTOTAL"), 1.0},
                     {QStringLiteral("GARBAGEFROMOTHERORGIMPORT"), 1.0004}}}
            << QList<int>() << QStringList() << QStringList() << true;
        QTest::newRow("name, INN and street in one message")
            << QVariantMap{{QStringLiteral("NAME"), QString()}, {QStringLiteral("INN"), QStringLiteral("1234567890")}}
            << QVariantMap{{QStringLiteral("ADDJ_STREET"), QStringLiteral("  ")}} << Rows() << QList<int>()
            << QStringList{requiredFindingsMessage({QStringLiteral("Поле {Наименование организации}: не заполнено"),
                                                    QStringLiteral("Поле {ИНН организации}: некорректное значение"),
                                                    QStringLiteral("Поле {Улица}: не заполнено")})}
            << QStringList{kErrorBox} << false;
        QTest::newRow("blocking findings hide the warnings")
            << QVariantMap{{QStringLiteral("SNAME"), QString()}}
            << QVariantMap{{QStringLiteral("OKVED"), QString()}, {QStringLiteral("COMPILERPHONE"), QString()}}
            << Rows() << QList<int>()
            << QStringList{requiredFindingsMessage({QStringLiteral("Поле {Краткое наименование}: не заполнено")})}
            << QStringList{kErrorBox} << false;
        const QString okvedQuestion = desirableFindingsQuestion({QStringLiteral("Поле {ОКВЭД}: не заполнено")});
        QTest::newRow("OKVED of spaces, cancelled")
            << QVariantMap() << QVariantMap{{QStringLiteral("OKVED"), QStringLiteral("   ")}} << Rows()
            << QList<int>{cancel} << QStringList{okvedQuestion} << QStringList{kWarningQuestion} << false;
        QTest::newRow("missing official and date, confirmed")
            << QVariantMap()
            << QVariantMap{{QStringLiteral("COMPILEDFORMNAME"), QString()}, {QStringLiteral("DOCUMENTDATE"), QVariant()}}
            << Rows() << QList<int>{ok}
            << QStringList{desirableFindingsQuestion({QStringLiteral("Поле {ФИО}: не заполнено"),
                                                      QStringLiteral("Поле {Дата заполнения}: не заполнено")})}
            << QStringList{kWarningQuestion} << true;
        QTest::newRow("12-digit INN without KPP")
            << QVariantMap{{QStringLiteral("INN"), QStringLiteral("500100732259")}, {QStringLiteral("KPP"), QString()}}
            << QVariantMap() << Rows() << QList<int>() << QStringList() << QStringList() << true;
    }

    void checkReportData()
    {
        QFETCH(QVariantMap, orgValues);
        QFETCH(QVariantMap, yearValues);
        QFETCH(Rows, rows);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, kinds);
        QFETCH(bool, goOn);

        ReportWorld w(orgValues, yearValues);
        for (const QVariantMap &row : rows)
            w.addRow(row);
        w.open();
        w.messages.shown.clear();
        for (int a : answers)
            w.messages.answers << MsgAnswer(a);

        QCOMPARE(w.reports().checkReportData(), goOn);
        QCOMPARE(w.messages.texts(), texts);
        QCOMPARE(w.kinds(), kinds);
        QVERIFY(!QFileInfo::exists(w.path(QStringLiteral("Отчеты"))));
    }

    void noYearStopsBeforeAnyQuery()
    {
        ReportWorld w({}, {}, false);
        w.open();
        QCOMPARE(w.ctx().yearId, -1);
        w.messages.shown.clear();
        // Any statement would now fail.
        w.db().close();
        QVERIFY(!w.reports().checkReportData());
        QCOMPARE(w.messages.texts(), QStringList{kNoYear});
        QCOMPARE(w.kinds(), QStringList{kMissingBox});
    }

    void packetFromTheDatabase()
    {
        ReportWorld w({{QStringLiteral("SNAME"), QStringLiteral("Альфа / Бета")}},
                      {{QStringLiteral("NUMBEROFBURIALOBJECTS"), 2.9},
                       {QStringLiteral("AREAOFBURIALOBJETS"), 1234.5}});
        QVariantMap row{{QStringLiteral("NAME"), QStringLiteral("Отходы бумаги")},
                        {QStringLiteral("FKKO"), QStringLiteral("4 05 122 02 60 5")},
                        {QStringLiteral("DANGERCLASS"), 4}};
        QStringList expectedFact{QStringLiteral("Отходы бумаги"), QStringLiteral("4 05 122 02 60 5"),
                                 QStringLiteral("4")};
        // Typed graphs; 7, 12 and 15 are recomputed when the year's table loads.
        for (int graph = 1; graph <= kGraphCount; ++graph) {
            const double value = graph == 1 ? 100.0 : graph == 4 ? 0.25 : graph * 1.001;
            row.insert(wasteFieldName(graphColumn(graph)), value);
            const QString derived = graph == 7 ? QStringLiteral("38.038") : graph == 12 ? QStringLiteral("27.027")
                                  : graph == 15 ? QStringLiteral("41.942") : QString();
            expectedFact << (derived.isEmpty() ? QString::number(value, 'f', 3) : derived) + QStringLiteral("000");
        }
        w.addRow(row);
        w.open();
        w.setMoments({QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))});
        w.messages.shown.clear();
        w.messages.answers << MsgAnswer::Cancel;

        // The command as the ribbon runs it: the checks pass, the packet is written.
        w.mf().ribbon()->button(Command::ExportToXml)->click();

        const QString name = QStringLiteral("45_2тпо_Альфа  Бета_2025_год_05-03-2026_14-07-09.xml");
        QCOMPARE(w.filesIn(kFolder), QStringList{name});
        QCOMPARE(w.kinds(), QStringList{kQuestion});
        QVERIFY(w.messages.shown.first().text.startsWith(kWrittenStart));
        QVERIFY(w.opened.isEmpty());

        const QByteArray bytes = readAll(w.path(kFolder + QLatin1Char('/') + name));
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DATA_PACKET_NI "));
        const QByteArray doc = bytes.mid(3);
        QCOMPARE(rootAttribute(doc, QStringLiteral("ExpDate")), QStringLiteral("05.03.2026 14:07:09"));
        QCOMPARE(rootAttribute(doc, QStringLiteral("RPN_TO")), QStringLiteral("202"));
        QCOMPARE(elementText(doc, QStringLiteral("ROSPRIR")),
                 QStringLiteral("Управление Федеральной службы по надзору в сфере природопользования по Вологодской области"));
        QCOMPARE(elementText(doc, QStringLiteral("ADDJ_INDEX")), QStringLiteral("160000"));
        QCOMPARE(elementText(doc, QStringLiteral("ADDR_STR")), QStringLiteral("160001, г. Вологда, ул. Ленина, д. 2"));
        QCOMPARE(elementText(doc, QStringLiteral("CREATE_DATE")), QStringLiteral("10.02.2026"));
        QCOMPARE(elementText(doc, QStringLiteral("NEXP_DISPFASIL")), QStringLiteral("2"));
        QCOMPARE(elementText(doc, QStringLiteral("NEXP_BADDISPFASIL")), QStringLiteral("0"));
        QCOMPARE(elementText(doc, QStringLiteral("SEXP_DISPFASIL")), QStringLiteral("1234.50"));
        QCOMPARE(childTexts(doc, QStringLiteral("RPT_2TP_WASTE_FACT")), expectedFact);
    }

    void timeStampDecidesTheFile()
    {
        ReportWorld w;
        w.open();
        const QDateTime first(QDate(2026, 3, 5), QTime(14, 7, 9));
        const QDateTime second(QDate(2026, 3, 5), QTime(14, 7, 10));
        w.setMoments({first, first, second});
        w.messages.answers << MsgAnswer::Cancel << MsgAnswer::Cancel << MsgAnswer::Cancel;
        for (int i = 0; i < 3; ++i)
            w.reports().writeReportPacket();
        QCOMPARE(w.filesIn(kFolder),
                 (QStringList{QStringLiteral("45_2тпо_Альфа_2025_год_05-03-2026_14-07-09.xml"),
                              QStringLiteral("45_2тпо_Альфа_2025_год_05-03-2026_14-07-10.xml")}));
    }

    void unknownOfficeStopsAfterTheFolders()
    {
        ReportWorld w({}, {{QStringLiteral("ROSPRIR"), QStringLiteral("урпн по амурской области")}});
        w.open();
        w.messages.shown.clear();
        w.mf().ribbon()->button(Command::ExportToXml)->click();
        QCOMPARE(w.messages.texts(), QStringList{kOfficeUnknown});
        QCOMPARE(w.kinds(), QStringList{kErrorBox});
        QVERIFY(QFileInfo(w.path(kFolder)).isDir());
        QCOMPARE(w.filesIn(kFolder), QStringList());
    }

    void inactiveOfficeWarnsAfterWriting()
    {
        ReportWorld w({{QStringLiteral("INN"), QStringLiteral("500100732259")}, {QStringLiteral("KPP"), QString()}},
                      {{QStringLiteral("ROSPRIR"), QStringLiteral("УРПН по Хабаровскому краю")}});
        w.open();
        w.setMoments({QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))});
        w.messages.shown.clear();
        const QString folder = QStringLiteral("Отчеты/500100732259-Без КПП/2025");
        const QString file = folder + QStringLiteral("/45_2тпо_Альфа_2025_год_02-01-2026_03-04-05.xml");
        QStringList seenOnWarning;
        Probe probe(w.messages, [&](const Message &m) {
            if (m.caption == QStringLiteral("Внимание"))
                seenOnWarning = w.filesIn(folder);
        });
        w.messages.answers << MsgAnswer::Ok << MsgAnswer::Ok;

        w.mf().ribbon()->button(Command::ExportToXml)->click();

        QCOMPARE(w.kinds(), (QStringList{kAttention, kQuestion}));
        QCOMPARE(w.messages.shown.first().text, kOfficeInactive);
        QCOMPARE(seenOnWarning, QStringList{QFileInfo(file).fileName()});
        const QByteArray doc = readAll(w.path(file)).mid(3);
        QVERIFY(doc.contains("RPN_TO=\"\">"));
        QCOMPARE(elementText(doc, QStringLiteral("ROSPRIR")),
                 QStringLiteral("Управление Федеральной службы по надзору в сфере природопользования по Хабаровскому краю"));
        QVERIFY(!doc.contains("<KPP>"));
        // OK on the question opens the folder that holds the packet.
        QCOMPARE(w.opened, QList<QUrl>{QUrl::fromLocalFile(w.path(folder))});
    }

    void unwritableFolderReportsTheFailure()
    {
        ReportWorld w;
        w.files.writeFile(QStringLiteral("Отчеты"), "not a folder");
        w.open();
        w.messages.shown.clear();
        w.reports().writeReportPacket();
        QCOMPARE(w.messages.texts(), QStringList{kPacketFailed});
        QCOMPARE(w.kinds(), QStringList{kErrorBox});
    }

    void openFolder_data()
    {
        QTest::addColumn<bool>("withYear");
        QTest::addColumn<QString>("existing"); // folder made before the command
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("no year") << false << QStringLiteral("Отчеты/1234567894-123401001/2025") << false
                                 << QStringList{kNoYear};
        QTest::newRow("no reports folder") << true << QString() << false << QStringList();
        QTest::newRow("no INN-KPP folder") << true << QStringLiteral("Отчеты/1234567894-Без КПП/2025") << false
                                           << QStringList();
        QTest::newRow("no year folder") << true << QStringLiteral("Отчеты/1234567894-123401001/2024") << false
                                        << QStringList();
        QTest::newRow("year folder") << true << QStringLiteral("Отчеты/1234567894-123401001/2025") << true
                                     << QStringList();
    }

    void openFolder()
    {
        QFETCH(bool, withYear);
        QFETCH(QString, existing);
        QFETCH(bool, opens);
        QFETCH(QStringList, texts);

        ReportWorld w({}, {}, withYear);
        if (!existing.isEmpty())
            QVERIFY(QDir().mkpath(w.path(existing)));
        w.open();
        w.messages.shown.clear();
        w.mf().ribbon()->button(Command::OpenReportFolder)->click();
        QCOMPARE(w.messages.texts(), texts);
        QCOMPARE(w.opened, opens ? QList<QUrl>{QUrl::fromLocalFile(w.path(existing))} : QList<QUrl>());
        // Nothing is created on the way.
        QCOMPARE(QFileInfo::exists(w.path(kFolder)), existing == kFolder);
    }
};

int main(int argc, char **argv)
{
    norva::Application app(argc, argv);
    TestReportCommands test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportcommands.moc"
