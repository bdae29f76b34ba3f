/*
 * Builds the fixed office directory from a compiled-in table of UTF-8 literals and answers lookups
 * and picker queries over it. The constructor turns each table row into a SupervisoryOffice,
 * taking the full name from the row or deriving it from the short name's prefix. As a result, a
 * directory is complete as soon as it exists, and an entry's index is its table position. Lookups
 * by short name are exact and case-sensitive, while the picker helpers sort, search and preselect
 * without regard to case. An entry with an empty code counts as no longer acting, and a name
 * absent from the directory counts as acting.
 */
#include "report/core/supervisoryoffice.h"

#include "tables/core/fkkocode.h"

#include <algorithm>

namespace norva {

namespace {

// One compiled-in entry as UTF-8 literals; the constructor converts each field to QString.
struct OfficeRow
{
    const char *shortName;
    // An empty literal makes the office inactive, since SupervisoryOffice::isActive() tests only
    // for an empty code.
    const char *code;
    const char *fullName; // null: derived from the short name
};

// Array order is directory order: at(i) and findByShortName() use positions in this array, while
// pickerShortNames() sorts a copy and leaves this order alone. A row with a null full name gets
// one from fullNameByRule(); the rows that give one carry wording the rule would not produce.
const OfficeRow kOffices[] = {
    {"ДРПН по Центральному федеральному округу", "1", nullptr},
    {"ДРПН по Дальневосточному федеральному округу", "8", nullptr},
    {"ДРПН по Приволжскому федеральному округу", "5", nullptr},
    {"ДРПН по Северо-Западному федеральному округу", "2", nullptr},
    {"ДРПН по Северо-Кавказскому федеральному округу", "4", nullptr},
    {"ДРПН по Сибирскому федеральному округу", "7", nullptr},
    {"ДРПН по Уральскому федеральному округу", "6", nullptr},
    {"ДРПН по Южному федеральному округу", "3", nullptr},
    {"УРПН по Алтайскому краю и Республике Алтай", "701", nullptr},
    {"УРПН по Амурской области", "801", nullptr},
    {"УРПН по Архангельской области", "201", nullptr},
    {"УРПН по Астраханской области", "301", nullptr},
    {"УРПН по Белгородской области", "101", nullptr},
    {"УРПН по Брянской области", "102", nullptr},
    {"УРПН по Владимирской области", "103", nullptr},
    {"УРПН по Волгоградской области", "302", nullptr},
    {"УРПН по Вологодской области", "202", nullptr},
    {"УРПН по Воронежской области", "104", nullptr},
    {"УРПН по г. Санкт-Петербургу", "", nullptr},
    {"УРПН по Еврейской автономной области", "803", nullptr},
    {"УРПН по Забайкальскому краю", "708", nullptr},
    {"УРПН по Ивановской области", "105", nullptr},
    {"УРПН по Иркутской области", "704", nullptr},
    {"УРПН по Кабардино-Балкарской Республике", "404", nullptr},
    {"УРПН по Калининградской области", "204", nullptr},
    {"УРПН по Калужской области", "106", nullptr},
    {"УРПН по Камчатскому краю", "804", nullptr},
    {"УРПН по Карачаево-Черкесской Республике", "405", nullptr},
    {"УРПН по Кемеровской области", "705", nullptr},
    {"УРПН по Кировской области", "502", nullptr},
    {"УРПН по Костромской области", "107", nullptr},
    {"УРПН по Краснодарскому краю и республике Адыгея", "303", nullptr},
    {"УРПН по Красноярскому краю", "703", nullptr},
    {"УРПН по Курганской области", "601",
     "Управление Федеральной службы по надзору в сфере природопользования (Росприроднадзора) по Курганской области"},
    {"УРПН по Курской области", "108", nullptr},
    {"УРПН по Ленинградской области", "", nullptr},
    {"УРПН по Липецкой области", "109", nullptr},
    {"УРПН по Магаданской области", "805", nullptr},
    {"УРПН по Мурманской области", "206", nullptr},
    {"УРПН по Ненецкому АО", "207",
     "Управление Федеральной службы по надзору в сфере природопользования по Ненецкому автономному округу"},
    {"УРПН по Новгородской области", "208", nullptr},
    {"УРПН по Новосибирской области", "", nullptr},
    {"УРПН по Омской области", "706", nullptr},
    {"УРПН по Оренбургской области", "503", nullptr},
    {"УРПН по Орловской области", "117", nullptr},
    {"УРПН по Пензенской области", "504", nullptr},
    {"УРПН по Пермскому краю", "505",
     "Управление Федеральной службы по надзору в сфере природопользования по Пермской области"},
    {"УРПН по Приморскому краю", "802", nullptr},
    {"УРПН по Псковской области", "209", nullptr},
    {"УРПН по Республике Адыгея", "", nullptr},
    {"УРПН по Республике Алтай", "", nullptr},
    {"УРПН по Республике Башкортостан", "501", nullptr},
    {"УРПН по Республике Бурятия", "702", nullptr},
    {"УРПН по Республике Дагестан", "402", nullptr},
    {"УРПН по Республике Ингушетия", "403", nullptr},
    {"УРПН по Республике Калмыкия", "304", nullptr},
    {"УРПН по Республике Карелия", "205", nullptr},
    {"УРПН по Республике Коми", "203", nullptr},
    {"УРПН по Республике Марий Эл", "512", nullptr},
    {"УРПН по Республике Мордовия", "513", nullptr},
    {"УРПН по Республике Саха (Якутия)", "806", nullptr},
    {"УРПН по Республике Северная Осетия-Алания", "406", nullptr},
    {"УРПН по Республике Татарстан", "508", nullptr},
    {"УРПН по Республике Тыва", "709", nullptr},
    {"УРПН по Республике Хакасия", "710", nullptr},
    {"УРПН по Ростовской области", "", nullptr},
    {"УРПН по Рязанской области", "111", nullptr},
    {"УРПН по Самарской области", "506", nullptr},
    {"УРПН по Саратовской области", "507", nullptr},
    {"УРПН по Сахалинской области", "807", nullptr},
    {"УРПН по Свердловской области", "",
     "Управление Федеральной службы по надзору в сфере природопользования (Росприроднадзора) по Свердловской области"},
    {"УРПН по Смоленской области", "112", nullptr},
    {"УРПН по Ставропольскому краю", "401", nullptr},
    {"УРПН по Таймырскому (Долгано-Ненецкому) автономному округу", "", nullptr},
    {"УРПН по Тамбовской области", "113", nullptr},
    {"УРПН по Тверской области", "114", nullptr},
    {"УРПН по Томской области", "707", nullptr},
    {"УРПН по Тульской области", "115", nullptr},
    {"УРПН по Тюменской области", "602",
     "Управление Федеральной службы по надзору в сфере природопользования (Росприроднадзора) по Тюменской области"},
    {"УРПН по Удмуртской Республике", "509", nullptr},
    {"УРПН по Ульяновской области", "510", nullptr},
    {"УРПН по Усть-Ордынскому Бурятскому автономному округу", "", nullptr},
    {"УРПН по Хабаровскому краю", "", nullptr},
    {"УРПН по Ханты-Мансийскому автономному округу - Югре", "603",
     "Управление Федеральной службы по надзору в сфере природопользования (Росприроднадзора) по Ханты-Мансийскому автономному округу - Югре"},
    {"УРПН по Челябинской области", "604",
     "Управление Федеральной службы по надзору в сфере природопользования (Росприроднадзора) по Челябинской области"},
    {"УРПН по Чеченской Республике", "407", nullptr},
    {"УРПН по Чувашской Республике", "511", nullptr},
    {"УРПН по Чукотскому автономному округу", "808", nullptr},
    {"УРПН по Эвенкийскому автономному округу", "", nullptr},
    {"УРПН по Ямало-Ненецкому автономному округу", "605",
     "Управление Федеральной службы по надзору в сфере природопользования (Росприроднадзора) по Ямало-Ненецкому автономному округу"},
    {"УРПН по Ярославской области", "116", nullptr},
    {"ФС по надзору в сфере природопользования", "0",
     "Федеральная служба по надзору в сфере природопользования"},
};
// Adding or removing a row without updating kEntryCount stops the build, so count() and the
// header's constant agree.
static_assert(std::size(kOffices) == SupervisoryOfficeDirectory::kEntryCount);

// Replaces a leading "УРПН по " or "ДРПН по " with the matching long wording and keeps the rest.
// For "УРПН по Амурской области", the eight-character prefix is cut and "Амурской области" is
// appended to the first wording. A name with neither prefix comes back unchanged.
QString fullNameByRule(const QString &shortName)
{
    // Static, so the prefixes are built once; their size() is the number of characters cut from
    // the front.
    static const QString regional = QStringLiteral("УРПН по ");
    static const QString district = QStringLiteral("ДРПН по ");
    if (shortName.startsWith(regional))
        return QStringLiteral("Управление Федеральной службы по надзору в сфере природопользования по ")
            + shortName.mid(regional.size());
    if (shortName.startsWith(district))
        return QStringLiteral("Департамент Федеральной службы по надзору в сфере природопользования по ")
            + shortName.mid(district.size());
    return shortName;
}

} // namespace

// Fills the directory once, in table order; nothing later adds, removes or changes entries.
SupervisoryOfficeDirectory::SupervisoryOfficeDirectory()
{
    m_entries.reserve(std::size(kOffices));
    for (const OfficeRow &row : kOffices) {
        SupervisoryOffice office;
        office.shortName = QString::fromUtf8(row.shortName);
        office.code = QString::fromUtf8(row.code);
        // A null fullName means the rule-derived name; a given one is used verbatim.
        office.fullName = row.fullName ? QString::fromUtf8(row.fullName) : fullNameByRule(office.shortName);
        m_entries.push_back(office);
    }
}

// Linear scan in directory order, so with duplicate short names the earliest entry wins.
int SupervisoryOfficeDirectory::findByShortName(const QString &shortName) const
{
    // An empty key returns -1 at once, so isActiveName() treats it as an unknown name.
    if (shortName.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (m_entries[std::size_t(i)].shortName == shortName)
            return i;
    }
    return -1;
}

QStringList SupervisoryOfficeDirectory::pickerShortNames() const
{
    QStringList names;
    names.reserve(count());
    for (const SupervisoryOffice &office : m_entries)
        names.append(office.shortName);
    // stable_sort keeps directory order among names equal ignoring case. QString::compare with
    // Qt::CaseInsensitive folds case and compares Unicode values rather than using the locale, so
    // this is code-point order, not a dictionary collation.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// An unknown or empty name yields -1, which the `index < 0` branch reports as acting. Only a name
// matching an entry with an empty code gives false: "УРПН по г. Санкт-Петербургу" has an empty
// code, so it gives false.
bool SupervisoryOfficeDirectory::isActiveName(const QString &shortName) const
{
    const int index = findByShortName(shortName);
    return index < 0 || isActive(index);
}

// Splits search into words with searchWords(), then asks containsAllWords() whether the short name
// holds each one; case and "ё"/"е" handling live in those helpers.
bool SupervisoryOfficeDirectory::pickerMatches(const QString &shortName, const QString &search)
{
    return containsAllWords(shortName, searchWords(search));
}

// Ignores case, unlike findByShortName(), so text stored with other capitalisation still finds its
// item. The first match wins, and -1 means nothing to preselect.
int SupervisoryOfficeDirectory::pickerIndexOf(const QStringList &names, const QString &text)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace norva
