#pragma once

// Temporary data folders for the report commands without windows: an
// organisation with complete requisites per call, years and annual rows, and
// runs of the command line over them.
#include "report/batch/reportbatch.h"
#include "store/opener.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/workrows.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QXmlStreamReader>

namespace norva::test {

/// What a run of the command line printed and returned.
struct BatchRun
{
    int status = -1;
    QString out;
    QString err;
};

/// Opens the databases as the program does at start-up; the cause on failure.
inline QString openAsAtStartUp(TDM &dm)
{
    dm.log.setEnabled(false);
    const OpenResult r = BaseOpener(dm).open();
    if (r.status == OpenResult::Status::Ok)
        return QString();
    return QStringLiteral("не открыта: ") + (r.cause.isEmpty() ? r.failedPath : r.cause);
}

/// Runs the command line on \a args (without the program's name).
inline BatchRun runBatch(const QStringList &args)
{
    BatchRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = runReportCommand(args, out, err, openAsAtStartUp);
    return run;
}

struct BatchWorld
{
    DbFixture files;

    explicit BatchWorld(bool withService = true)
    {
        files.createWork();
        if (withService)
            files.createService();
    }

    QString dir() const { return files.dir.path(); }
    QString path(const QString &relative) const { return QDir(dir()).absoluteFilePath(relative); }

    void update(const QString &table, const QString &key, int id, const QVariantMap &values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            files.run(TDM::kWorkFile, QStringLiteral("update %1 set %2=? where \"%3\"=?").arg(table, it.key(), key),
                      {it.value(), id});
    }

    /// An organisation with complete requisites, changed by \a values.
    int addOrg(const QString &inn, const QString &kpp, const QVariantMap &values = {})
    {
        const int org = insertOrg(files, QStringLiteral("ООО Альфа"));
        QVariantMap o{{QStringLiteral("SNAME"), QStringLiteral("Альфа")},
                      {QStringLiteral("INN"), inn},
                      {QStringLiteral("KPP"), kpp},
                      {QStringLiteral("OKATO"), QStringLiteral("19401000000")},
                      {QStringLiteral("ADDJ_INDEX"), 160000},
                      {QStringLiteral("ADDRESS"), QStringLiteral("г. Вологда")},
                      {QStringLiteral("ADDJ_STREET"), QStringLiteral("ул. Мира, д. 1")}};
        o.insert(values);
        update(QStringLiteral("Organizations"), QStringLiteral("_ID_ORG"), org, o);
        return org;
    }

    /// A year with complete requisites, changed by \a values.
    int addYear(int org, int year, const QVariantMap &values = {})
    {
        const int id = insertYear(files, org, year);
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
        y.insert(values);
        update(QStringLiteral("Years"), QStringLiteral("_ID_YEAR"), id, y);
        return id;
    }

    /// An annual row of \a org and \a yearId.
    void addRow(int org, int yearId, const QVariantMap &values)
    {
        QStringList columns{QStringLiteral("ID_ORG"), QStringLiteral("ID_YEAR")};
        QVariantList params{org, yearId};
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            columns << it.key();
            params << it.value();
        }
        const QString marks = QStringList(QList<QString>(columns.size(), QStringLiteral("?"))).join(QLatin1Char(','));
        files.run(TDM::kWorkFile,
                  QStringLiteral("insert into \"2TP\" (%1) values (%2)").arg(columns.join(QLatin1Char(',')), marks),
                  params);
    }

    int count(const QString &table)
    {
        return files.scalar(TDM::kWorkFile, QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }

    QVariant value(const QString &sql, const QVariantList &params = {})
    {
        return files.scalar(TDM::kWorkFile, sql, params);
    }

    BatchRun run(QStringList args)
    {
        args.insert(2, QStringLiteral("--data"));
        args.insert(3, dir());
        return runBatch(args);
    }
};

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The files below \a folder, relative to it, sorted.
inline QStringList filesBelow(const QString &folder)
{
    QStringList found;
    const QDir base(folder);
    QList<QString> todo{folder};
    while (!todo.isEmpty()) {
        const QDir d(todo.takeFirst());
        for (const QFileInfo &fi : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (fi.isDir())
                todo << fi.absoluteFilePath();
            else
                found << base.relativeFilePath(fi.absoluteFilePath());
        }
    }
    found.sort();
    return found;
}

/// The texts of every element \a name in document order (with its children's texts).
inline QStringList elementTexts(const QByteArray &xml, const QString &name)
{
    QStringList texts;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == name)
            texts << r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return texts;
}

/// Every fact of a packet as one line of its children's "name=text".
inline QStringList factLines(const QByteArray &xml)
{
    QStringList lines;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("RPT_2TP_WASTE_FACT")) {
            QStringList parts;
            while (r.readNextStartElement())
                parts << r.name().toString() + QLatin1Char('=') + r.readElementText();
            lines << parts.join(QLatin1Char(';'));
        }
    }
    return lines;
}

} // namespace norva::test
