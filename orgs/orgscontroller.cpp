#include "orgs/orgscontroller.h"

#include "widgets/readonlylook.h"

#include "common/contextchecks.h"
#include "orgs/mainwindowport.h"
#include "common/messages.h"
#include "orgs/tableloaders.h"
#include "orgs/tformaddyear.h"
#include "orgs/tformchooseyear.h"
#include "orgs/tformdeleteyear.h"
#include "orgs/tformorgyear.h"
#include "orgs/yearpanel.h"
#include "orgs/yearslistview.h"
#include "store/tdm.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace norva {

namespace {
TableLoaders g_noTables;


/// Runs a function on every mouse press that reaches the watched widgets.
class PressFilter : public QObject
{
public:
    PressFilter(std::function<void()> run, QObject *parent) : QObject(parent), m_run(std::move(run)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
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
    messenger().show({kCaptionMessage, MsgIcon::Error, MsgButtons::Ok, text, {}}, owner);
}

/// A text for a text column: NULL reads as the empty text, which is stored as ''.
QVariant storedText(const QVariant &value)
{
    const QString t = textOf(value);
    return t.isNull() ? QVariant(QString(0, QChar())) : QVariant(t);
}

bool isEmptyKey(const QVariant &key)
{
    return !key.isValid() || key.isNull();
}
} // namespace

OrgsController::OrgsController(TDM &dm, MainWindowPort &main, const OrgsControls &controls,
                               const SupervisoryOfficeDirectory &offices, QObject *parent)
    : QObject(parent), m_dm(dm), m_main(main), m_ui(controls), m_offices(offices), m_tables(&g_noTables)
{
    buildYearPage();

    QDoubleSpinBox *burial[3] = {m_ui.DBNumberEditEhNumber, m_ui.DBNumberEditEhNumberNotStandart,
                                 m_ui.DBNumberEditEhAreaOfBurial};
    for (int i = 0; i < 3; ++i) {
        if (!burial[i])
            continue;
        connect(burial[i], &QDoubleSpinBox::valueChanged, this, [this, i] { burialEdited(i); });
        connect(burial[i], &QDoubleSpinBox::editingFinished, this, &OrgsController::postBurialFields);
    }
    if (m_ui.DBNumberEditEhNumberNotStandart)
        m_ui.DBNumberEditEhNumberNotStandart->setStyleSheet(
            QStringLiteral("QDoubleSpinBox[required=\"true\"] { border: 2px solid #d03030; }"));
    connect(&m_dm.DataSetOrgYears, &KeyedListModel::currentChanged, this, &OrgsController::yearCursorMoved);
}

OrgsController::~OrgsController() = default;

void OrgsController::buildYearPage()
{
    if (!m_ui.yearPage)
        return;
    m_sPanelYearsList = new QFrame(m_ui.yearPage);
    m_sPanelYearsList->setObjectName(QStringLiteral("sPanelYearsList"));
    auto *header = new QLabel(QStringLiteral("Год отчетности"), m_sPanelYearsList);
    header->setAlignment(Qt::AlignCenter);
    m_yearsList = new YearsListView(m_sPanelYearsList);
    m_yearsList->setObjectName(QStringLiteral("DBLookupListOrgYears"));
    m_yearsList->setYears(&m_dm.DataSetOrgYears);
    m_yearsList->setEnabled(false);
    keepContrastWhenDisabled(m_yearsList);
    auto *left = new QVBoxLayout(m_sPanelYearsList);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(header);
    left->addWidget(m_yearsList, 1);
    m_sPanelYearsList->setFixedWidth(160);

    // The list is display-only; a press anywhere on it asks for another year.
    auto *filter = new PressFilter([this] { chooseYear(); }, this);
    for (QObject *o : {static_cast<QObject *>(m_sPanelYearsList), static_cast<QObject *>(m_yearsList),
                       static_cast<QObject *>(m_yearsList->viewport()), static_cast<QObject *>(header)})
        o->installEventFilter(filter);

    m_yearPanel = new YearPanel(m_ui.yearPage);
    m_yearPanel->setObjectName(QStringLiteral("YearPanel"));
    auto *page = new QHBoxLayout(m_ui.yearPage);
    page->addWidget(m_sPanelYearsList);
    page->addWidget(m_yearPanel, 1);
}

void OrgsController::setYearDialogs(TFormAddYear *add, TFormChooseYear *choose, TFormDeleteYear *remove)
{
    m_addYear = add;
    m_chooseYear = choose;
    m_deleteYear = remove;
    if (m_addYear)
        connect(m_addYear->b_applyAddYear, &QPushButton::clicked, this, &OrgsController::b_applyAddYearClick);
    if (m_chooseYear) {
        m_chooseYear->setYears(&m_dm.DataSetOrgYears);
        connect(m_chooseYear->sB_choose, &QPushButton::clicked, this, &OrgsController::sB_chooseClick);
        connect(m_chooseYear->DBLookupListYears, &QAbstractItemView::doubleClicked, this,
                &OrgsController::sB_chooseClick);
        // "Закрыть", Esc and the close box put the cursor back on the current year.
        connect(m_chooseYear, &QDialog::rejected, this, [this] { m_chooseYear->DBLookupListYears->setKey(m_yearKey); });
    }
    if (m_deleteYear) {
        m_deleteYear->setYears(&m_dm.DataSetOrgYears);
        connect(m_deleteYear->sB_delete, &QPushButton::clicked, this, &OrgsController::sB_deleteClick);
        connect(m_deleteYear, &QDialog::rejected, this, [this] { m_deleteYear->DBLookupListYears->setKey(m_yearKey); });
    }
}

void OrgsController::setTableLoaders(TableLoaders *loaders)
{
    m_tables = loaders ? loaders : &g_noTables;
}

void OrgsController::setOrgHeader(const QString &name, const QString &sname, const QString &inn, const QString &kpp)
{
    if (!m_yearPanel)
        return;
    m_yearPanel->OrgYearNameEdit->setText(name);
    m_yearPanel->OrgYearSNameEdit->setText(sname);
    m_yearPanel->OrgYearInnEdit->setText(inn);
    m_yearPanel->OrgYearKppEdit->setText(kpp);
}

// ---- Years list ----------------------------------------------------------

void OrgsController::loadOrgYears()
{
    m_dm.DataSetOrgYears.close();
    if (!m_main.context().hasOrg())
        return;
    m_dm.DataSetOrgYears.open(QStringLiteral("SELECT * FROM Years WHERE ID_Org=? ORDER BY \"YEAR\" ASC"),
                              {m_main.context().orgId});
    // A reopened list goes back to the row of the main window's key.
    m_dm.DataSetOrgYears.locate(m_yearKey);
    if (m_yearsList)
        m_yearsList->syncToKey();
}

void OrgsController::setYearKey(const QVariant &yearId)
{
    m_yearKey = yearId;
    if (m_yearsList)
        m_yearsList->setKey(yearId);
    else
        m_dm.DataSetOrgYears.locate(yearId);
    if (m_chooseYear)
        m_chooseYear->DBLookupListYears->setKey(yearId);
}

void OrgsController::setCurrentYear()
{
    WorkContext &ctx = m_main.context();
    if (!ctx.hasOrg()) {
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
    m_ui.b_delYear->setEnabled(rows > 0);
    m_ui.sB_changeYear->setEnabled(rows > 1);
    ctx.yearId = years.hasCurrent() ? years.currentKey().toInt() : -1;
    for (QToolButton *b : {m_ui.sBB_Edit, m_ui.b_addGarbage, m_ui.b_delGarbage}) {
        if (b)
            b->setEnabled(ctx.hasYear());
    }
    if (!ctx.hasYear()) {
        // No year left: the status bar must not go on naming a deleted one.
        ctx.yearText.clear();
        if (m_ui.sL_currentYear)
            m_ui.sL_currentYear->clear();
        setBurialFieldsEnabled(false);
        return;
    }
    setBurialFieldsEnabled(true);
    ctx.yearText = m_yearsList ? m_yearsList->highlightedText() : textOf(years.value(QStringLiteral("YEAR")));
    m_ui.sL_currentYear->setText(ctx.yearText);
    showYearInfo();
    showYearOfficial();
    showYearCodes();
    m_tables->loadTable2TP();
    m_tables->loadTable2TPQ();
    m_ui.sRB_exportToExcel->setEnabled(false);
    m_ui.sRB_ImportFromXML->setEnabled(false);
}

// ---- Year commands --------------------------------------------------------

void OrgsController::addYear()
{
    if (!requireOrg(m_main.context(), m_ui.window))
        return;
    if (m_addYear)
        m_addYear->exec();
}

void OrgsController::b_applyAddYearClick()
{
    const int orgId = m_main.context().orgId;
    bool ok = false;
    int year = m_addYear->EditNameNewYear->text().toInt(&ok);
    if (!ok)
        year = -1;
    if (year < 2005 || year > 2050) {
        refuse(QStringLiteral("Указанный год выходит за границы допустимого диапазона [2005-2050]"), m_addYear);
        return;
    }
    Database &db = m_dm.ConnectionData;
    const QVariant existing = db.scalar(
        QStringLiteral("SELECT COUNT(\"YEAR\") AS ExistOrgYear FROM Years WHERE ID_Org=? AND \"YEAR\"=?"), {orgId, year});
    if (existing.toInt() != 0) {
        refuse(QStringLiteral("Указанный год уже есть в списках для данной организации"), m_addYear);
        return;
    }
    // The year and its copied requisites arrive together or not at all.
    Transaction tx(db);
    db.exec(QStringLiteral("insert into Years (\"ID_ORG\", \"YEAR\") values(?, ?)"), {orgId, year});

    if (m_addYear->sCheckCopyFromOrgData->isChecked()) {
        QSqlRecord org;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM Organizations WHERE \"_ID_ORG\"=?"), {orgId});
            if (q.next())
                org = q.record();
        }
        if (!org.isEmpty()) {
            auto text = [&org](const char *column) { return storedText(org.value(QLatin1String(column))); };
            db.exec(QStringLiteral("UPDATE Years set OKPO=:Prm1, OKVED=:Prm2, OKONH=:Prm3, "
                                   "OKATO=:Prm4, OKOGU=:Prm5, OKOPF=:Prm6, OKFS=:Prm7, "
                                   "Director=:Prm8, Address=:Prm9, PhoneNumber=:Prm10 "
                                   ", ADDJ_INDEX=:Prm11, ADDJ_STREET=:Prm12 "
                                   "WHERE \"ID_ORG\"=:Org AND \"YEAR\"=:Year"),
                    QVariantMap{{QStringLiteral("Prm1"), text("OKPO")},
                                {QStringLiteral("Prm2"), text("OKVED")},
                                {QStringLiteral("Prm3"), text("OKONH")},
                                {QStringLiteral("Prm4"), text("OKATO")},
                                {QStringLiteral("Prm5"), text("OKOGU")},
                                {QStringLiteral("Prm6"), text("OKOPF")},
                                {QStringLiteral("Prm7"), text("OKFS")},
                                {QStringLiteral("Prm8"), text("DIRECTOR")},
                                {QStringLiteral("Prm9"), text("ADDRESS")},
                                {QStringLiteral("Prm10"), text("PHONENUMBER")},
                                {QStringLiteral("Prm11"), org.value(QStringLiteral("ADDJ_INDEX"))},
                                {QStringLiteral("Prm12"), text("ADDJ_STREET")},
                                {QStringLiteral("Org"), orgId},
                                {QStringLiteral("Year"), year}});
        }
    }
    tx.commit();

    loadOrgYears();
    const QVariant id = db.scalar(QStringLiteral("select \"_ID_YEAR\" from Years where \"ID_ORG\"= ? and \"YEAR\"=?"),
                                  {orgId, year});
    setYearKey(id);
    setCurrentYear();
    m_main.setStatusText(QStringLiteral("Год добавлен"));
    m_addYear->EditNameNewYear->clear();
    m_addYear->accept();
}

void OrgsController::chooseYear()
{
    const WorkContext &ctx = m_main.context();
    if (!requireOrgAndYear(ctx, m_ui.window))
        return;
    if (!m_chooseYear)
        return;
    m_chooseYear->DBLookupListYears->setKey(m_yearKey);
    m_chooseYear->sB_choose->setEnabled(!isEmptyKey(m_dm.DataSetOrgYears.currentKey()));
    m_chooseYear->exec();
}

void OrgsController::sB_chooseClick()
{
    setYearKey(m_chooseYear->DBLookupListYears->key());
    setCurrentYear();
    m_chooseYear->accept();
}

void OrgsController::deleteYear()
{
    const WorkContext &ctx = m_main.context();
    if (!requireOrgAndYear(ctx, m_ui.window))
        return;
    if (!m_deleteYear)
        return;
    m_deleteYear->DBLookupListYears->setKey(m_yearKey);
    m_deleteYear->sB_delete->setEnabled(!isEmptyKey(m_dm.DataSetOrgYears.currentKey()));
    m_deleteYear->exec();
}

void OrgsController::sB_deleteClick()
{
    if (!confirm(QStringLiteral("Удалить данные выбранного года?"), m_deleteYear))
        return;
    // The year highlighted in the dialog, which need not be the current one.
    const QVariant y = m_dm.DataSetOrgYears.currentKey();
    if (isEmptyKey(y))
        return;
    Database &db = m_dm.ConnectionData;
    {
        // The year goes with its tables or not at all.
        Transaction t(db);
        db.exec(QStringLiteral("Delete from \"2TP\" Where ID_Year=?"), {y});
        db.exec(QStringLiteral("Delete from \"2TP_QUARTERS\" Where ID_Year=?"), {y});
        db.exec(QStringLiteral("Delete from \"OBJECTSNV\" Where ID_Year=?"), {y});
        db.exec(QStringLiteral("delete from Years where \"_ID_YEAR\" = ?"), {y});
        t.commit();
    }
    clearYearInfo();
    m_yearKey = QVariant();
    if (m_yearsList)
        m_yearsList->setKey(QVariant());
    m_deleteYear->DBLookupListYears->setKey(QVariant());
    setCurrentYear();
    m_main.setStatusText(QStringLiteral("Год удален"));
    if (m_main.context().hasYear())
        m_tables->loadTable2TP();
    m_deleteYear->sB_delete->setEnabled(false);
    m_deleteYear->accept();
}

// ---- Year requisites -----------------------------------------------------

void OrgsController::showYearInfo()
{
    if (!m_yearPanel)
        return;
    const KeyedListModel &y = m_dm.DataSetOrgYears;
    m_yearPanel->OrgYearIndexEdit->setText(textOf(y.value(QStringLiteral("ADDJ_INDEX"))));
    m_yearPanel->OrgYearAdrEdit->setText(textOf(y.value(QStringLiteral("ADDRESS"))));
    m_yearPanel->OrgYearStreetEdit->setText(textOf(y.value(QStringLiteral("ADDJ_STREET"))));
    m_yearPanel->OrgYearTelEdit->setText(textOf(y.value(QStringLiteral("PHONENUMBER"))));
    m_yearPanel->OrgYearDirEdit->setText(textOf(y.value(QStringLiteral("DIRECTOR"))));
    m_yearPanel->OrgYearDocIdEdit->setText(textOf(y.value(QStringLiteral("EDOC_ID"))));
    m_yearPanel->OrgYearRpnEdit->setText(textOf(y.value(QStringLiteral("ROSPRIR"))));
}

void OrgsController::showYearOfficial()
{
    if (!m_yearPanel)
        return;
    const KeyedListModel &y = m_dm.DataSetOrgYears;
    m_yearPanel->EditCompilPost->setText(textOf(y.value(QStringLiteral("COMPILEDFORMPOST"))));
    m_yearPanel->EditCompilName->setText(textOf(y.value(QStringLiteral("COMPILEDFORMNAME"))));
    m_yearPanel->EditCompilPhone->setText(textOf(y.value(QStringLiteral("COMPILERPHONE"))));
    const QDate date = y.value(QStringLiteral("DOCUMENTDATE")).toDate();
    m_yearPanel->sYearDocDate->setText(date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}

void OrgsController::showYearCodes()
{
    if (!m_yearPanel)
        return;
    const KeyedListModel &y = m_dm.DataSetOrgYears;
    m_yearPanel->EditYearOKPO->setText(textOf(y.value(QStringLiteral("OKPO"))));
    m_yearPanel->EditYearOKVED->setText(textOf(y.value(QStringLiteral("OKVED"))));
    m_yearPanel->EditYearOKONH->setText(textOf(y.value(QStringLiteral("OKONH"))));
    m_yearPanel->EditYearOKATO->setText(textOf(y.value(QStringLiteral("OKATO"))));
    m_yearPanel->EditYearOKOGU->setText(textOf(y.value(QStringLiteral("OKOGU"))));
    m_yearPanel->EditYearOKOPF->setText(textOf(y.value(QStringLiteral("OKOPF"))));
    m_yearPanel->EditYearOKFS->setText(textOf(y.value(QStringLiteral("OKFS"))));
}

void OrgsController::clearYearInfo()
{
    m_dm.DataSetOrgYears.close();
    if (m_yearPanel)
        m_yearPanel->clearYearFields();
    closeTables();
    m_main.context().yearId = -1;
}

void OrgsController::editYear()
{
    const WorkContext &ctx = m_main.context();
    if (!requireOrgAndYear(ctx, m_ui.window))
        return;
    TFormOrgYear dialog(m_dm, ctx.orgId, ctx.yearId, m_offices, m_ui.window);
    dialog.load();
    if (dialog.exec() != QDialog::Accepted)
        return;
    KeyedListModel &years = m_dm.DataSetOrgYears;
    years.reopen(ctx.yearId);
    m_main.setStatusText(QStringLiteral("Данные организации изменены"));
    if (years.rowOfKey(ctx.yearId) >= 0) {
        showYearInfo();
        showYearOfficial();
        showYearCodes();
    }
}

// ---- Burial-object fields ------------------------------------------------

void OrgsController::setBurialFieldsEnabled(bool on)
{
    m_ui.DBNumberEditEhNumber->setEnabled(on);
    m_ui.DBNumberEditEhNumberNotStandart->setEnabled(on);
    m_ui.DBNumberEditEhAreaOfBurial->setEnabled(on);
}

void OrgsController::yearCursorMoved()
{
    if (m_burialPosting)
        return;
    if (m_burialEditing)
        postBurialFields(); // a pending edit is saved before the fields follow the cursor
    else
        showBurialFields();
}

void OrgsController::showBurialFields()
{
    static const char *const columns[3] = {"NUMBEROFBURIALOBJECTS", "NUMBEROFBURIALOBJECTSNOTSTD", "AREAOFBURIALOBJETS"};
    QDoubleSpinBox *fields[3] = {m_ui.DBNumberEditEhNumber, m_ui.DBNumberEditEhNumberNotStandart,
                                 m_ui.DBNumberEditEhAreaOfBurial};
    m_burialLoading = true;
    for (int i = 0; i < 3; ++i) {
        const QVariant v = m_dm.DataSetOrgYears.value(QLatin1String(columns[i]));
        m_burialNull[i] = v.isNull();
        if (fields[i])
            fields[i]->setValue(v.isNull() ? 0.0 : v.toDouble());
    }
    m_burialLoading = false;
    markBurialFields();
}

void OrgsController::burialEdited(int field)
{
    markBurialFields();
    if (m_burialLoading)
        return;
    if (!m_burialEditing) {
        if (!m_dm.DataSetOrgYears.hasCurrent())
            return;
        m_burialEditing = true;
        m_burialRowKey = m_dm.DataSetOrgYears.currentKey();
    }
    m_burialNull[field] = false;
}

void OrgsController::markBurialFields()
{
    QDoubleSpinBox *notStd = m_ui.DBNumberEditEhNumberNotStandart;
    if (!notStd || !m_ui.DBNumberEditEhNumber)
        return;
    const bool required = notStd->value() > m_ui.DBNumberEditEhNumber->value();
    if (notStd->property("required").toBool() == required)
        return;
    notStd->setProperty("required", required);
    notStd->style()->unpolish(notStd);
    notStd->style()->polish(notStd);
}

void OrgsController::postBurialFields()
{
    if (!m_burialEditing || m_burialPosting)
        return;
    m_burialEditing = false;
    m_burialPosting = true;
    const QVariant noValue(QMetaType::fromType<double>());
    QDoubleSpinBox *fields[3] = {m_ui.DBNumberEditEhNumber, m_ui.DBNumberEditEhNumberNotStandart,
                                 m_ui.DBNumberEditEhAreaOfBurial};
    QVariantList params;
    for (int i = 0; i < 3; ++i)
        params << (m_burialNull[i] ? noValue : QVariant(fields[i]->value()));
    params << m_burialRowKey;
    KeyedListModel &years = m_dm.DataSetOrgYears;
    const QVariant cursorKey = years.currentKey();
    try {
        m_dm.ConnectionData.exec(QStringLiteral("UPDATE Years set NumberOfBurialObjects=?, NumberOfBurialObjectsNotStd=?, "
                                                "AreaOfBurialObjets=? where \"_ID_YEAR\"=?"),
                                 params);
        // The list holds fetched rows: read the written values back.
        if (years.isOpen())
            years.reopen(cursorKey);
    } catch (...) {
        m_burialPosting = false;
        throw;
    }
    m_burialPosting = false;
    showBurialFields();
}

void OrgsController::closeTables()
{
    m_tables->closeTables();
}

} // namespace norva
