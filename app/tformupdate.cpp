/*
 * Runs a catalogue update. The user picks up to three source files. A worker thread builds a new
 * service database and compares its FKKO names with the current ones. The window then shows a
 * summary and asks whether to install. Installing renames the built file to a pending name and
 * records the new version in updates.ini; the live file is not replaced here. m_worker is non-null
 * while a build runs, and the worker reads the window's m_cancel through its progress callback.
 */
#include "app/tformupdate.h"

#include "common/messages.h"
#include "store/catalogbuild/servicebuilder.h"
#include "store/database.h"
#include "store/dberror.h"
#include "store/tdm.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

namespace norva {

/// What the worker hands back to the window.
struct TFormUpdate::Outcome
{
    // Set only when the builder threw BuildCancelled. False here together with an empty error
    // means the build and the comparison both succeeded.
    bool cancelled = false;
    QString error;
    CatalogStatus status;
    FkkoChanges changes;
    // FKKO names of the new build, plus the old names of removed codes, so the summary can still
    // name them.
    QHash<QString, QString> newNames;
};

namespace {

QString uniqueName(const char *what)
{
    // A process-wide counter gives each connection a distinct name, for example update-current-1,
    // then update-next-2.
    static std::atomic<int> counter{0};
    return QStringLiteral("update-%1-%2").arg(QLatin1String(what)).arg(++counter);
}

// Lists one code and its name per line, up to limit lines. For example, 53 codes with the default
// limit of 50 give 50 lines plus «… и еще 3».
QString listed(const QStringList &codes, const QHash<QString, QString> &names, int limit = 50)
{
    QStringList lines;
    for (int i = 0; i < codes.size() && i < limit; ++i)
        lines << QStringLiteral("  %1  %2").arg(codes.at(i), names.value(codes.at(i)));
    if (codes.size() > limit)
        lines << QStringLiteral("  … и еще %1").arg(codes.size() - limit);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TFormUpdate::TFormUpdate(TDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Обновление"));
    setModal(true);
    // The default file chooser is the system open dialog, started with no directory.
    m_askFile = [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };

    versionLabel = new QLabel(this);
    countsLabel = new QLabel(this);
    fkkoFile = new QLineEdit(this);
    okatoFile = new QLineEdit(this);
    okoguFile = new QLineEdit(this);
    gauge = new QProgressBar(this);
    gauge->setRange(0, 100);
    gauge->setFormat(QStringLiteral("%p%"));
    gauge->setValue(0);
    summary = new QPlainTextEdit(this);
    summary->setReadOnly(true);
    updateButton = new QPushButton(QStringLiteral("Обновить"), this);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);

    auto *files = new QGridLayout;
    // Each row gets a label, an edit whose empty state reads «без изменений», and a choose button.
    // A chosen path is shown with native separators, and a cancelled chooser's empty result leaves
    // the edit unchanged.
    auto addFile = [&](int row, const QString &label, QLineEdit *edit, const QString &filter) {
        files->addWidget(new QLabel(label, this), row, 0);
        edit->setPlaceholderText(QStringLiteral("без изменений"));
        files->addWidget(edit, row, 1);
        auto *choose = new QPushButton(QStringLiteral("Выбрать..."), this);
        files->addWidget(choose, row, 2);
        connect(choose, &QPushButton::clicked, this, [this, edit, label, filter] {
            const QString path = m_askFile(this, label, filter);
            if (!path.isEmpty())
                edit->setText(QDir::toNativeSeparators(path));
        });
    };
    addFile(0, QStringLiteral("Перечень ФККО (CSV или XLSX):"), fkkoFile,
            QStringLiteral("Перечень ФККО (*.csv *.xlsx *.txt);;Все файлы (*)"));
    addFile(1, QStringLiteral("ОКАТО Росстата (CSV):"), okatoFile,
            QStringLiteral("ОКАТО (*.csv *.txt);;Все файлы (*)"));
    addFile(2, QStringLiteral("ОКОГУ (TSV):"), okoguFile, QStringLiteral("ОКОГУ (*.tsv *.txt);;Все файлы (*)"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(updateButton);
    buttons->addWidget(cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(versionLabel);
    layout->addWidget(countsLabel);
    layout->addLayout(files);
    layout->addWidget(gauge);
    layout->addWidget(summary, 1);
    layout->addLayout(buttons);
    resize(720, 480);

    connect(updateButton, &QPushButton::clicked, this, [this] { startUpdate(); });
    connect(cancelButton, &QPushButton::clicked, this, &TFormUpdate::reject);
}

TFormUpdate::~TFormUpdate()
{
    // The worker holds a pointer to m_cancel, so the destructor sets it and waits for the thread
    // before the member goes away.
    if (m_worker) {
        m_cancel = true;
        m_worker->wait();
    }
}

// The edition is the fourth dot-separated part of the current version, counted only when the
// version names a valid date. A new FKKO on a different day starts a fresh version for today.
// Otherwise the date is kept and the edition rises by one: a dated version with edition 2 gives
// the same date with edition 3, and an undated version gives today with edition 1.
QString TFormUpdate::nextVersion(const QString &current, bool newFkko, const QDate &today)
{
    const QDate date = catalogstatus::fkkoDateOfVersion(current);
    const int edition = date.isValid() ? current.section(QLatin1Char('.'), 3, 3).toInt() : 0;
    if (newFkko && date != today)
        return ServiceBuilder::versionForDate(today);
    const QDate kept = date.isValid() ? date : today;
    return QStringLiteral("%1.%2.%3.%4").arg(kept.year()).arg(kept.month()).arg(kept.day()).arg(edition + 1);
}

void TFormUpdate::showStatus()
{
    try {
        // On a read error the status is reset to empty, so the summary's old counts are then zero.
        m_status = catalogstatus::read(m_dm.ConnectionService);
    } catch (const DbError &e) {
        m_status = CatalogStatus();
        versionLabel->setText(QStringLiteral("Не удалось прочитать справочники: %1").arg(e.message()));
        countsLabel->clear();
        return;
    }
    versionLabel->setText(QStringLiteral("Версия справочников: %1; перечень ФККО от %2")
                              .arg(m_status.sprVersion,
                                   m_status.fkkoDate.isValid() ? m_status.fkkoDate.toString(QStringLiteral("dd.MM.yyyy"))
                                                               : QStringLiteral("—")));
    countsLabel->setText(QStringLiteral("Записей: ФККО — %1, ОКАТО — %2, ОКОГУ — %3")
                             .arg(m_status.fkko)
                             .arg(m_status.okato)
                             .arg(m_status.okogu));
}

QString TFormUpdate::preparedPath() const
{
    // The build goes to the service file's name plus ".update" in the application directory, apart
    // from the base that is read through readOnlyFilePath.
    return QDir(m_dm.appDir()).absoluteFilePath(TDM::kServiceFile + QStringLiteral(".update"));
}

void TFormUpdate::setBusy(bool busy)
{
    updateButton->setEnabled(!busy);
    fkkoFile->setEnabled(!busy);
    okatoFile->setEnabled(!busy);
    okoguFile->setEnabled(!busy);
}

bool TFormUpdate::startUpdate()
{
    // Only one build at a time; a click while one runs returns false.
    if (m_worker)
        return false;
    const QString fkko = QDir::fromNativeSeparators(fkkoFile->text().trimmed());
    const QString okato = QDir::fromNativeSeparators(okatoFile->text().trimmed());
    const QString okogu = QDir::fromNativeSeparators(okoguFile->text().trimmed());
    if (fkko.isEmpty() && okato.isEmpty() && okogu.isEmpty()) {
        showWarning(QStringLiteral("Выберите файл хотя бы одного справочника."), this);
        return false;
    }
    // The status is re-read so that the version numbering and the old counts in the summary match
    // the catalogue as it is now.
    showStatus();
    const QString base = m_dm.readOnlyFilePath(TDM::kServiceFile);
    const QString output = preparedPath();
    const QString version = nextVersion(m_status.sprVersion, !fkko.isEmpty(), QDate::currentDate());
    // Everything the worker needs is copied into locals first. The lambda reaches the window only
    // through cancel and the guarded self pointer.
    const QString script = m_scriptPath;

    m_cancel = false;
    gauge->setValue(0);
    summary->setPlainText(QStringLiteral("Идет сборка справочников..."));
    setBusy(true);
    auto outcome = std::make_shared<Outcome>();
    QPointer<TFormUpdate> self(this);
    m_worker = QThread::create([=, cancel = &m_cancel] {
        ServiceBuilder builder(script, QString());
        builder.setBaseDatabase(base);
        if (!fkko.isEmpty())
            builder.setFkkoRegister(fkko);
        if (!okato.isEmpty())
            builder.setRosstatOkato(okato);
        if (!okogu.isEmpty())
            builder.setOkoguFile(okogu);
        builder.setSprVersion(version);
        // shown keeps the last percent reported, so the window gets one queued update per change
        // rather than one per callback.
        int shown = -1;
        builder.setProgress([&](int percent) {
            if (percent != shown) {
                shown = percent;
                // The gauge is set on the window's thread through a queued call; the QPointer
                // check drops the call if the window is already gone.
                QMetaObject::invokeMethod(
                    self, [self, percent] { if (self) self->gauge->setValue(percent); }, Qt::QueuedConnection);
            }
            // The callback's return value says whether to go on: false once m_cancel is set.
            return !cancel->load();
        });
        try {
            builder.build(output);
            // Old names come from the current base and new names from the built file, each through
            // a connection of its own.
            Database current(uniqueName("current"));
            current.open(base);
            const QHash<QString, QString> oldNames = catalogstatus::fkkoNames(current);
            current.close();
            Database next(uniqueName("next"));
            next.open(output);
            outcome->status = catalogstatus::read(next);
            outcome->newNames = catalogstatus::fkkoNames(next);
            next.close();
            outcome->changes = catalogstatus::compare(oldNames, outcome->newNames);
            // Removed codes appear only among the old names, so their names are copied in to be
            // listed.
            for (const QString &code : outcome->changes.removed)
                outcome->newNames.insert(code, oldNames.value(code));
        } catch (const BuildCancelled &) {
            outcome->cancelled = true;
        } catch (const CatalogError &e) {
            outcome->error = e.message();
        } catch (const DbError &e) {
            outcome->error = e.message();
        }
        // A failed or cancelled build leaves no partial file behind.
        if (!outcome->error.isEmpty() || outcome->cancelled)
            QFile::remove(output);
    });
    connect(m_worker, &QThread::finished, this, [this, outcome] {
        // The thread is deleted later because this runs from its own finished signal. Clearing
        // m_worker lets startUpdate, reject and close work again.
        m_worker->deleteLater();
        m_worker = nullptr;
        buildDone(outcome);
    });
    m_worker->start();
    return true;
}

void TFormUpdate::buildDone(const std::shared_ptr<Outcome> &outcome)
{
    setBusy(false);
    const QString output = preparedPath();
    // m_cancel is checked too, so a cancel that arrives after the builder has finished still
    // discards a complete build.
    if (outcome->cancelled || m_cancel) {
        QFile::remove(output);
        gauge->setValue(0);
        summary->setPlainText(QStringLiteral("Обновление прервано. Справочники остались прежними."));
        emit finished();
        return;
    }
    if (!outcome->error.isEmpty()) {
        gauge->setValue(0);
        summary->setPlainText(QStringLiteral("Справочники не обновлены.\n") + outcome->error);
        showError(QStringLiteral("Справочники не обновлены.\n%1").arg(outcome->error), this);
        emit finished();
        return;
    }

    QStringList stillUsed;
    try {
        // A code in use is reported when the new catalogue lacks it. The removed check also
        // catches codes whose old name was copied into newNames above.
        for (const QString &code : catalogstatus::fkkoCodesInUse(m_dm.ConnectionData))
            if (!outcome->newNames.contains(code) || outcome->changes.removed.contains(code))
                stillUsed << code;
    } catch (const DbError &) {
        // Without the work database the summary names no codes in use.
    }

    const FkkoChanges &c = outcome->changes;
    QStringList text;
    text << QStringLiteral("Новая версия справочников: %1").arg(outcome->status.sprVersion);
    text << QStringLiteral("ФККО: добавлено кодов — %1, исключено — %2, изменено наименований — %3")
                .arg(c.added.size())
                .arg(c.removed.size())
                .arg(c.renamed.size());
    text << QStringLiteral("ОКАТО: записей было %1, станет %2").arg(m_status.okato).arg(outcome->status.okato);
    text << QStringLiteral("ОКОГУ: записей было %1, станет %2").arg(m_status.okogu).arg(outcome->status.okogu);
    if (!c.added.isEmpty())
        text << QStringLiteral("\nДобавлены коды ФККО:\n") + listed(c.added, outcome->newNames);
    if (!c.removed.isEmpty())
        text << QStringLiteral("\nИсключены коды ФККО:\n") + listed(c.removed, outcome->newNames);
    if (!c.renamed.isEmpty())
        text << QStringLiteral("\nИзменены наименования:\n") + listed(c.renamed, outcome->newNames);
    if (!stillUsed.isEmpty())
        text << QStringLiteral("\nКоды, которые есть в ваших таблицах или собственных отходах, но которых нет в "
                               "новом ФККО (в ваших данных они останутся без изменений):\n")
                    + listed(stillUsed, outcome->newNames, 1000);
    summary->setPlainText(text.join(QLatin1Char('\n')));
    gauge->setValue(100);

    if (!confirm(QStringLiteral("Установить новые справочники (версия %1)?").arg(outcome->status.sprVersion), this)) {
        QFile::remove(output);
        summary->appendPlainText(QStringLiteral("\nСправочники остались прежними."));
        emit finished();
        return;
    }
    const QString pending = QDir(m_dm.appDir()).absoluteFilePath(TDM::kServiceFile + QStringLiteral(".new"));
    // Any earlier pending file is removed first, because QFile::rename does not overwrite an
    // existing file.
    QFile::remove(pending);
    if (!QFile::rename(output, pending)) {
        QFile::remove(output);
        showError(QStringLiteral("Не удалось записать файл «%1».").arg(QDir::toNativeSeparators(pending)), this);
        emit finished();
        return;
    }
    {
        // The scope closes the QSettings object at once, which writes the version to updates.ini.
        QSettings ini(QDir(m_dm.appDir()).absoluteFilePath(QStringLiteral("updates.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("2TP_Service/Version"), outcome->status.sprVersion);
    }
    summary->appendPlainText(QStringLiteral("\nНовые справочники будут установлены при следующем запуске программы."));
    // finished is emitted before the restart question, as on every other path that ends a build.
    emit finished();
    if (askYesNo(QStringLiteral("Новые справочники будут установлены при следующем запуске программы. "
                                "Перезапустить программу сейчас?"),
                 this))
        emit restartRequested();
}

void TFormUpdate::reject()
{
    // While a build runs, a cancel only asks the worker to stop. The dialog stays open, and a
    // later cancel closes it once the build has ended.
    if (m_worker) {
        m_cancel = true;
        summary->setPlainText(QStringLiteral("Сборка прерывается..."));
        return;
    }
    QDialog::reject();
}

void TFormUpdate::closeEvent(QCloseEvent *event)
{
    // Closing the window is refused the same way while a build runs.
    if (m_worker) {
        m_cancel = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace norva
