#include "report/core/reportpacket.h"

#include "orgs/core/validators.h"
#include "report/core/packetvalues.h"

#include <QBuffer>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

namespace {

const QString kFindingsHeading = QStringLiteral("Обнаружены следующие ошибки:\n");

/// Writes the packet's elements; the value forms come from packetvalues.
class PacketWriter
{
public:
    explicit PacketWriter(QIODevice *device) : m_device(device), m_xml(device) { m_xml.setAutoFormatting(true); }

    /// Writes \a bytes as they are between the writer's elements.
    void raw(const char *bytes, size_t size) { m_device->write(bytes, qint64(size)); }

    QXmlStreamWriter &xml() { return m_xml; }

    void always(const QString &name, const QString &value)
    {
        refuseControlCharacters(name, value);
        m_xml.writeTextElement(name, value);
    }

    void attribute(const QString &name, const QString &value)
    {
        refuseControlCharacters(name, value);
        m_xml.writeAttribute(name, value);
    }

    void ifNotEmpty(const QString &name, const QString &value)
    {
        if (!value.isEmpty())
            always(name, value);
    }

    void okvedList(const QString &okved)
    {
        if (!okvedPresent(okved))
            return;
        m_xml.writeStartElement(QStringLiteral("OKVED"));
        for (const QString &code : splitOkvedList(okved))
            always(QStringLiteral("OKVED_CODE"), code);
        m_xml.writeEndElement();
    }

private:
    // The stream writer would drop them without a word.
    static void refuseControlCharacters(const QString &name, const QString &value)
    {
        if (containsControlCharacters(value))
            throw PacketError(QStringLiteral("Значение %1 содержит управляющие символы.").arg(name));
    }

    QIODevice *m_device;
    QXmlStreamWriter m_xml;
};

// Fact element names of graphs 1–15, in graph order.
const char *const kFactAmountElements[kGraphCount] = {
    "TP2_BP_ACCUM_WASTE", "TP2_FORMING",   "TP2_ARRIVAL",   "TP2_IMP_ARRIVAL", "TP2_ISPOTX",
    "TP2_SOTX",           "TP2_TRANSF",    "TP2_TR_ISPOTX", "TP2_TR_SOTX",     "TP2_TR_STOR",
    "TP2_TR_DISP",        "TP2_RAZM",      "TP2_RAZM_STOR", "TP2_RAZM_DISP",   "TP2_ACCUM_WASTE",
};

/// The facts' bytes before they go to the device: written through a pointer
/// into room made beforehand, so a fact costs no growth checks per piece.
class FactBytes
{
public:
    explicit FactBytes(size_t capacity) : m_bytes(capacity) {}

    /// Room for \a n more bytes; the pointer is valid until the next call.
    char *room(size_t n)
    {
        if (m_used + n > m_bytes.size())
            m_bytes.resize(std::max(m_bytes.size() * 2, m_used + n));
        return m_bytes.data() + m_used;
    }
    /// Keeps what was written up to \a end.
    void keep(const char *end) { m_used = size_t(end - m_bytes.data()); }
    size_t size() const { return m_used; }
    const char *data() const { return m_bytes.data(); }
    void clear() { m_used = 0; }

private:
    std::vector<char> m_bytes;
    size_t m_used = 0;
};

char *put(char *out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

/// The most bytes one UTF-16 code unit of element text becomes ("&quot;").
constexpr size_t kMaxBytesPerUnit = 6;

/// Writes \a text as UTF-8 with the characters markup reserves escaped, as
/// the stream writer escapes element text (room for kMaxBytesPerUnit per code
/// unit); refuses control characters, naming \a element.
char *putEscaped(char *out, const QString &text, std::string_view element)
{
    // A control character (category Cc) cannot go into the packet.
    if (std::any_of(text.begin(), text.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return u < 0x20 || (u >= 0x7F && u <= 0x9F);
        }))
        throw PacketError(QStringLiteral("Значение %1 содержит управляющие символы.")
                              .arg(QLatin1String(element.data(), qsizetype(element.size()))));
    const auto escaped = [&out](char c) {
        switch (c) {
        case '<': out = put(out, "&lt;"); break;
        case '>': out = put(out, "&gt;"); break;
        case '&': out = put(out, "&amp;"); break;
        case '"': out = put(out, "&quot;"); break;
        default: *out++ = c;
        }
    };
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })) {
        for (const char c : text.toUtf8())
            escaped(c);
        return out;
    }
    // Without surrogates every code unit is one character: encoded in place.
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            escaped(char(c));
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

/// An element's opening and closing tags at the depth of a fact's values.
struct FactTags
{
    std::string open;
    std::string close;
    explicit FactTags(std::string_view name)
        : open(std::string("\n                <").append(name).append(">")),
          close(std::string("</").append(name).append(">"))
    {
    }
};

/// The room of the tags between two amounts (the longest is 58 bytes).
constexpr size_t kSlot = 64;

/// The most bytes of a fact besides its name and code.
constexpr size_t kFactFixedBytes = 1024 + kGraphCount * (2 * 48 + kPacketAmountMaxBytes);

/// The fact elements of \a row as the stream writer would lay them out at
/// their depth (the bulk of a packet, so made as bytes without it).
void appendFact(FactBytes &bytes, const WasteRow &row)
{
    static const FactTags nameTags("NONE_FKKO_NAME");
    static const FactTags codeTags("WST_CODE");
    static const FactTags classTags("WSTYPE");
    static const std::vector<FactTags> amountTags(std::begin(kFactAmountElements), std::end(kFactAmountElements));

    // The code page keeps no character XML cannot carry, only control
    // characters, which putEscaped refuses.
    const QString name = throughCp1251(row.name.value_or(QString()));
    const QString fkko = throughCp1251(row.fkko.value_or(QString()));
    char *out = bytes.room(kFactFixedBytes + kMaxBytesPerUnit * size_t(name.size() + fkko.size()));
    out = put(out, "\n            <RPT_2TP_WASTE_FACT>");
    if (!name.isEmpty()) {
        out = put(out, nameTags.open);
        out = putEscaped(out, name, "NONE_FKKO_NAME");
        out = put(out, nameTags.close);
    }
    if (!fkko.isEmpty()) {
        out = put(out, codeTags.open);
        out = putEscaped(out, fkko, "WST_CODE");
        out = put(out, codeTags.close);
    }
    if (row.dangerClass) {
        out = put(out, classTags.open);
        out = std::to_chars(out, out + 16, *row.dangerClass).ptr;
        out = put(out, classTags.close);
    }
    // Between two amounts: one closing and the next opening tag, copied as a
    // whole slot (a copy of fixed size) and the pointer moved by its length.
    static const auto between = [] {
        std::array<std::pair<std::array<char, kSlot>, size_t>, kGraphCount + 1> made{};
        for (int i = 0; i <= kGraphCount; ++i) {
            std::string text = i > 0 ? amountTags[i - 1].close : std::string();
            text += i < kGraphCount ? amountTags[i].open : std::string("\n            </RPT_2TP_WASTE_FACT>");
            Q_ASSERT(text.size() <= kSlot);
            std::memcpy(made[i].first.data(), text.data(), text.size());
            made[i].second = text.size();
        }
        return made;
    }();
    for (int graph = 1; graph <= kGraphCount; ++graph) {
        std::memcpy(out, between[graph - 1].first.data(), kSlot);
        out += between[graph - 1].second;
        out = putPacketAmount(out, row.graph(graph));
    }
    std::memcpy(out, between[kGraphCount].first.data(), kSlot);
    out += between[kGraphCount].second;
    bytes.keep(out);
}

/// Writes the document's elements; returns the number of fact rows.
int writeBody(PacketWriter &w, const ReportPacketInput &in, const PacketProgress &progress)
{
    const ReportOrganisation &org = in.org;
    const ReportYear &year = in.year;
    QXmlStreamWriter &xml = w.xml();

    xml.writeStartElement(QStringLiteral("DATA_PACKET_NI"));
    w.attribute(QStringLiteral("Version"), QStringLiteral("1.3"));
    w.attribute(QStringLiteral("Program"), QStringLiteral("Norvalink. 2-ТП (отходы)"));
    w.attribute(QStringLiteral("ExpDate"), packetTimestamp(in.moment));
    w.attribute(QStringLiteral("NUMB_COR_RPT"), QString());
    w.attribute(QStringLiteral("CALC_TYPE"), QStringLiteral("0"));
    w.attribute(QStringLiteral("RPT_PERIOD"), QStringLiteral("0"));
    w.attribute(QStringLiteral("YEAR"), year.year);
    w.attribute(QStringLiteral("DocType"), QStringLiteral("3"));
    w.attribute(QStringLiteral("RPN_TO"), in.office.code);

    const QString orgOkato = okato11(org.okato);
    const QString idEo = md5Identifier(org.inn);

    xml.writeStartElement(QStringLiteral("ORG_INFO"));
    w.always(QStringLiteral("ID_ORG"), md5Identifier(org.kpp));
    w.ifNotEmpty(QStringLiteral("FNAME"), org.name);
    w.ifNotEmpty(QStringLiteral("SNAME"), org.sname);
    w.always(QStringLiteral("FINDIVID"), packetBoolean(org.individ));
    w.ifNotEmpty(QStringLiteral("INN"), org.inn);
    if (org.regDate.isValid())
        w.always(QStringLiteral("REG_DATE"), packetDate(org.regDate));
    w.ifNotEmpty(QStringLiteral("KPP"), org.kpp);
    // The legal and the actual address are the same.
    w.always(QStringLiteral("ADDJ_OKATO"), orgOkato);
    w.always(QStringLiteral("ADDJ_INDEX"), org.index);
    w.always(QStringLiteral("ADDR_JUR"), org.address);
    w.always(QStringLiteral("ADDJ_STREET"), org.street);
    w.always(QStringLiteral("ADDF_OKATO"), orgOkato);
    w.always(QStringLiteral("ADDF_INDEX"), org.index);
    w.always(QStringLiteral("ADDR_FACT"), org.address);
    w.always(QStringLiteral("ADDF_STREET"), org.street);
    w.ifNotEmpty(QStringLiteral("PHONE"), year.phone);
    w.always(QStringLiteral("ORG_SCALE"), orgScaleCode(org.scale));
    w.ifNotEmpty(QStringLiteral("CHIEF"), year.director);
    w.always(QStringLiteral("SEP_DIV"), packetBoolean(org.sepDiv));
    w.ifNotEmpty(QStringLiteral("OKPO"), year.okpo);
    w.okvedList(year.okved);

    xml.writeStartElement(QStringLiteral("EMISS_OBJECT"));
    w.always(QStringLiteral("ID_EO"), idEo);
    w.ifNotEmpty(QStringLiteral("NAME_EO"), org.sname);
    w.always(QStringLiteral("OKATO"), orgOkato);
    w.always(QStringLiteral("ADDR_EO"), joinedAddress(org.index, org.address, org.street));
    xml.writeEndElement();

    const QString yearAddress = joinedAddress(year.index, year.address, year.street);
    xml.writeStartElement(QStringLiteral("RPT_2TP_WASTE"));
    w.ifNotEmpty(QStringLiteral("DOC_YEAR"), year.year);
    w.ifNotEmpty(QStringLiteral("ROSPRIR"), in.office.fullName);
    w.always(QStringLiteral("ID_EO"), idEo);
    w.ifNotEmpty(QStringLiteral("FNAME"), org.name);
    w.ifNotEmpty(QStringLiteral("SNAME"), org.sname);
    w.always(QStringLiteral("ADDR_STR"), yearAddress);
    w.always(QStringLiteral("POST_ADDR"), yearAddress);
    w.ifNotEmpty(QStringLiteral("INN"), org.inn);
    w.ifNotEmpty(QStringLiteral("OKPO"), year.okpo);
    w.ifNotEmpty(QStringLiteral("PHONE"), year.compilerPhone);
    w.always(QStringLiteral("OKATO"), okato11(year.okato));
    w.ifNotEmpty(QStringLiteral("OFFICIAL"), year.compilerPost);
    w.ifNotEmpty(QStringLiteral("FIO_OFFICIAL"), year.compilerName);
    w.okvedList(year.okved);
    // Written empty when the date is missing, unlike REG_DATE.
    w.always(QStringLiteral("CREATE_DATE"), packetDate(year.documentDate));
    w.always(QStringLiteral("NEXP_DISPFASIL"), packetCount(in.burial.number));
    w.always(QStringLiteral("NEXP_BADDISPFASIL"), packetCount(in.burial.numberNotStd));
    w.always(QStringLiteral("SEXP_DISPFASIL"), packetArea(in.burial.area));
    w.always(QStringLiteral("RPT_OKATO"), orgOkato);
    const int total = in.factSource ? in.factCount : int(in.facts.size());
    if (progress)
        progress(0, total);
    int done = 0;
    // The facts go to the device in chunks of this many bytes or a little more.
    constexpr size_t kChunk = 64 * 1024;
    FactBytes facts(kChunk + kFactFixedBytes + 4096);
    const auto writeFact = [&](const WasteRow &row) {
        appendFact(facts, row);
        if (facts.size() >= kChunk) {
            w.raw(facts.data(), facts.size());
            facts.clear();
        }
        ++done;
        if (progress)
            progress(done, total);
    };
    if (in.factSource) {
        in.factSource(writeFact);
    } else {
        for (const WasteRow &row : in.facts)
            writeFact(row);
    }
    w.raw(facts.data(), facts.size());
    xml.writeEndElement(); // RPT_2TP_WASTE

    xml.writeEndElement(); // ORG_INFO
    xml.writeEndElement(); // DATA_PACKET_NI
    xml.writeEndDocument();
    return done;
}

/// Passes the bytes written to it on to another device, all but the
/// newlines before the first other byte.
class LeadingNewlinesDropped : public QIODevice
{
public:
    explicit LeadingNewlinesDropped(QIODevice &target) : m_target(target)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        qint64 skipped = 0;
        if (!m_started) {
            while (skipped < size && data[skipped] == '\n')
                ++skipped;
            m_started = skipped < size;
        }
        if (skipped < size && m_target.write(data + skipped, size - skipped) != size - skipped)
            return -1;
        return size;
    }

private:
    QIODevice &m_target;
    bool m_started = false;
};

const QByteArray kDeclaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");

/// The declaration and the elements; the byte order mark is the caller's.
int writeDocument(QIODevice &device, const ReportPacketInput &input, const PacketProgress &progress)
{
    // QXmlStreamWriter's own declaration names the encoding "UTF-8"; the
    // packet's is written by hand and the elements follow on the next line.
    device.write(kDeclaration);
    LeadingNewlinesDropped body(device);
    PacketWriter w(&body);
    const int rows = writeBody(w, input, progress);
    if (w.xml().hasError())
        throw PacketError(QStringLiteral("Данные отчета содержат символы, которые нельзя записать в XML."));
    return rows;
}

QString findingsList(const QStringList &findings)
{
    QString text = kFindingsHeading;
    for (const QString &f : findings)
        text += f + QLatin1Char('\n');
    return text;
}

} // namespace

QByteArray reportPacketDocument(const ReportPacketInput &input, const PacketProgress &progress)
{
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    writeDocument(buffer, input, progress);
    return document;
}

int writeReportPacketTo(QIODevice &device, const ReportPacketInput &input, const PacketProgress &progress)
{
    device.write(packetByteOrderMark());
    return writeDocument(device, input, progress);
}

QByteArray packetByteOrderMark()
{
    return QByteArrayLiteral("\xEF\xBB\xBF");
}

QByteArray buildReportPacket(const ReportPacketInput &input)
{
    return packetByteOrderMark() + reportPacketDocument(input);
}

bool emptyAfterTrimming(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x20)
            return false;
    }
    return true;
}

QStringList requiredFindings(const ReportOrganisation &org, const ReportYear &year)
{
    QStringList f;
    if (emptyAfterTrimming(org.name))
        f << QStringLiteral("Поле {Наименование организации}: не заполнено");
    if (emptyAfterTrimming(org.sname))
        f << QStringLiteral("Поле {Краткое наименование}: не заполнено");
    if (!checkINN(org.inn))
        f << QStringLiteral("Поле {ИНН организации}: некорректное значение");
    if (!checkKPP(org.kpp, org.inn))
        f << QStringLiteral("Поле {КПП организации}: некорректное значение");
    if (emptyAfterTrimming(year.okato))
        f << QStringLiteral("Поле {ОКАТО}: не заполнено");
    if (emptyAfterTrimming(year.index))
        f << QStringLiteral("Поле {Индекс}: не заполнено");
    if (emptyAfterTrimming(year.address))
        f << QStringLiteral("Поле {Адрес}: не заполнено");
    if (emptyAfterTrimming(year.street))
        f << QStringLiteral("Поле {Улица}: не заполнено");
    if (emptyAfterTrimming(year.office))
        f << QStringLiteral("Поле {Орган РПН}: не заполнено");
    return f;
}

QStringList desirableFindings(const ReportYear &year)
{
    QStringList f;
    if (emptyAfterTrimming(year.okved))
        f << QStringLiteral("Поле {ОКВЭД}: не заполнено");
    if (emptyAfterTrimming(year.compilerPost))
        f << QStringLiteral("Поле {Должность}: не заполнено");
    if (emptyAfterTrimming(year.compilerName))
        f << QStringLiteral("Поле {ФИО}: не заполнено");
    if (emptyAfterTrimming(year.compilerPhone))
        f << QStringLiteral("Поле {Номер телефона}: не заполнено");
    if (!year.documentDate.isValid())
        f << QStringLiteral("Поле {Дата заполнения}: не заполнено");
    return f;
}

QStringList controlCharacterFindings(const ReportOrganisation &org, const ReportYear &year,
                                     const std::vector<WasteRow> &facts)
{
    const std::pair<const QString *, const char *> fields[] = {
        {&org.name, "Наименование организации"},
        {&org.sname, "Краткое наименование"},
        {&org.inn, "ИНН организации"},
        {&org.kpp, "КПП организации"},
        {&org.okato, "ОКАТО организации"},
        {&org.index, "Индекс организации"},
        {&org.address, "Адрес организации"},
        {&org.street, "Улица организации"},
        {&year.okato, "ОКАТО"},
        {&year.okpo, "ОКПО"},
        {&year.okved, "ОКВЭД"},
        {&year.index, "Индекс"},
        {&year.address, "Адрес"},
        {&year.street, "Улица"},
        {&year.phone, "Телефон"},
        {&year.director, "Руководитель организации"},
        {&year.compilerPost, "Должность"},
        {&year.compilerName, "ФИО"},
        {&year.compilerPhone, "Номер телефона"},
        {&year.office, "Орган РПН"},
    };
    QStringList f;
    for (const auto &[value, label] : fields) {
        if (containsControlCharacters(*value))
            f << QStringLiteral("Поле {%1}: содержит управляющие символы").arg(QString::fromUtf8(label));
    }
    for (const WasteRow &row : facts) {
        const QString name = row.name.value_or(QString());
        const QString fkko = row.fkko.value_or(QString());
        if (containsControlCharacters(name) || containsControlCharacters(fkko)) {
            const QString shown = withoutControlCharacters(fkko.isEmpty() ? name : fkko);
            f << QStringLiteral("Отход {%1}: содержит управляющие символы").arg(shown);
        }
    }
    return f;
}

QString requiredFindingsMessage(const QStringList &findings)
{
    return findingsList(findings) + QStringLiteral("\nДля формирования отчета указанные поля должны быть заполнены.");
}

QString desirableFindingsQuestion(const QStringList &findings)
{
    return findingsList(findings)
        + QStringLiteral("\nСформированный отчет, возможно, не будет принят в Управлении Росприроднадзора."
                         "\n\nПродолжить формирование отчета?");
}

} // namespace norva
