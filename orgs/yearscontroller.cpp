/*
 * Drives the reporting-year page: the current organisation's years list, the read-only YearPanel,
 * and the add, choose, delete and edit commands. The shared model m_dm.DataSetOrgYears is reopened
 * for m_ctx.orgId and positioned on m_yearKey, the key the main window treats as current.
 * setCurrentYear() then sets m_ctx.yearId and yearText, enables buttons by row count, fills the
 * panel and emits yearChanged(). The year dialogs arrive later through setYearDialogs(). Each
 * change goes through YearRepository and ends with setCurrentYear().
 */
#include "orgs/yearscontroller.h"

#include "common/contextchecks.h"
#include "common/messages.h"
#include "orgs/burialfields.h"
#include "orgs/refreshkey.h"
#include "orgs/tformaddyear.h"
#include "orgs/tformchooseyear.h"
#include "orgs/tformdeleteyear.h"
#include "orgs/yearpanel.h"
#include "orgs/yearslistview.h"
#include "store/tdm.h"
#include "store/yearrepository.h"
#include "widgets/readonlylook.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace norva {

namespace {

/// Runs a function on every mouse press that reaches the watched widgets.
class PressFilter : public QObject
{
public:
    PressFilter(std::function<void()> run, QObject *parent) : QObject(parent), m_run(std::move(run)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only presses are consumed, so the watched widget never handles them; all other events
        // pass through.
        if (event->type() == QEvent::MouseButtonPress) {
            m_run();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_run;
};

/// Caption "Сообщение" with an error icon: the add-year refusals.
void refuse(const QString &text, QObject *owner)
{
    // The message is shown over \a owner, the add-year dialog in every call here.
    messenger().show({kCaptionMessage, MsgIcon::Error, MsgButtons::Ok, text, {}}, owner);
}

bool isEmptyKey(const QVariant &key)
{
    // An invalid QVariant and a valid one holding a null value both count as no key.
    return !key.isValid() || key.isNull();
}

} // namespace

YearsController::YearsController(TDM &dm, WorkContext &ctx, const YearsControls &controls, QObject *parent)
    : QObject(parent), m_dm(dm), m_ctx(ctx), m_ui(controls)
{
    buildYearPage();
    // setCurrentYear() uses m_burial without a check, so it must exist before the first call.
    m_burial = new BurialFields(m_ui.burialNumber, m_ui.burialNumberNotStandard, m_ui.burialArea,
                                m_dm.DataSetOrgYears, m_dm.ConnectionData, this);
}

YearsController::~YearsController() = default;

void YearsController::buildYearPage()
{
    // Without a year page, m_yearsList and m_yearPanel stay null; the methods below check them
    // before use.
    if (!m_ui.yearPage)
        return;
    m_sPanelYearsList = new QFrame(m_ui.yearPage);
    m_sPanelYearsList->setObjectName(QStringLiteral("sPanelYearsList"));
    auto *header = new QLabel(QStringLiteral("Год отчетности"), m_sPanelYearsList);
    header->setAlignment(Qt::AlignCenter);
    m_yearsList = new YearsListView(m_sPanelYearsList);
    m_yearsList->setObjectName(QStringLiteral("DBLookupListOrgYears"));
    m_yearsList->setYears(&m_dm.DataSetOrgYears);
    // The list is for display only; another year is chosen through the choose dialog.
    m_yearsList->setEnabled(false);
    keepContrastWhenDisabled(m_yearsList);
    auto *left = new QVBoxLayout(m_sPanelYearsList);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(header);
    left->addWidget(m_yearsList, 1);
    m_sPanelYearsList->setFixedWidth(160);

    // The list is display-only; a press anywhere on it asks for another year.
    auto *filter = new PressFilter([this] { chooseYear(); }, this);
    // Presses on the list's rows arrive at its viewport rather than the view, so both are watched
    // along with the frame and header.
    for (QObject *o : {static_cast<QObject *>(m_sPanelYearsList), static_cast<QObject *>(m_yearsList),
                       static_cast<QObject *>(m_yearsList->viewport()), static_cast<QObject *>(header)})
        o->installEventFilter(filter);

    m_ui.yearPage->installEventFilter(new RefreshKeyFilter([this] { refreshYears(); }, this));

    m_yearPanel = new YearPanel(m_ui.yearPage);
    m_yearPanel->setObjectName(QStringLiteral("YearPanel"));
    auto *page = new QHBoxLayout(m_ui.yearPage);
    page->addWidget(m_sPanelYearsList);
    page->addWidget(m_yearPanel, 1);
}

// Any dialog may be null and is then skipped. A second call with the same dialogs would connect
// their signals again.
void YearsController::setYearDialogs(TFormAddYear *add, TFormChooseYear *choose, TFormDeleteYear *remove)
{
    m_addYear = add;
    m_chooseYear = choose;
    m_deleteYear = remove;
    if (m_addYear)
        connect(m_addYear->b_applyAddYear, &QPushButton::clicked, this, &YearsController::applyAddYear);
    if (m_chooseYear)
        connect(m_chooseYear, &YearListDialog::actionRequested, this, &YearsController::applyChosenYear);
    if (m_deleteYear)
        connect(m_deleteYear, &YearListDialog::actionRequested, this, &YearsController::deleteChosenYear);
    for (YearListDialog *d : {static_cast<YearListDialog *>(m_chooseYear), static_cast<YearListDialog *>(m_deleteYear)}) {
        if (!d)
            continue;
        d->setYears(&m_dm.DataSetOrgYears);
        // "Закрыть", Esc and the close box put the cursor back on the current year.
        connect(d, &QDialog::rejected, this, [this, d] { d->DBLookupListYears->setKey(m_yearKey); });
    }
}

void YearsController::setOrgHeader(const QString &name, const QString &sname, const QString &inn, const QString &kpp)
{
    // Without a year page there is no header to fill.
    if (!m_yearPanel)
        return;
    m_yearPanel->OrgYearNameEdit->setText(name);
    m_yearPanel->OrgYearSNameEdit->setText(sname);
    m_yearPanel->OrgYearInnEdit->setText(inn);
    m_yearPanel->OrgYearKppEdit->setText(kpp);
}

// ---- Years list ----------------------------------------------------------

void YearsController::loadOrgYears()
{
    // Closing first means that with no organisation the model ends up empty.
    m_dm.DataSetOrgYears.close();
    if (!m_ctx.hasOrg())
        return;
    YearRepository(m_dm.ConnectionData).openList(m_dm.DataSetOrgYears, m_ctx.orgId);
    // A reopened list goes back to the row of the main window's key.
    m_dm.DataSetOrgYears.locate(m_yearKey);
    // Moves the view's highlight to the row the model was just located on.
    if (m_yearsList)
        m_yearsList->syncToKey();
}

void YearsController::refreshYears()
{
    // The current year stays current while it is there; the tables follow.
    setCurrentYear();
}

void YearsController::setYearKey(const QVariant &yearId)
{
    m_yearKey = yearId;
    // Without the list view the model is positioned directly; the choose dialog's list follows in
    // either case.
    if (m_yearsList)
        m_yearsList->setKey(yearId);
    else
        m_dm.DataSetOrgYears.locate(yearId);
    if (m_chooseYear)
        m_chooseYear->DBLookupListYears->setKey(yearId);
}

void YearsController::chooseLatestYear()
{
    loadOrgYears();
    KeyedListModel &years = m_dm.DataSetOrgYears;
    // With three years the rows are 0 to 2, so the last is 2. With none, last is -1 and the key
    // becomes empty.
    const int last = years.rowCount() - 1;
    years.setCurrentRow(last);
    setYearKey(last >= 0 ? years.keyAt(last) : QVariant());
    // setCurrentYear() reopens the list and lands on the key just set.
    setCurrentYear();
}

void YearsController::setCurrentYear()
{
    // With no organisation only the list is closed; buttons and panel keep their state.
    if (!m_ctx.hasOrg()) {
        m_dm.DataSetOrgYears.close();
        return;
    }
    loadOrgYears();
    KeyedListModel &years = m_dm.DataSetOrgYears;
    // The main list highlights the year it makes current (the first one when its key is empty).
    if (years.hasCurrent() && years.currentKey() != m_yearKey) {
        m_yearKey = years.currentKey();
        if (m_yearsList)
            m_yearsList->setKey(m_yearKey);
    }
    const int rows = years.rowCount();
    // Deleting needs one year. Changing needs two, since with one there is nothing to switch to;
    // e.g. one row enables delete but not change.
    m_ui.b_delYear->setEnabled(rows > 0);
    m_ui.sB_changeYear->setEnabled(rows > 1);
    // -1 stands for no current year.
    m_ctx.yearId = years.hasCurrent() ? years.currentKey().toInt() : -1;
    // The organisation's requisites can be filled before its first year.
    if (m_ui.sBB_Edit)
        m_ui.sBB_Edit->setEnabled(m_ctx.hasOrg());
    for (QToolButton *b : {m_ui.b_addWaste, m_ui.b_delWaste}) {
        if (b)
            b->setEnabled(m_ctx.hasYear());
    }
    if (!m_ctx.hasYear()) {
        // No year left: the status bar must not go on naming a deleted one.
        m_ctx.yearText.clear();
        if (m_ui.sL_currentYear)
            m_ui.sL_currentYear->clear();
        m_burial->setEnabled(false);
        m_ui.sRB_exportToExcel->setEnabled(false);
        if (m_ui.printForm)
            m_ui.printForm->setEnabled(false);
        return;
    }
    m_burial->setEnabled(true);
    // Taken from the view's highlighted entry when the view exists, otherwise from the current
    // record's YEAR column.
    m_ctx.yearText = m_yearsList ? m_yearsList->highlightedText() : textOf(years.value(QStringLiteral("YEAR")));
    m_ui.sL_currentYear->setText(m_ctx.yearText);
    showYearInfo();
    showYearOfficial();
    showYearCodes();
    // Emitted only when a year is current, after the panel shows it.
    emit yearChanged();
    // The report on paper needs a current year, and nothing more.
    m_ui.sRB_exportToExcel->setEnabled(true);
    if (m_ui.printForm)
        m_ui.printForm->setEnabled(true);
}

// ---- Year commands --------------------------------------------------------

void YearsController::addYear()
{
    if (!requireOrg(m_ctx, m_ui.window))
        return;
    if (!m_addYear)
        return;
    // Reports are made after the year they cover: propose the previous one.
    if (m_addYear->EditNameNewYear->text().isEmpty())
        m_addYear->EditNameNewYear->setText(QString::number(QDate::currentDate().year() - 1));
    // Selecting the text lets typing replace the proposal.
    m_addYear->EditNameNewYear->selectAll();
    m_addYear->exec();
}

void YearsController::applyAddYear()
{
    const int orgId = m_ctx.orgId;
    bool ok = false;
    // A failed conversion becomes -1 so the range check refuses it: "20a4" and "2051" are refused,
    // "2005" is accepted.
    int year = m_addYear->EditNameNewYear->text().toInt(&ok);
    if (!ok)
        year = -1;
    if (year < 2005 || year > 2050) {
        refuse(QStringLiteral("Указанный год выходит за границы допустимого диапазона [2005-2050]"), m_addYear);
        return;
    }
    YearRepository repository(m_dm.ConnectionData);
    // A duplicate year is refused before anything is written.
    if (repository.exists(orgId, year)) {
        refuse(QStringLiteral("Указанный год уже есть в списках для данной организации"), m_addYear);
        return;
    }
    // The checkbox state goes along with the organisation and year; the returned key identifies
    // the new row.
    const QVariant id = repository.add(orgId, year, m_addYear->sCheckCopyFromOrgData->isChecked());
    // The list is reread so the new row is there when setYearKey() locates it.
    loadOrgYears();
    setYearKey(id);
    setCurrentYear();
    emit statusText(QStringLiteral("Год добавлен"));
    // Emptied so the next addYear() proposes the default again.
    m_addYear->EditNameNewYear->clear();
    m_addYear->accept();
}

void YearsController::openYearDialog(YearListDialog *dialog)
{
    if (!requireOrgAndYear(m_ctx, m_ui.window))
        return;
    if (!dialog)
        return;
    // Others' additions and deletions since the list was read.
    loadOrgYears();
    // The dialog opens on the current year.
    dialog->DBLookupListYears->setKey(m_yearKey);
    // The action is offered only when the model ended on a row with a key.
    dialog->actionButton()->setEnabled(!isEmptyKey(m_dm.DataSetOrgYears.currentKey()));
    dialog->exec();
}

void YearsController::chooseYear()
{
    openYearDialog(m_chooseYear);
}

void YearsController::applyChosenYear()
{
    // The key highlighted in the dialog becomes the current one.
    setYearKey(m_chooseYear->DBLookupListYears->key());
    setCurrentYear();
    m_chooseYear->accept();
}

void YearsController::deleteYear()
{
    openYearDialog(m_deleteYear);
}

void YearsController::deleteChosenYear()
{
    if (!confirm(QStringLiteral("Удалить данные выбранного года?"), m_deleteYear))
        return;
    // The year highlighted in the dialog, which need not be the current one.
    const QVariant y = m_dm.DataSetOrgYears.currentKey();
    if (isEmptyKey(y))
        return;
    YearRepository(m_dm.ConnectionData).remove(y);
    // This closes the model, empties the panel, emits tablesClosed() and sets yearId to -1 before
    // the list is rebuilt.
    clearYearInfo();
    // With an empty key, setCurrentYear() adopts the first remaining year, if any.
    m_yearKey = QVariant();
    if (m_yearsList)
        m_yearsList->setKey(QVariant());
    m_deleteYear->DBLookupListYears->setKey(QVariant());
    setCurrentYear();
    emit statusText(QStringLiteral("Год удален"));
    // Disabled until openYearDialog() enables it again for a row with a key.
    m_deleteYear->sB_delete->setEnabled(false);
    m_deleteYear->accept();
}

// ---- Year requisites -----------------------------------------------------

namespace {
YearRequisites currentYearRequisites(const KeyedListModel &years)
{
    // With no current row the requisites are default-constructed, so every field is emptied.
    return years.hasCurrent() ? yearRequisitesFromRecord(years.currentRecord()) : YearRequisites{};
}
} // namespace

void YearsController::showYearInfo()
{
    if (!m_yearPanel)
        return;
    const YearRequisites r = currentYearRequisites(m_dm.DataSetOrgYears);
    m_yearPanel->OrgYearIndexEdit->setText(r.index);
    m_yearPanel->OrgYearAdrEdit->setText(r.address);
    m_yearPanel->OrgYearStreetEdit->setText(r.street);
    m_yearPanel->OrgYearTelEdit->setText(r.phone);
    m_yearPanel->OrgYearDirEdit->setText(r.director);
    m_yearPanel->OrgYearDocIdEdit->setText(r.edocId);
    m_yearPanel->OrgYearRpnEdit->setText(r.office);
}

void YearsController::showYearOfficial()
{
    if (!m_yearPanel)
        return;
    const YearRequisites r = currentYearRequisites(m_dm.DataSetOrgYears);
    m_yearPanel->EditCompilPost->setText(r.compilerPost);
    m_yearPanel->EditCompilName->setText(r.compilerName);
    m_yearPanel->EditCompilPhone->setText(r.compilerPhone);
    // An invalid date shows as empty. Day 5 of month 3 shows as "05.03." followed by the
    // four-digit year.
    m_yearPanel->sYearDocDate->setText(r.documentDate.isValid() ? r.documentDate.toString(QStringLiteral("dd.MM.yyyy"))
                                                                : QString());
}

void YearsController::showYearCodes()
{
    if (!m_yearPanel)
        return;
    const YearRequisites r = currentYearRequisites(m_dm.DataSetOrgYears);
    m_yearPanel->EditYearOKPO->setText(r.okpo);
    m_yearPanel->EditYearOKVED->setText(r.okved);
    m_yearPanel->EditYearOKONH->setText(r.okonh);
    m_yearPanel->EditYearOKATO->setText(r.okato);
    m_yearPanel->EditYearOKOGU->setText(r.okogu);
    m_yearPanel->EditYearOKOPF->setText(r.okopf);
    m_yearPanel->EditYearOKFS->setText(r.okfs);
}

void YearsController::clearYearInfo()
{
    m_dm.DataSetOrgYears.close();
    if (m_yearPanel)
        m_yearPanel->clearYearFields();
    emit tablesClosed();
    // -1 marks that no year is current until setCurrentYear() sets it again.
    m_ctx.yearId = -1;
}

void YearsController::editYear()
{
    if (!requireOrgAndYear(m_ctx, m_ui.window))
        return;
    // The dialog lives only for this edit. load() must run before exec() so the write has a row to
    // compare against.
    TFormOrgYear dialog(m_dm, m_ctx.orgId, m_ctx.yearId, m_officePicker, m_ui.window);
    dialog.load();
    // A cancelled edit rereads nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    KeyedListModel &years = m_dm.DataSetOrgYears;
    // The list is reread with the edited year as the row to return to.
    years.reopen(m_ctx.yearId);
    emit statusText(QStringLiteral("Данные организации изменены"));
    // The panel is refreshed only if the edited year is still in the list.
    if (years.rowOfKey(m_ctx.yearId) >= 0) {
        showYearInfo();
        showYearOfficial();
        showYearCodes();
    }
}

} // namespace norva
