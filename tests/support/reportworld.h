/*
 * Report-command worlds over temporary databases. ReportCommandsWorld creates the work and service
 * files. Its openOn() opens them through a data module and places ReportCommands on a plain window
 * with its two buttons. ReportWorldOf layers, on any base offering addOrg, addYearRow, openOn,
 * commands and window, one organisation with full requisites and an optional 2025 year, each
 * overridable by column. A test builds the world, adds annual rows, calls open(), clicks buttons
 * by name, then reads the recorded messages through kinds() and the written packet through the XML
 * readers. Probe runs a check on each message before the scripted messenger answers it.
 */
#pragma once

// Report commands over temporary databases: an organisation with complete
// requisites and one year, and readers of the written packet.
#include "common/messages.h"
#include "common/workcontext.h"
#include "report/core/supervisoryoffice.h"
#include "report/reportcommands.h"
#include "store/opener.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/scriptedmessenger.h"
#include "support/workrows.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QXmlStreamReader>
#include <functional>
#include <memory>

namespace norva::test {

// Expected message texts, compared with what ScriptedMessenger recorded.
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
inline QString kind(const Message &m)
{
    // Both arrays are indexed by the enum's integer value, so their order must follow the
    // declaration order of the icon and button enums; a message captioned Ошибка with the error
    // icon and ok buttons gives kErrorBox.
    static const char *icons[] = {"none", "information", "warning", "error", "question"};
    static const char *buttons[] = {"ok", "okcancel", "yesno"};
    return m.caption + QLatin1Char(' ') + QLatin1String(icons[int(m.icon)]) + QLatin1Char(' ')
        + QLatin1String(buttons[int(m.buttons)]);
}

// Expected results of kind(), compared with kinds().
const QString kErrorBox = QStringLiteral("Ошибка error ok");
const QString kMissingBox = QStringLiteral("Ошибка warning ok");
const QString kWarningQuestion = QStringLiteral("Сообщение warning okcancel");
const QString kQuestion = QStringLiteral("Сообщение question okcancel");
const QString kAttention = QStringLiteral("Внимание warning ok");

/// One organisation with complete requisites and one year (2025), changed by
/// the given column values, inserted before open().
template <class World>
struct ReportWorldOf : World
{
    // Ids of the inserted rows; year stays 0 when no year is inserted.
    int org = 0;
    int year = 0;
    // Every URL the commands ask to open, collected by the opener installed in open().
    QList<QUrl> opened;

    // With withYear false, year stays 0 and openOn turns it into yearId -1, so no year is current.
    explicit ReportWorldOf(const QVariantMap &orgValues = {}, const QVariantMap &yearValues = {}, bool withYear = true)
    {
        org = this->addOrg(QStringLiteral("ООО Альфа"));
        QVariantMap o{{QStringLiteral("SNAME"), QStringLiteral("Альфа")},
                      {QStringLiteral("INN"), QStringLiteral("1234567894")},
                      {QStringLiteral("KPP"), QStringLiteral("123401001")},
                      {QStringLiteral("OKATO"), QStringLiteral("19401000000")},
                      {QStringLiteral("ADDJ_INDEX"), 160000},
                      {QStringLiteral("ADDRESS"), QStringLiteral("г. Вологда")},
                      {QStringLiteral("ADDJ_STREET"), QStringLiteral("ул. Мира, д. 1")}};
        // A key present in orgValues replaces the default with the same name; other keys add
        // columns.
        o.insert(orgValues);
        // Issues one update per column.
        update(QStringLiteral("Organizations"), QStringLiteral("_ID_ORG"), org, o);
        if (withYear) {
            year = this->addYearRow(org, 2025);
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

    // Table and column names go into the SQL as text, and only the key column is quoted;
    // update("Years", "_ID_YEAR", 5, {OKATO: x}) runs update Years set OKATO=? where "_ID_YEAR"=?
    // with x and 5.
    void update(const QString &table, const QString &key, int id, const QVariantMap &values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            this->files.run(TDM::kWorkFile, QStringLiteral("update %1 set %2=? where \"%3\"=?").arg(table, it.key(), key),
                      {it.value(), id});
    }

    /// An annual row of the year.
    void addRow(const QVariantMap &values)
    {
        // ID_ORG and ID_YEAR come first, then the given columns, with one placeholder each; two
        // given columns give four columns and "?,?,?,?".
        QStringList columns{QStringLiteral("ID_ORG"), QStringLiteral("ID_YEAR")};
        QVariantList params{org, year};
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            columns << it.key();
            params << it.value();
        }
        const QString marks = QStringList(QList<QString>(columns.size(), QStringLiteral("?"))).join(QLatin1Char(','));
        this->files.run(TDM::kWorkFile,
                  QStringLiteral("insert into \"2TP\" (%1) values (%2)").arg(columns.join(QLatin1Char(',')), marks),
                  params);
    }

    /// Opens the databases with the organisation and its year current.
    void open()
    {
        // The opener is installed after openOn has created the commands; it records the URL and
        // reports success, so nothing is actually opened.
        this->openOn(org, year);
        reports().setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }

    ReportCommands &reports() { return this->commands(); }
    /// A button of the window by its object name (as on the ribbon).
    QToolButton *button(const char *name) { return this->window().template findChild<QToolButton *>(QLatin1String(name)); }

    // The clock hands out the moments in order and then keeps repeating the last; with {a, b} it
    // returns a, b, b, ….
    void setMoments(QList<QDateTime> moments)
    {
        reports().setClock([moments]() mutable { return moments.size() > 1 ? moments.takeFirst() : moments.first(); });
    }

    // Resolves relative against the fixture directory.
    QString path(const QString &relative) const { return QDir(this->files.dir.path()).absoluteFilePath(relative); }
    QStringList filesIn(const QString &relative) const
    {
        // Lists files and subfolders alike, sorted by name, without the "." and ".." entries.
        return QDir(path(relative)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    QStringList kinds() const
    {
        QStringList k;
        for (const Message &m : this->messages.shown)
            k << kind(m);
        return k;
    }
};

// Folder of the default world's report: its INN and KPP joined by a hyphen, then the year 2025.
const QString kFolder = QStringLiteral("Отчеты/1234567894-123401001/2025");

/// Texts of the children of the first element \a element, in document order.
inline QStringList childTexts(const QByteArray &xml, const QString &element)
{
    // Stops at the first start tag named element and collects the text of each direct child; an
    // absent element gives an empty list.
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
inline QString elementText(const QByteArray &xml, const QString &name)
{
    // Takes the text of nested elements too; an absent element gives a null string.
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == name)
            return r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return QString();
}

inline QString rootAttribute(const QByteArray &xml, const QString &name)
{
    // The first start element is the root; a missing attribute gives an empty string.
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement)
            return r.attributes().value(name).toString();
    }
    return QString();
}

inline QByteArray readAll(const QString &path)
{
    // An unreadable or missing file gives empty bytes, without any error.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Runs a check on each message before the world's scripted answerer answers it.
class Probe : public Messenger
{
public:
    // Installs itself as the messenger; the destructor reinstalls next, so probes must be
    // destroyed in reverse order of creation and before next.
    Probe(Messenger &next, std::function<void(const Message &)> check) : m_next(next), m_check(std::move(check))
    {
        setMessenger(this);
    }
    ~Probe() override { setMessenger(&m_next); }
    MsgAnswer show(const Message &m, QObject *owner) override
    {
        // The check sees each message before next answers it.
        m_check(m);
        return m_next.show(m, owner);
    }

private:
    Messenger &m_next;
    std::function<void(const Message &)> m_check;
};


/// The report commands on a plain window with the two buttons the ribbon
/// connects to them; organisations and years are inserted before openOn().
struct ReportCommandsWorld
{
    DbFixture files;
    ScriptedMessenger messages;
    std::unique_ptr<TDM> dm;
    WorkContext context;
    // Declared before win, so it outlives the ReportCommands that receives it by reference.
    SupervisoryOfficeDirectory offices;
    std::unique_ptr<QWidget> win;
    // Owned by win through Qt parenting.
    ReportCommands *reportCommands = nullptr;

    ReportCommandsWorld()
    {
        files.createWork();
        files.createService();
    }

    ~ReportCommandsWorld()
    {
        // The window, whose commands reference the data module, is released before the module.
        win.reset();
        dm.reset();
    }

    int addOrg(const QString &name) { return insertOrg(files, name); }
    int addYearRow(int orgId, int year) { return insertYear(files, orgId, year); }

    /// Opens the databases; \a yearId 0: no year is current.
    void openOn(int orgId, int yearId)
    {
        // Each call builds a fresh data module and window.
        dm = std::make_unique<TDM>(files.dir.path());
        dm->log.setEnabled(false);
        const OpenResult r = BaseOpener(*dm).open();
        // A failed open fails the test and returns here, before the window and commands exist.
        QVERIFY2(r.status == OpenResult::Status::Ok, qPrintable(r.cause));
        win = std::make_unique<QWidget>();
        reportCommands = new ReportCommands(*dm, context, offices, win.get(), win.get());
        auto *exportToXml = new QToolButton(win.get());
        // ReportWorldOf::button looks the two buttons up by these object names.
        exportToXml->setObjectName(QStringLiteral("sRB_exportToXML"));
        QObject::connect(exportToXml, &QToolButton::clicked, reportCommands, &ReportCommands::sRB_exportToXMLClick);
        auto *openDir = new QToolButton(win.get());
        openDir->setObjectName(QStringLiteral("sB_OpenExcelDir"));
        QObject::connect(openDir, &QToolButton::clicked, reportCommands, &ReportCommands::sB_OpenExcelDirClick);
        // The commands hold context by reference, so values set after their construction are seen.
        context.orgId = orgId;
        // Year id 0 becomes -1, so no year is current.
        context.yearId = yearId ? yearId : -1;
    }

    ReportCommands &commands() { return *reportCommands; }
    QWidget &window() { return *win; }
    WorkContext &ctx() { return context; }
    Database &db() { return dm->ConnectionData; }
};

using ReportWorld = ReportWorldOf<ReportCommandsWorld>;

} // namespace norva::test
