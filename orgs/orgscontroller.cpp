#include "orgs/orgscontroller.h"

#include "app/core/mainwindowport.h"
#include "app/core/tableloaders.h"
#include "store/tdm.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QToolButton>

namespace norva {

namespace {
TableLoaders g_noTables;
}

OrgsController::OrgsController(TDM &dm, MainWindowPort &main, const OrgsControls &controls,
                               const SupervisoryOfficeDirectory &offices, QObject *parent)
    : QObject(parent), m_dm(dm), m_main(main), m_ui(controls), m_offices(offices), m_tables(&g_noTables)
{
}

OrgsController::~OrgsController() = default;

void OrgsController::setYearDialogs(TFormAddYear *add, TFormChooseYear *choose, TFormDeleteYear *remove)
{
    m_addYear = add;
    m_chooseYear = choose;
    m_deleteYear = remove;
}

void OrgsController::setTableLoaders(TableLoaders *loaders)
{
    m_tables = loaders ? loaders : &g_noTables;
}

void OrgsController::loadOrgYears()
{
    m_dm.DataSetOrgYears.close();
    if (!m_main.context().hasOrg())
        return;
    m_dm.DataSetOrgYears.open(QStringLiteral("SELECT * FROM Years WHERE ID_Org=? ORDER BY \"YEAR\" ASC"),
                              {m_main.context().orgId});
}

void OrgsController::setYearKey(const QVariant &yearId)
{
    m_yearKey = yearId;
}

void OrgsController::setCurrentYear()
{
    WorkContext &ctx = m_main.context();
    if (!ctx.hasOrg()) {
        m_dm.DataSetOrgYears.close();
        return;
    }
    loadOrgYears();
    m_dm.DataSetOrgYears.locate(m_yearKey);
    const int rows = m_dm.DataSetOrgYears.rowCount();
    m_ui.b_delYear->setEnabled(rows > 0);
    m_ui.sB_changeYear->setEnabled(rows > 1);
    ctx.yearId = m_dm.DataSetOrgYears.hasCurrent() ? m_dm.DataSetOrgYears.currentKey().toInt() : -1;
    if (!ctx.hasYear()) {
        setBurialFieldsEnabled(false);
        return;
    }
    setBurialFieldsEnabled(true);
    ctx.yearText = textOf(m_dm.DataSetOrgYears.value(QStringLiteral("YEAR")));
    m_ui.sL_currentYear->setText(ctx.yearText);
    showYearInfo();
    showYearOfficial();
    showYearCodes();
    m_tables->loadTable2TP();
    m_tables->loadTable2TPQ();
    m_ui.sRB_exportToExcel->setEnabled(false);
    m_ui.sRB_ImportFromXML->setEnabled(false);
}

void OrgsController::addYear() {}
void OrgsController::chooseYear() {}
void OrgsController::deleteYear() {}
void OrgsController::showYearInfo() {}
void OrgsController::showYearOfficial() {}
void OrgsController::showYearCodes() {}

void OrgsController::clearYearInfo()
{
    m_dm.DataSetOrgYears.close();
    closeTables();
    m_main.context().yearId = -1;
}

void OrgsController::editYear() {}

void OrgsController::setBurialFieldsEnabled(bool on)
{
    m_ui.DBNumberEditEhNumber->setEnabled(on);
    m_ui.DBNumberEditEhNumberNotStandart->setEnabled(on);
    m_ui.DBNumberEditEhAreaOfBurial->setEnabled(on);
}

void OrgsController::closeTables()
{
    m_tables->closeTables();
}

} // namespace norva

namespace norva {
void OrgsController::setOrgHeader(const QString &, const QString &, const QString &, const QString &) {}
} // namespace norva
