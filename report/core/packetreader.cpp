/*
 * Parses a 2-ТП (отходы) report packet from raw bytes into a ReadPacket in one streaming pass of
 * QXmlStreamReader. readRoot checks the root element and its DocType and takes the root's
 * attributes. read then walks the tokens, and a stack of open container names decides which
 * handler (organisation, report header, fact row or OKVED list) gets each leaf's text. A fact row
 * is built in a member WasteRow and stored at its end tag, where a hash of FKKO codes refuses
 * duplicates. After the walk, finish fills the organisation's empty names and INN, and the year's
 * address, from the report header.
 */
#include "report/core/packetreader.h"

#include "report/core/packetvalues.h"
#include "report/core/supervisoryoffice.h"

#include <QHash>
#include <QXmlStreamReader>

#include <cmath>

namespace norva {

namespace {

// Amount element names in graph order: entry g-1 belongs to graph g, so the position of a name
// here fixes the graph its amount goes to.
const char *const kFactAmounts[kGraphCount] = {
    "TP2_BP_ACCUM_WASTE", "TP2_FORMING",   "TP2_ARRIVAL",   "TP2_IMP_ARRIVAL", "TP2_ISPOTX",
    "TP2_SOTX",           "TP2_TRANSF",    "TP2_TR_ISPOTX", "TP2_TR_SOTX",     "TP2_TR_STOR",
    "TP2_TR_DISP",        "TP2_RAZM",      "TP2_RAZM_STOR", "TP2_RAZM_DISP",   "TP2_ACCUM_WASTE",
};

// Linear search giving 1..kGraphCount for a known amount element, e.g. "TP2_ARRIVAL" gives 3, and
// 0 for any other name, so factElement can use the result directly as an else-if condition.
int graphOfElement(const QString &name)
{
    for (int g = 1; g <= kGraphCount; ++g) {
        if (name == QLatin1String(kFactAmounts[g - 1]))
            return g;
    }
    return 0;
}

// Blank text gives null (amount absent), not zero. A decimal comma is accepted by turning it into
// a point: " 12,5 " becomes "12.5", which gives 12.5. Text that does not convert, or converts to a
// value that is not finite, throws with the element name and line.
std::optional<double> number(const QString &element, const QString &text, qint64 line)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw PacketReadError(QStringLiteral("значение «%1» элемента %2 не является числом").arg(text, element), line);
    return v;
}

// Text in another format gives an invalid QDate rather than an error.
QDate date(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

// Only "true" or "1", in any letter case and after trimming, give true; anything else, the empty
// text included, gives false.
bool boolean(const QString &text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("1");
}

/// The elements a packet's parts hold, by the name of their parent.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_xml(bytes) {}

    // readRoot must run first: it consumes the root's start tag and pushes it on the stack, and
    // the loop only dispatches start and end tags. The year is checked before finish, but the INN
    // only after it, because finish may take the INN from the report header.
    ReadPacket read()
    {
        readRoot();
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                startElement();
            else if (token == QXmlStreamReader::EndElement)
                endElement();
        }
        // atEnd also turns true when the reader hits an error, so the loop ends quietly and the
        // error is raised here.
        if (m_xml.hasError())
            throw notXml();
        // The year comes from the root's YEAR attribute or from DOC_YEAR; setYear keeps whichever
        // non-blank one comes first.
        if (m_p.year.year.isEmpty())
            throw PacketReadError(QStringLiteral("в пакете не указан отчетный год (YEAR)"), 0);
        finish();
        if (m_p.org.inn.isEmpty())
            throw PacketReadError(QStringLiteral("в пакете не указан ИНН организации (INN)"), 0);
        return m_p;
    }

private:
    PacketReadError notXml() const
    {
        return PacketReadError(QStringLiteral("файл не является документом XML (%1)").arg(m_xml.errorString()),
                               m_xml.lineNumber());
    }

    void readRoot()
    {
        // Skips the prolog, comments and processing instructions up to the first start tag; an
        // empty or broken document ends the loop without one and is refused below.
        while (!m_xml.atEnd() && m_xml.readNext() != QXmlStreamReader::StartElement) {
        }
        if (m_xml.hasError() || !m_xml.isStartElement())
            throw notXml();
        const qint64 line = m_xml.lineNumber();
        if (m_xml.name() != QLatin1String("DATA_PACKET_NI"))
            throw PacketReadError(QStringLiteral("это не пакет отчета 2-ТП (отходы): корневой элемент %1 вместо DATA_PACKET_NI")
                                      .arg(m_xml.name().toString()),
                                  line);
        const QXmlStreamAttributes a = m_xml.attributes();
        const QString docType = a.value(QLatin1String("DocType")).toString().trimmed();
        // Compared as trimmed text, so " 3 " passes but "03" does not.
        if (docType != QLatin1String("3"))
            throw PacketReadError(QStringLiteral("это не пакет отчета 2-ТП (отходы): тип документа (DocType) «%1» вместо 3")
                                      .arg(docType),
                                  line);
        m_p.version = a.value(QLatin1String("Version")).toString();
        m_p.officeCode = a.value(QLatin1String("RPN_TO")).toString().trimmed();
        setYear(a.value(QLatin1String("YEAR")).toString(), line);
        // With the root on the stack, its end tag pops it like any container; leaves directly
        // under the root have DATA_PACKET_NI as parent and are ignored.
        m_stack << QStringLiteral("DATA_PACKET_NI");
    }

    // The first non-blank year wins; since the root attribute is read first, a later DOC_YEAR is
    // ignored once it is set. Blank text is not an error and leaves the year unset. "1899" or
    // "20x4" throws. The stored form is the number reprinted, so " 02013 " becomes "2013".
    void setYear(const QString &text, qint64 line)
    {
        const QString t = text.trimmed();
        if (t.isEmpty() || !m_p.year.year.isEmpty())
            return;
        bool ok = false;
        const int year = t.toInt(&ok);
        if (!ok || year < 1900 || year > 9999)
            throw PacketReadError(QStringLiteral("отчетный год «%1» не является годом").arg(text), line);
        m_p.year.year = QString::number(year);
    }

    // Only these elements are descended into; every other start element is read whole as a leaf.
    static bool isContainer(const QString &name)
    {
        return name == QLatin1String("ORG_INFO") || name == QLatin1String("EMISS_OBJECT")
            || name == QLatin1String("RPT_2TP_WASTE") || name == QLatin1String("RPT_2TP_WASTE_FACT")
            || name == QLatin1String("OKVED");
    }

    // A container is pushed, and its per-container state is reset so each fact row and OKVED list
    // starts empty; a fact row's start line is kept for the duplicate-FKKO message. Any other
    // element is consumed up to its matching end tag by readElementText, so endElement never sees
    // leaves and the stack holds only containers.
    void startElement()
    {
        const QString name = m_xml.name().toString();
        // Taken before anything is pushed, so it is the element enclosing this one.
        const QString parent = m_stack.isEmpty() ? QString() : m_stack.back();
        const qint64 line = m_xml.lineNumber();
        if (isContainer(name)) {
            m_stack << name;
            if (name == QLatin1String("RPT_2TP_WASTE_FACT")) {
                m_fact = WasteRow();
                m_factLine = line;
            } else if (name == QLatin1String("OKVED")) {
                m_okved.clear();
            }
            return;
        }
        // A leaf (or an unknown element, skipped whole).
        const QString text = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (m_xml.hasError())
            throw notXml();
        // Dispatch is by parent because the same name means different fields in different places:
        // FNAME or INN under ORG_INFO versus under RPT_2TP_WASTE. Leaves under other parents, such
        // as EMISS_OBJECT or the root, are dropped.
        if (parent == QLatin1String("ORG_INFO"))
            orgElement(name, text);
        else if (parent == QLatin1String("RPT_2TP_WASTE"))
            reportElement(name, text, line);
        else if (parent == QLatin1String("RPT_2TP_WASTE_FACT"))
            factElement(name, text, line);
        else if (parent == QLatin1String("OKVED") && name == QLatin1String("OKVED_CODE"))
            m_okved << text.trimmed();
    }

    void endElement()
    {
        if (m_stack.isEmpty())
            return;
        const QString name = m_stack.takeLast();
        if (name == QLatin1String("RPT_2TP_WASTE_FACT")) {
            // A row without an FKKO code skips the duplicate check, so any number of such rows are
            // kept.
            const QString fkko = m_fact.fkko.value_or(QString());
            if (!fkko.isEmpty()) {
                const auto seen = m_fkkoLines.constFind(fkko);
                if (seen != m_fkkoLines.cend())
                    throw PacketReadError(
                        QStringLiteral("код ФККО «%1» повторяется (уже встречался в строке %2)").arg(fkko).arg(*seen),
                        m_factLine);
                // The row's start line is recorded so a later duplicate can name where the first
                // one began.
                m_fkkoLines.insert(fkko, m_factLine);
            }
            m_p.facts.push_back(m_fact);
        } else if (name == QLatin1String("OKVED")) {
            // The report header's list wins over the organisation's.
            const QString parent = m_stack.isEmpty() ? QString() : m_stack.back();
            // A list under RPT_2TP_WASTE always overwrites; one elsewhere only fills an empty
            // field, so the header's list wins in either order. Codes "01.1" and "02" are stored
            // as "01.1, 02".
            if (parent == QLatin1String("RPT_2TP_WASTE") || m_p.year.okved.isEmpty())
                m_p.year.okved = m_okved.join(QStringLiteral(", "));
        }
    }

    void orgElement(const QString &name, const QString &text)
    {
        ReportOrganisation &o = m_p.org;
        if (name == QLatin1String("FNAME"))
            o.name = text;
        else if (name == QLatin1String("SNAME"))
            o.sname = text;
        else if (name == QLatin1String("FINDIVID"))
            o.individ = boolean(text);
        else if (name == QLatin1String("INN"))
            o.inn = text.trimmed();
        else if (name == QLatin1String("REG_DATE"))
            o.regDate = date(text);
        else if (name == QLatin1String("KPP"))
            o.kpp = text.trimmed();
        else if (name == QLatin1String("ADDJ_OKATO")) {
            o.okato = okatoFromPacket(text);
            // Marks that ORG_INFO gave the OKATO, so a header RPT_OKATO met later does not
            // override it; met earlier, it is overwritten here anyway.
            m_orgOkatoSeen = true;
        }
        else if (name == QLatin1String("ADDJ_INDEX"))
            o.index = text.trimmed();
        else if (name == QLatin1String("ADDR_JUR"))
            o.address = text;
        else if (name == QLatin1String("ADDJ_STREET"))
            o.street = text;
        else if (name == QLatin1String("PHONE"))
            m_p.year.phone = text;
        else if (name == QLatin1String("ORG_SCALE"))
            o.scale = orgScaleFromCode(text);
        else if (name == QLatin1String("CHIEF"))
            m_p.year.director = text;
        else if (name == QLatin1String("SEP_DIV"))
            o.sepDiv = boolean(text);
        else if (name == QLatin1String("OKPO") && m_p.year.okpo.isEmpty())
            m_p.year.okpo = text.trimmed();
    }

    // The header's names, INN and address go to side members instead of the organisation, so
    // finish can use them only where ORG_INFO left a gap.
    void reportElement(const QString &name, const QString &text, qint64 line)
    {
        ReportYear &y = m_p.year;
        if (name == QLatin1String("DOC_YEAR"))
            setYear(text, line);
        else if (name == QLatin1String("ROSPRIR"))
            m_p.officeFullName = text.trimmed();
        else if (name == QLatin1String("FNAME"))
            m_reportName = text;
        else if (name == QLatin1String("SNAME"))
            m_reportShortName = text;
        else if (name == QLatin1String("INN"))
            m_reportInn = text.trimmed();
        else if (name == QLatin1String("ADDR_STR"))
            m_yearAddress = text;
        else if (name == QLatin1String("OKPO"))
            y.okpo = text.trimmed();
        else if (name == QLatin1String("PHONE"))
            y.compilerPhone = text;
        else if (name == QLatin1String("OKATO"))
            y.okato = okatoFromPacket(text);
        else if (name == QLatin1String("OFFICIAL"))
            y.compilerPost = text;
        else if (name == QLatin1String("FIO_OFFICIAL"))
            y.compilerName = text;
        else if (name == QLatin1String("CREATE_DATE"))
            y.documentDate = date(text);
        else if (name == QLatin1String("NEXP_DISPFASIL"))
            m_p.burial.number = number(name, text, line);
        else if (name == QLatin1String("NEXP_BADDISPFASIL"))
            m_p.burial.numberNotStd = number(name, text, line);
        else if (name == QLatin1String("SEXP_DISPFASIL"))
            m_p.burial.area = number(name, text, line);
        else if (name == QLatin1String("RPT_OKATO") && !m_orgOkatoSeen)
            m_p.org.okato = okatoFromPacket(text);
    }

    void factElement(const QString &name, const QString &text, qint64 line)
    {
        if (name == QLatin1String("NONE_FKKO_NAME")) {
            m_fact.name = text;
        } else if (name == QLatin1String("WST_CODE")) {
            m_fact.fkko = text.trimmed();
        } else if (name == QLatin1String("WSTYPE")) {
            const QString t = text.trimmed();
            if (t.isEmpty())
                return;
            bool ok = false;
            const int dangerClass = t.toInt(&ok);
            // Blank text leaves the class unset; otherwise it must be a whole number 0 to 5, so
            // "6" and "2.5" both throw.
            if (!ok || dangerClass < 0 || dangerClass > 5)
                throw PacketReadError(QStringLiteral("класс опасности «%1» не является числом от 0 до 5").arg(text), line);
            m_fact.dangerClass = dangerClass;
        } else if (const int graph = graphOfElement(name)) {
            // A blank amount stores null, clearing any value an earlier element of the same name
            // set in this row.
            m_fact.graph(graph) = number(name, text, line);
        }
    }

    // Runs after the whole walk because splitJoinedAddress compares the header address with the
    // organisation's finished parts.
    void finish()
    {
        ReportOrganisation &o = m_p.org;
        if (o.name.isEmpty())
            o.name = m_reportName;
        if (o.sname.isEmpty())
            o.sname = m_reportShortName;
        if (o.inn.isEmpty())
            o.inn = m_reportInn;
        splitJoinedAddress(m_yearAddress, o, m_p.year);
    }

    QXmlStreamReader m_xml;
    ReadPacket m_p;
    // Names of the open containers from the root down; back() is the innermost.
    QStringList m_stack;
    WasteRow m_fact;
    qint64 m_factLine = 0;
    QStringList m_okved;
    // FKKO code to the line of the fact row where it first appeared.
    QHash<QString, qint64> m_fkkoLines;
    QString m_reportName;
    QString m_reportShortName;
    QString m_reportInn;
    QString m_yearAddress;
    bool m_orgOkatoSeen = false;
};

} // namespace

ReadPacket readReportPacket(const QByteArray &bytes)
{
    return Reader(bytes).read();
}

QString packetReadMessage(const QString &file, const PacketReadError &error)
{
    if (error.line() > 0)
        return QStringLiteral("Файл «%1», строка %2: %3").arg(file).arg(error.line()).arg(error.reason());
    return QStringLiteral("Файл «%1»: %2").arg(file, error.reason());
}

// A full-name match wins over a code match even when another office has the matching code; within
// each pass the first office in directory order is taken. Empty name and code give -1.
int findOfficeByNameOrCode(const SupervisoryOfficeDirectory &offices, const QString &fullName, const QString &code)
{
    if (!fullName.isEmpty()) {
        for (int i = 0; i < offices.count(); ++i) {
            if (offices.at(i).fullName == fullName)
                return i;
        }
    }
    if (!code.isEmpty()) {
        for (int i = 0; i < offices.count(); ++i) {
            if (offices.at(i).code == code)
                return i;
        }
    }
    return -1;
}

// Fields not found are left as they were in \a year, not cleared. Example: "123456, Город, Ленина
// 1", unlike the organisation's parts, gives index "123456", then address "Город" and street
// "Ленина 1". A leading ", " (first == 0) is not taken as an index. "A, B, C" after the index
// gives address "A" and street "B, C".
void splitJoinedAddress(const QString &joined, const ReportOrganisation &org, ReportYear &year)
{
    if (joined.isEmpty())
        return;
    if (joined == joinedAddress(org.index, org.address, org.street)) {
        year.index = org.index;
        year.address = org.address;
        year.street = org.street;
        return;
    }
    const QString separator = QStringLiteral(", ");
    QString rest = joined;
    const int first = int(rest.indexOf(separator));
    if (first > 0) {
        bool digits = false;
        rest.left(first).toLongLong(&digits);
        if (digits) {
            year.index = rest.left(first);
            rest = rest.mid(first + separator.size());
        }
    }
    // A joined address ends in ", " exactly when its street is empty.
    if (rest.endsWith(separator)) {
        year.address = rest.chopped(separator.size());
        return;
    }
    const int next = int(rest.indexOf(separator));
    if (next < 0) {
        year.street = rest;
        return;
    }
    year.address = rest.left(next);
    year.street = rest.mid(next + separator.size());
}

QString okatoFromPacket(const QString &text)
{
    // The packet's form appends "000" to at most 8 characters: a shorter text lost nothing else.
    QString okato = text.trimmed();
    // An 11-character text is kept whole; "12345000" becomes "12345" and "000" becomes empty.
    if (okato.size() < 11 && okato.endsWith(QLatin1String("000")))
        okato.chop(3);
    return okato;
}

// Reverse of orgScaleCode: "5" gives 3; "0", blank or an unknown code gives 0.
int orgScaleFromCode(const QString &code)
{
    const QString t = code.trimmed();
    for (int scale = 1; scale <= 4; ++scale) {
        if (orgScaleCode(scale) == t)
            return scale;
    }
    return 0;
}

} // namespace norva
