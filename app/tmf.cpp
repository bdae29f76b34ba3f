#include "app/tmf.h"

#include "common/messages.h"
#include "app/termination.h"
#include "app/ribbon.h"
#include "app/shellcommands.h"
#include "orgs/burialfields.h"
#include "orgs/orgscontroller.h"
#include "orgs/yearscontroller.h"
#include "orgs/tformchooseorg.h"
#include "report/core/supervisoryoffice.h"
#include "report/reportcommands.h"
#include "report/tformchooserpn.h"
#include "store/tdm.h"
#include "tables/annualbuild.h"
#include "tables/annualtable.h"
#include "tables/quarterlytable.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace norva {

const QString TMF::kTitle = QStringLiteral("Norvalink. 2-ТП (отходы)");

namespace {
const QColor kGreen(0x2f, 0x8f, 0x5b);
const QColor kBlue(0x2f, 0x6f, 0xa8);
const QColor kRed(0xb0, 0x45, 0x3c);
const QColor kAmber(0xc0, 0x86, 0x1f);
const QColor kGrey(0x6b, 0x77, 0x80);
} // namespace

TMF::TMF(TDM &dm, QWidget *parent) : QMainWindow(parent), m_dm(dm)
{
    setWindowTitle(kTitle);
    log.setEnabled(false);
    m_dm.log.setEnabled(false);
    m_offices = std::make_unique<SupervisoryOfficeDirectory>();
    m_dm.DataSetGarb.setCurrentOrg([this] { return m_context.orgId; });
    m_dm.DataSetGarb.setEnableChangeNotZero([this] { return EnableChangeNotZero; });
    buildRibbon();
    buildPages();

    YearsControls c;
    c.window = this;
    c.yearPage = pages->widget(1);
    c.sBB_Edit = sBB_Edit;
    c.b_delYear = b_delYear;
    c.sB_changeYear = sB_changeYear;
    c.b_addWaste = b_addGarbage;
    c.b_delWaste = b_delGarbage;
    c.sRB_exportToExcel = sRB_exportToExcel;
    c.sRB_ImportFromXML = sRB_ImportFromXML;
    c.burialNumber = DBNumberEditEhNumber;
    c.burialNumberNotStandard = DBNumberEditEhNumberNotStandart;
    c.burialArea = DBNumberEditEhAreaOfBurial;
    c.sL_currentYear = sL_currentYear;
    m_years = new YearsController(m_dm, m_context, c, this);
    const SupervisoryOfficeDirectory *offices = m_offices.get();
    m_years->setOfficePicker([offices](const QString &current, QWidget *owner) -> std::optional<QString> {
        TFormChooseRpn picker(*offices, owner);
        if (!picker.chooseOffice(current))
            return std::nullopt;
        return picker.selectedShortName();
    });
    m_orgs = new OrgsController(m_dm, m_context, *m_years, this, pages->widget(0), this);
    connect(m_orgs, &OrgsController::statusText, this, &TMF::setStatusText);
    connect(m_orgs, &OrgsController::organisationCaption, this, &TMF::setOrganisationCaption);
    connect(m_years, &YearsController::statusText, this, &TMF::setStatusText);
    connect(sBB_Edit, &QToolButton::clicked, m_orgs, &OrgsController::editOrg);
    connect(b_addYear, &QToolButton::clicked, m_years, &YearsController::addYear);
    connect(b_delYear, &QToolButton::clicked, m_years, &YearsController::deleteYear);
    connect(sB_changeYear, &QToolButton::clicked, m_years, &YearsController::chooseYear);
    connect(sBB_YearEdit, &QToolButton::clicked, m_years, &YearsController::editYear);

    m_annual = new AnnualTable(m_dm, m_context, annualGrid, pages->widget(3));
    m_annual->setObjectName(QStringLiteral("annualTable"));
    auto *annualLayout = new QVBoxLayout(pages->widget(3));
    annualLayout->setContentsMargins(0, 0, 0, 0);
    annualLayout->addWidget(m_annual);
    m_quarterly = new QuarterlyTable(m_dm, m_context, quarterlyGrid, pages->widget(2));
    m_quarterly->setObjectName(QStringLiteral("quarterlyTable"));
    auto *quarterlyLayout = new QVBoxLayout(pages->widget(2));
    quarterlyLayout->setContentsMargins(0, 0, 0, 0);
    quarterlyLayout->addWidget(m_quarterly);
    m_annual->setTraceLog(&log);
    m_quarterly->setTraceLog(&log);
    connect(m_years, &YearsController::yearChanged, m_annual, &AnnualTable::loadTable2TP);
    connect(m_years, &YearsController::yearChanged, m_quarterly, &QuarterlyTable::loadTable2TPQ);
    connect(m_years, &YearsController::tablesClosed, m_annual, &AnnualTable::closeTables);
    connect(m_years, &YearsController::tablesClosed, m_quarterly, &QuarterlyTable::closeTables);
    connect(sSB_addGarbageQ, &QToolButton::clicked, m_quarterly, &QuarterlyTable::addWaste);
    connect(sSB_delGarbageQ, &QToolButton::clicked, m_quarterly, &QuarterlyTable::deleteCurrentRow);
    connect(sSB_clearTableQ, &QToolButton::clicked, m_quarterly, &QuarterlyTable::clearTable);
    connect(b_addGarbage, &QToolButton::clicked, m_annual, &AnnualTable::addWaste);
    connect(b_delGarbage, &QToolButton::clicked, m_annual, &AnnualTable::deleteCurrentRow);
    connect(sSB_clearTable, &QToolButton::clicked, m_annual, &AnnualTable::clearTable);
    m_build = new AnnualBuild(m_dm, m_context, *m_annual, this);
    m_build->setObjectName(QStringLiteral("annualBuild"));
    connect(sSB_MakeTable2TP, &QToolButton::clicked, m_build, &AnnualBuild::sSB_MakeTable2TPClick);
    connect(sSB_MakeTable2TP_1, &QToolButton::clicked, m_build, &AnnualBuild::sSB_MakeTable2TPClick);
    connect(sSB_fillFromPrevYear, &QToolButton::clicked, m_build, &AnnualBuild::sSB_fillFromPrevYearClick);
    connect(m_build, &AnnualBuild::tableBuilt, this, [this] {
        ribbon->setCurrentTab(4);
        pages->setCurrentIndex(3);
        setStatusText(QStringLiteral("Формирование таблицы успешно завершено"));
    });

    // Constructed state: only the shell's own commands are live.
    sB_UpdateProgram->setEnabled(false);
    actUpdate->setEnabled(false);
    sRB_exportToExcel->setEnabled(false);
    sRB_ImportFromXML->setEnabled(false);
    sRB_ImportFromNorvalink->hide();
    sSB_MakeTable2TP_1->hide();
    sBB_Edit->setEnabled(true);
    m_years->burialFields()->setEnabled(false);
    pages->setCurrentIndex(0);
    ribbon->setCurrentTab(1);

    // Kept out of sight (fully transparent, not shown: window managers without
    // compositing ignore opacity) until an organisation is chosen.
    setWindowOpacity(0.0);
    resize(1280, 800);
}

TMF::~TMF() = default;

void TMF::buildRibbon()
{
    ribbon = new Ribbon(this);
    mainMenu = new QMenu(this);
    actSettings = mainMenu->addAction(QStringLiteral("Настройки"));
    actUpdate = mainMenu->addAction(QStringLiteral("Обновление"));
    actAbout = mainMenu->addAction(QStringLiteral("О программе"));
    actHelp = mainMenu->addAction(QStringLiteral("Справка"));
    mainMenu->addSeparator();
    actExit = mainMenu->addAction(QStringLiteral("Выход"));
    ribbon->setMenu(mainMenu);

    ribbon->addTab(QStringLiteral("Norvalink 2-ТП (отходы)   "));

    QWidget *org = ribbon->addTab(QStringLiteral("Организация"));
    RibbonGroup *g = ribbon->addGroup(org, QStringLiteral("Организация"));
    sRB_orgControl = g->addButton(QStringLiteral("sRB_orgControl"), QStringLiteral("Менеджер организаций"),
                                  ribbonIcon(QStringLiteral("М"), kGreen), QStringLiteral("Менеджер организаций"));
    g = ribbon->addGroup(org, QStringLiteral("Редактирование"));
    sBB_Edit = g->addButton(QStringLiteral("sBB_Edit"), QStringLiteral("Изменить"), ribbonIcon(QStringLiteral("✎"), kBlue),
                            QStringLiteral("Редактировать реквизиты организации"));

    QWidget *period = ribbon->addTab(QStringLiteral("Отчетный период"));
    g = ribbon->addGroup(period, QStringLiteral("Управление отчетными периодами"));
    b_addYear = g->addButton(QStringLiteral("b_addYear"), QStringLiteral("Добавить\r\nгод"),
                             ribbonIcon(QStringLiteral("+"), kGreen), QStringLiteral("Добавить период отчетности"));
    b_delYear = g->addButton(QStringLiteral("b_delYear"), QStringLiteral("Удалить\r\nгод"),
                             ribbonIcon(QStringLiteral("−"), kRed), QStringLiteral("Удалить период отчетности из списка"));
    sB_changeYear = g->addButton(QStringLiteral("sB_changeYear"), QStringLiteral("Установить год"),
                                 ribbonIcon(QStringLiteral("✓"), kBlue), QStringLiteral("Установить год отчетности"));
    g = ribbon->addGroup(period, QStringLiteral("Редактирование"));
    sBB_YearEdit = g->addButton(QStringLiteral("sBB_YearEdit"), QStringLiteral("Изменить"), ribbonIcon(QStringLiteral("✎"), kBlue),
                                QStringLiteral("Редактировать реквизиты организации за отчетный период"));

    QWidget *quarters = ribbon->addTab(QStringLiteral("Импорт из квартальных"));
    g = ribbon->addGroup(quarters, QStringLiteral("Управление отходами"));
    sSB_addGarbageQ = g->addButton(QStringLiteral("sSB_addGarbageQ"), QStringLiteral("Добавить отход"),
                                   ribbonIcon(QStringLiteral("+"), kGreen), QStringLiteral("Добавить вещество в таблицу отходов"));
    sSB_delGarbageQ = g->addButton(QStringLiteral("sSB_delGarbageQ"), QStringLiteral("Удалить отход"),
                                   ribbonIcon(QStringLiteral("−"), kRed), QStringLiteral("Удалить выбранное вещество из талблицы отходов"));
    sSB_clearTableQ = g->addButton(QStringLiteral("sSB_clearTableQ"), QStringLiteral("Очистить таблицу"),
                                   ribbonIcon(QStringLiteral("✕"), kAmber), QStringLiteral("Очистить таблицу веществ для текущего отходов"));
    g = ribbon->addGroup(quarters, QStringLiteral("Импорт"));
    sRB_ImportFromXML = g->addButton(QStringLiteral("sRB_ImportFromXML"), QStringLiteral("Импортировать из XML"),
                                     ribbonIcon(QStringLiteral("X"), kGrey),
                                     QStringLiteral("Импортировать данные отчетности из папки с файлами формата *.xml"));
    sRB_ImportFromNorvalink = g->addButton(QStringLiteral("sRB_ImportFromNorvalink"),
                                           QStringLiteral("Импортировать из Norvalink"), ribbonIcon(QStringLiteral("N"), kGrey));
    auto *quarterBox = new QWidget(g);
    auto *qLayout = new QGridLayout(quarterBox);
    qLayout->setContentsMargins(2, 2, 2, 2);
    auto *qTitle = new QLabel(QStringLiteral("Квартал"), quarterBox);
    qTitle->setAlignment(Qt::AlignCenter);
    qLayout->addWidget(qTitle, 0, 0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(quarterBox);
        b->setObjectName(QStringLiteral("sSB_Q%1").arg(i + 1));
        b->setText(QString::number(i + 1));
        b->setToolTip(QStringLiteral("Выбрать %1й квартал").arg(i + 1));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setMinimumSize(30, 24);
        qLayout->addWidget(b, 1 + i / 2, i % 2);
        sSB_Q[i] = b;
    }
    sSB_Q[0]->setChecked(true);
    g->addWidget(quarterBox);
    g = ribbon->addGroup(quarters, QStringLiteral("Таблица 2-ТП"));
    sSB_MakeTable2TP = g->addButton(QStringLiteral("sSB_MakeTable2TP"), QStringLiteral("Сформировать таблицу"),
                                    ribbonIcon(QStringLiteral("Σ"), kBlue),
                                    QStringLiteral("Рассчитать годовые выбросы на основе квартальных значений"));

    QWidget *form = ribbon->addTab(QStringLiteral("Форма 2-ТП (отходы)"));
    g = ribbon->addGroup(form, QStringLiteral("Управление отходами"));
    b_addGarbage = g->addButton(QStringLiteral("b_addGarbage"), QStringLiteral("Добавить отход"), ribbonIcon(QStringLiteral("+"), kGreen),
                                QStringLiteral("Добавить вещество в таблицу отходов"));
    b_delGarbage = g->addButton(QStringLiteral("b_delGarbage"), QStringLiteral("Удалить отход"), ribbonIcon(QStringLiteral("−"), kRed),
                                QStringLiteral("Удалить выбранное вещество из талблицы отходов"));
    sSB_fillFromPrevYear = g->addButton(QStringLiteral("sSB_fillFromPrevYear"), QStringLiteral("Остаток с прошлого года"),
                                        ribbonIcon(QStringLiteral("↻"), kBlue),
                                        QStringLiteral("Перенести данные по отходам с прошлого года."));
    sSB_clearTable = g->addButton(QStringLiteral("sSB_clearTable"), QStringLiteral("Очистить таблицу"), ribbonIcon(QStringLiteral("✕"), kAmber),
                                  QStringLiteral("Очистить таблицу веществ для текущего отходов"));
    sSB_MakeTable2TP_1 = g->addButton(QStringLiteral("sSB_MakeTable2TP_1"), QStringLiteral("Сформировать таблицу"),
                                     ribbonIcon(QStringLiteral("Σ"), kBlue), QStringLiteral("Заполнить форму 2-ТП (отходы)"));
    g = ribbon->addGroup(form, QStringLiteral("Объекты захоронения"));
    auto *burial = new QWidget(g);
    auto *bl = new QFormLayout(burial);
    bl->setContentsMargins(2, 2, 2, 2);
    bl->setVerticalSpacing(2);
    auto makeNumber = [burial](const QString &name, int decimals, const QString &hint) {
        auto *e = new QDoubleSpinBox(burial);
        e->setObjectName(name);
        e->setDecimals(decimals);
        e->setRange(0, 1e12);
        e->setButtonSymbols(QAbstractSpinBox::NoButtons);
        e->setToolTip(hint);
        e->setFixedWidth(90);
        return e;
    };
    DBNumberEditEhNumber = makeNumber(QStringLiteral("DBNumberEditEhNumber"), 0,
                                      QStringLiteral("Количество эксплуатируемых респондентом объектов захоронения отходов"));
    DBNumberEditEhNumberNotStandart = makeNumber(
        QStringLiteral("DBNumberEditEhNumberNotStandart"), 0,
        QStringLiteral("Количество эксплуатируемых респондентом объектов захоронения отходов,<br>не отвечающих установленным требованиям"));
    DBNumberEditEhAreaOfBurial = makeNumber(QStringLiteral("DBNumberEditEhAreaOfBurial"), 2,
                                            QStringLiteral("Площадь, занимаемая всеми эксплуатируемыми респондентом объектами"));
    bl->addRow(QStringLiteral("Количество объектов:"), DBNumberEditEhNumber);
    bl->addRow(QStringLiteral("Не отвечающих нормативам:"), DBNumberEditEhNumberNotStandart);
    bl->addRow(QStringLiteral("Занимаемая площадь, га:"), DBNumberEditEhAreaOfBurial);
    g->addWidget(burial);
    g = ribbon->addGroup(form, QStringLiteral("Экспорт"));
    sRB_exportToExcel = g->addButton(QStringLiteral("sRB_exportToExcel"), QStringLiteral("Сформировать отчет в Excel"),
                                     ribbonIcon(QStringLiteral("E"), kGrey), QStringLiteral("Сохранить отчет..."));
    sRB_exportToXML = g->addButton(QStringLiteral("sRB_exportToXML"), QStringLiteral("Сформировать отчет в XML"),
                                   ribbonIcon(QStringLiteral("XML"), kGreen));
    sB_OpenExcelDir = g->addButton(QStringLiteral("sB_OpenExcelDir"), QStringLiteral("Отрыть папку\r\nс отчетом"),
                                   ribbonIcon(QStringLiteral("↗"), kAmber), QStringLiteral("Открыть папку, содержащую отчеты"));
    g = ribbon->addGroup(form, QStringLiteral("Веб ресурсы"));
    sSB_openRPN = g->addButton(QStringLiteral("sSB_openRPN"), QStringLiteral("Веб портал РПН\r\nприема отчетности "),
                               ribbonIcon(QStringLiteral("W"), kBlue));

    QWidget *service = ribbon->addTab(QStringLiteral("Сервис"));
    g = ribbon->addGroup(service, QStringLiteral("Сервис"));
    sB_Settings = g->addButton(QStringLiteral("sB_Settings"), QStringLiteral("Настройки"), ribbonIcon(QStringLiteral("⚙"), kGrey));
    sB_UpdateProgram = g->addButton(QStringLiteral("sB_UpdateProgram"), QStringLiteral("Обновление"), ribbonIcon(QStringLiteral("↓"), kGrey));
    sB_About = g->addButton(QStringLiteral("sB_About"), QStringLiteral("О программе"), ribbonIcon(QStringLiteral("i"), kBlue));
    sB_Help = g->addButton(QStringLiteral("sB_Help"), QStringLiteral("Справка"), ribbonIcon(QStringLiteral("?"), kBlue));
    sB_Site = g->addButton(QStringLiteral("sB_Site"), QStringLiteral("Сайт Norvalink"), ribbonIcon(QStringLiteral("www"), kGreen));

    setMenuWidget(ribbon);

    connect(ribbon, &Ribbon::tabSelected, this, [this](int i) { pages->setCurrentIndex(i - 1); });
    connect(sRB_orgControl, &QToolButton::clicked, this, [this] {
        if (m_chooser)
            m_chooser->exec();
    });
    connect(actExit, &QAction::triggered, this, &QWidget::close);

    m_shell = new ShellCommands(*this, this);
    connect(sB_Settings, &QToolButton::clicked, m_shell, &ShellCommands::settings);
    connect(actSettings, &QAction::triggered, m_shell, &ShellCommands::settings);
    connect(sB_About, &QToolButton::clicked, m_shell, &ShellCommands::about);
    connect(actAbout, &QAction::triggered, m_shell, &ShellCommands::about);
    connect(sB_Help, &QToolButton::clicked, m_shell, &ShellCommands::help);
    connect(actHelp, &QAction::triggered, m_shell, &ShellCommands::help);
    connect(sSB_openRPN, &QToolButton::clicked, m_shell, &ShellCommands::openPortal);
    connect(sB_Site, &QToolButton::clicked, m_shell, &ShellCommands::openSite);
    auto *reports = new ReportCommands(m_dm, m_context, *m_offices, this, this);
    reports->setObjectName(QStringLiteral("reportCommands"));
    connect(sRB_exportToXML, &QToolButton::clicked, reports, &ReportCommands::sRB_exportToXMLClick);
    connect(sB_OpenExcelDir, &QToolButton::clicked, reports, &ReportCommands::sB_OpenExcelDirClick);
    for (int i = 0; i < 4; ++i)
        connect(sSB_Q[i], &QToolButton::clicked, this, [this, i] { m_quarterly->chooseQuarter(i + 1); });
}

void TMF::buildPages()
{
    pages = new QStackedWidget(this);
    const QStringList names = {QStringLiteral("Организация"), QStringLiteral("Отчетный период"),
                               QStringLiteral("Квартальные отчеты"), QStringLiteral("Форма 2-ТП"), QString()};
    for (const QString &name : names) {
        auto *page = new QWidget(pages);
        page->setObjectName(name);
        pages->addWidget(page);
    }
    setCentralWidget(pages);

    auto *yearLabel = new QLabel(QStringLiteral("Текущий год: "), this);
    sL_currentYear = new QLabel(this);
    sL_currentYear->setObjectName(QStringLiteral("sL_currentYear"));
    statusMessage = new QLabel(this);
    statusBar()->addWidget(yearLabel);
    statusBar()->addWidget(sL_currentYear);
    statusBar()->addWidget(statusMessage, 1);
}

void TMF::doFirstShow()
{
    log.write(QStringLiteral(">TMF::doFirstShow"));
    if (!m_chooser)
        return;
    if (m_chooser->notYetShown())
        m_chooser->exec();
    log.write(QStringLiteral("<TMF::doFirstShow"));
}

void TMF::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_chooser && m_chooser->notYetShown())
        m_chooser->exec();
}

void TMF::closeEvent(QCloseEvent *event)
{
    if (!m_closingUnasked && !terminationRequested()
        && !confirm(QStringLiteral("Завершить работу программы?"), this)) {
        event->ignore();
        return;
    }
    if (m_chooser)
        m_chooser->hide();
    event->accept();
}

void TMF::reveal()
{
    m_revealed = true;
    setWindowOpacity(1.0);
    showMaximized();
}

void TMF::setOrganisationCaption(const QString &name)
{
    setWindowTitle(QStringLiteral("Norvalink Форма 2-ТП (отходы) - [") + name + QLatin1Char(']'));
}

void TMF::setStatusText(const QString &text)
{
    statusMessage->setText(text);
}

void TMF::closeTables()
{
    m_annual->closeTables();
    m_quarterly->closeTables();
}

} // namespace norva
