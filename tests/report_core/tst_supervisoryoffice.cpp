/*
 * Checks the supervisory office directory: its size and order, that short names are unique, and
 * which positions are inactive; exact lookup by short name, with each entry's code and active
 * flag; the full names, including the six entries that carry the agency name; and the picker list,
 * which is sorted case-insensitively and preselected case-insensitively. Every slot reads the one
 * directory built with the test object. Positions in the expected lists are 1-based, while the
 * directory's indexes are 0-based.
 */
#include "report/core/supervisoryoffice.h"

#include <QtTest>

#include <set>

using namespace norva;

namespace {
// The common start of a regional office's full name, without the agency name.
const QString kRegionalPrefix = QStringLiteral("Управление Федеральной службы по надзору в сфере природопользования по ");
}

class TestSupervisoryOffice : public QObject
{
    Q_OBJECT

private slots:
    void directoryShape();
    void lookup_data();
    void lookup();
    void lookupIsExact_data();
    void lookupIsExact();
    void fullNames();
    void pickerOrder();
    void pickerPreselection();

private:
    // One directory, built with the test object and read by every slot.
    SupervisoryOfficeDirectory m_dir;
};

void TestSupervisoryOffice::directoryShape()
{
    // 92 entries, with the district departments first and the federal service last.
    QCOMPARE(m_dir.count(), 92);
    QCOMPARE(m_dir.at(0).shortName, QStringLiteral("ДРПН по Центральному федеральному округу"));
    QCOMPARE(m_dir.at(91).shortName, QStringLiteral("ФС по надзору в сфере природопользования"));

    std::set<QString> shortNames;
    QList<int> inactive;
    for (int i = 0; i < m_dir.count(); ++i) {
        // insert().second is false for a repeated short name, which fails the check.
        QVERIFY(shortNames.insert(m_dir.at(i).shortName).second);
        if (!m_dir.isActive(i))
            inactive.append(i + 1);
    }
    // The inactive positions, 1-based.
    QCOMPARE(inactive, (QList<int>{19, 36, 42, 50, 51, 66, 71, 74, 82, 83, 89}));
}

void TestSupervisoryOffice::lookup_data()
{
    QTest::addColumn<QString>("shortName");
    // The position is 1-based; lookup() subtracts one to get the index.
    QTest::addColumn<int>("number"); // 1-based directory position
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("active");

    QTest::newRow("Вологодской") << "УРПН по Вологодской области" << 17 << "202" << true;
    QTest::newRow("Воронежской") << "УРПН по Воронежской области" << 18 << "104" << true;
    QTest::newRow("federal service") << "ФС по надзору в сфере природопользования" << 92 << "0" << true;
    // An inactive entry has an empty code.
    QTest::newRow("Ростовской inactive") << "УРПН по Ростовской области" << 66 << "" << false;
    QTest::newRow("district") << "ДРПН по Южному федеральному округу" << 8 << "3" << true;
}

void TestSupervisoryOffice::lookup()
{
    QFETCH(QString, shortName);
    QFETCH(int, number);
    QFETCH(QString, code);
    QFETCH(bool, active);

    // Exact short names give the 0-based index.
    const int index = m_dir.findByShortName(shortName);
    QCOMPARE(index, number - 1);
    QCOMPARE(m_dir.at(index).code, code);
    QCOMPARE(m_dir.isActive(index), active);
}

void TestSupervisoryOffice::lookupIsExact_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("lower case") << "урпн по амурской области";
    // No case folding and no trimming: each of these texts gives -1.
    QTest::newRow("trailing blank") << "УРПН по Амурской области ";
    QTest::newRow("unknown") << "УРПН по Луне";
}

void TestSupervisoryOffice::lookupIsExact()
{
    QFETCH(QString, text);
    QCOMPARE(m_dir.findByShortName(text), -1);
}

void TestSupervisoryOffice::fullNames()
{
    // Assumes the short name exists, since the result of findByShortName goes straight into at().
    const auto fullName = [this](const char *shortName) {
        return m_dir.at(m_dir.findByShortName(QString::fromUtf8(shortName))).fullName;
    };
    QCOMPARE(fullName("УРПН по Хабаровскому краю"), kRegionalPrefix + QStringLiteral("Хабаровскому краю"));
    QCOMPARE(fullName("ДРПН по Уральскому федеральному округу"),
             QStringLiteral("Департамент Федеральной службы по надзору в сфере природопользования по "
                            "Уральскому федеральному округу"));
    // The full name is not built from the short name: this short name says krai, but the full name
    // says oblast.
    QCOMPARE(fullName("УРПН по Пермскому краю"), kRegionalPrefix + QStringLiteral("Пермской области"));
    // The short name abbreviates the okrug, while the full name spells it out.
    QCOMPARE(fullName("УРПН по Ненецкому АО"), kRegionalPrefix + QStringLiteral("Ненецкому автономному округу"));
    QCOMPARE(fullName("ФС по надзору в сфере природопользования"),
             QStringLiteral("Федеральная служба по надзору в сфере природопользования"));

    // The "(Росприроднадзора)" exceptions are exactly these six entries.
    QList<int> withAgencyName;
    for (int i = 0; i < m_dir.count(); ++i) {
        if (m_dir.at(i).fullName.contains(QStringLiteral("(Росприроднадзора)")))
            withAgencyName.append(i + 1);
    }
    // Positions are 1-based, matching directoryShape.
    QCOMPARE(withAgencyName, (QList<int>{34, 71, 79, 84, 85, 90}));
    QCOMPARE(fullName("УРПН по Курганской области"),
             QStringLiteral("Управление Федеральной службы по надзору в сфере природопользования "
                            "(Росприроднадзора) по Курганской области"));
}

void TestSupervisoryOffice::pickerOrder()
{
    const QStringList names = m_dir.pickerShortNames();
    QCOMPARE(names.size(), 92);
    // Strictly ascending when case is ignored, which also rules out two names that differ only in
    // case.
    for (int i = 1; i < names.size(); ++i)
        QVERIFY2(names.at(i - 1).compare(names.at(i), Qt::CaseInsensitive) < 0, qPrintable(names.at(i)));

    // Lower-case "г." sorts among the names in "Г".
    const int spb = names.indexOf(QStringLiteral("УРПН по г. Санкт-Петербургу"));
    // "г. Санкт-Петербургу" sorts as if it began with "Г", so it falls between the names beginning
    // with В and Е.
    QCOMPARE(names.at(spb - 1), QStringLiteral("УРПН по Воронежской области"));
    QCOMPARE(names.at(spb + 1), QStringLiteral("УРПН по Еврейской автономной области"));
    QCOMPARE(names.first(), QStringLiteral("ДРПН по Дальневосточному федеральному округу"));
    QCOMPARE(names.last(), QStringLiteral("ФС по надзору в сфере природопользования"));
}

void TestSupervisoryOffice::pickerPreselection()
{
    const QStringList names = m_dir.pickerShortNames();
    // Unlike findByShortName, pickerIndexOf matches regardless of case.
    const int amur = SupervisoryOfficeDirectory::pickerIndexOf(names, QStringLiteral("урпн по амурской области"));
    QVERIFY(amur >= 0);
    QCOMPARE(names.at(amur), QStringLiteral("УРПН по Амурской области"));
    // An empty or unknown text gives -1.
    QCOMPARE(SupervisoryOfficeDirectory::pickerIndexOf(names, QString()), -1);
    QCOMPARE(SupervisoryOfficeDirectory::pickerIndexOf(names, QStringLiteral("УРПН по Луне")), -1);
}

QTEST_GUILESS_MAIN(TestSupervisoryOffice)
#include "tst_supervisoryoffice.moc"
