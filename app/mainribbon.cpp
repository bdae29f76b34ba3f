/*
 * Builds the main window's ribbon and main menu and turns every click into a triggered(Command)
 * signal. Each button and menu item is recorded by command in one of two hashes. setCommandEnabled
 * and setCommandVisible consult both hashes, so one call updates a command's button and its menu
 * item. Settings, UpdateProgram, About and Help appear in both places, while BackupDatabase,
 * RestoreDatabase and Exit exist only in the menu. The quarter switch emits quarterChosen with a
 * number from 1 to 4, and the three burial fields are plain spin boxes handed out through getters.
 */
#include "app/mainribbon.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace norva {

namespace {
// Icon colours shared by the buttons below; each button pairs one of them with its glyph.
const QColor kGreen(0x2f, 0x8f, 0x5b);
const QColor kBlue(0x2f, 0x6f, 0xa8);
const QColor kRed(0xb0, 0x45, 0x3c);
const QColor kAmber(0xc0, 0x86, 0x1f);
const QColor kGrey(0x6b, 0x77, 0x80);

// Glyphs are written as UTF-8 literals, so they are decoded with fromUtf8 before going to
// ribbonIcon.
QIcon icon(const char *glyph, const QColor &color)
{
    return ribbonIcon(QString::fromUtf8(glyph), color);
}
} // namespace

MainRibbon::MainRibbon(QWidget *parent) : Ribbon(parent)
{
    auto *menu = new QMenu(this);
    // Each menu item is recorded under its command, so later enable and visibility calls reach it
    // along with any ribbon button for the same command.
    addMenuItem(menu, Command::Settings, QStringLiteral("Настройки"));
    addMenuItem(menu, Command::UpdateProgram, QStringLiteral("Обновление"));
    menu->addSeparator();
    addMenuItem(menu, Command::BackupDatabase, QStringLiteral("Резервная копия…"));
    addMenuItem(menu, Command::RestoreDatabase, QStringLiteral("Восстановить из копии…"));
    menu->addSeparator();
    addMenuItem(menu, Command::About, QStringLiteral("О программе"));
    addMenuItem(menu, Command::Help, QStringLiteral("Справка"));
    menu->addSeparator();
    addMenuItem(menu, Command::Exit, QStringLiteral("Выход"));
    setMenu(menu);

    // The first tab gets only a caption with trailing spaces and no groups.
    addTab(QStringLiteral("Norvalink 2-ТП (отходы)   "));

    QWidget *org = addTab(QStringLiteral("Организация"));
    RibbonGroup *g = addGroup(org, QStringLiteral("Организация"));
    add(g, Command::OrgManager, QStringLiteral("sRB_orgControl"), QStringLiteral("Менеджер организаций"),
        icon("М", kGreen), QStringLiteral("Менеджер организаций"));
    g = addGroup(org, QStringLiteral("Редактирование"));
    add(g, Command::EditOrg, QStringLiteral("sBB_Edit"), QStringLiteral("Изменить"), icon("✎", kBlue),
        QStringLiteral("Редактировать реквизиты организации"));

    QWidget *period = addTab(QStringLiteral("Отчетный период"));
    g = addGroup(period, QStringLiteral("Управление отчетными периодами"));
    add(g, Command::AddYear, QStringLiteral("b_addYear"), QStringLiteral("Добавить\r\nгод"), icon("+", kGreen),
        QStringLiteral("Добавить период отчетности"));
    add(g, Command::DeleteYear, QStringLiteral("b_delYear"), QStringLiteral("Удалить\r\nгод"), icon("−", kRed),
        QStringLiteral("Удалить период отчетности из списка"));
    add(g, Command::ChooseYear, QStringLiteral("sB_changeYear"), QStringLiteral("Установить год"), icon("✓", kBlue),
        QStringLiteral("Установить год отчетности"));
    g = addGroup(period, QStringLiteral("Редактирование"));
    add(g, Command::EditYear, QStringLiteral("sBB_YearEdit"), QStringLiteral("Изменить"), icon("✎", kBlue),
        QStringLiteral("Редактировать реквизиты организации за отчетный период"));

    QWidget *quarters = addTab(QStringLiteral("Импорт из квартальных"));
    g = addGroup(quarters, QStringLiteral("Управление отходами"));
    add(g, Command::AddQuarterlyWaste, QStringLiteral("sSB_addGarbageQ"), QStringLiteral("Добавить отход"),
        icon("+", kGreen), QStringLiteral("Добавить вещество в таблицу отходов"));
    add(g, Command::DeleteQuarterlyWaste, QStringLiteral("sSB_delGarbageQ"), QStringLiteral("Удалить отход"),
        icon("−", kRed), QStringLiteral("Удалить выбранное вещество из талблицы отходов"));
    add(g, Command::ClearQuarterlyTable, QStringLiteral("sSB_clearTableQ"), QStringLiteral("Очистить таблицу"),
        icon("✕", kAmber), QStringLiteral("Очистить таблицу веществ для текущего отходов"));
    add(g, Command::DisposalObjects, QStringLiteral("sSB_objectsQ"), QStringLiteral("Объекты размещения…"),
        icon("О", kBlue), QStringLiteral("Объекты размещения отходов текущего квартала"));
    g = addGroup(quarters, QStringLiteral("Импорт"));
    add(g, Command::ImportFromXml, QStringLiteral("sRB_ImportFromXML"), QStringLiteral("Импортировать из XML"),
        icon("X", kGreen), QStringLiteral("Импортировать данные отчетности из папки с файлами формата *.xml"));
    // Added without a hint, so add's default empty hint applies.
    add(g, Command::ImportFromNorvalink, QStringLiteral("sRB_ImportFromNorvalink"),
        QStringLiteral("Импортировать из Norvalink"), icon("N", kGrey));
    // The quarter switch is placed inside the import group, after its two buttons.
    buildQuarterSwitch(g);
    g = addGroup(quarters, QStringLiteral("Таблица 2-ТП"));
    add(g, Command::BuildAnnualTable, QStringLiteral("sSB_MakeTable2TP"), QStringLiteral("Сформировать таблицу"),
        icon("Σ", kBlue), QStringLiteral("Рассчитать годовые выбросы на основе квартальных значений"));

    QWidget *form = addTab(QStringLiteral("Форма 2-ТП (отходы)"));
    g = addGroup(form, QStringLiteral("Управление отходами"));
    add(g, Command::AddAnnualWaste, QStringLiteral("b_addGarbage"), QStringLiteral("Добавить отход"),
        icon("+", kGreen), QStringLiteral("Добавить вещество в таблицу отходов"));
    add(g, Command::DeleteAnnualWaste, QStringLiteral("b_delGarbage"), QStringLiteral("Удалить отход"),
        icon("−", kRed), QStringLiteral("Удалить выбранное вещество из талблицы отходов"));
    add(g, Command::CarryOverBalances, QStringLiteral("sSB_fillFromPrevYear"), QStringLiteral("Остаток с прошлого года"),
        icon("↻", kBlue), QStringLiteral("Перенести данные по отходам с прошлого года."));
    add(g, Command::ClearAnnualTable, QStringLiteral("sSB_clearTable"), QStringLiteral("Очистить таблицу"),
        icon("✕", kAmber), QStringLiteral("Очистить таблицу веществ для текущего отходов"));
    // A second build button under its own command value, so it can be enabled or shown apart from
    // the one on the quarterly tab.
    add(g, Command::BuildAnnualTableOnForm, QStringLiteral("sSB_MakeTable2TP_1"), QStringLiteral("Сформировать таблицу"),
        icon("Σ", kBlue), QStringLiteral("Заполнить форму 2-ТП (отходы)"));
    g = addGroup(form, QStringLiteral("Объекты захоронения"));
    buildBurialFields(g);
    g = addGroup(form, QStringLiteral("Экспорт"));
    add(g, Command::ExportToExcel, QStringLiteral("sRB_exportToExcel"), QStringLiteral("Сформировать отчет в Excel"),
        icon("E", kGrey), QStringLiteral("Сохранить отчет..."));
    add(g, Command::ExportToXml, QStringLiteral("sRB_exportToXML"), QStringLiteral("Сформировать отчет в XML"),
        icon("XML", kGreen));
    add(g, Command::PrintForm, QStringLiteral("sB_printForm"), QStringLiteral("Печать / PDF"), icon("P", kBlue),
        QStringLiteral("Просмотреть, напечатать или сохранить в PDF форму 2-ТП (отходы)"));
    add(g, Command::OpenReportFolder, QStringLiteral("sB_OpenExcelDir"), QStringLiteral("Отрыть папку\r\nс отчетом"),
        icon("↗", kAmber), QStringLiteral("Открыть папку, содержащую отчеты"));
    g = addGroup(form, QStringLiteral("Веб ресурсы"));
    add(g, Command::OpenPortal, QStringLiteral("sSB_openRPN"), QStringLiteral("Веб портал РПН\r\nприема отчетности "),
        icon("W", kBlue));

    QWidget *service = addTab(QStringLiteral("Сервис"));
    g = addGroup(service, QStringLiteral("Сервис"));
    // These commands also have menu items from the constructor's start, so each of them ends up in
    // both hashes.
    add(g, Command::Settings, QStringLiteral("sB_Settings"), QStringLiteral("Настройки"), icon("⚙", kGrey));
    add(g, Command::UpdateProgram, QStringLiteral("sB_UpdateProgram"), QStringLiteral("Обновление"), icon("↓", kGreen));
    add(g, Command::About, QStringLiteral("sB_About"), QStringLiteral("О программе"), icon("i", kBlue));
    add(g, Command::Help, QStringLiteral("sB_Help"), QStringLiteral("Справка"), icon("?", kBlue));
    add(g, Command::Site, QStringLiteral("sB_Site"), QStringLiteral("Сайт Norvalink"), icon("www", kGreen));
}

QToolButton *MainRibbon::add(RibbonGroup *group, Command c, const QString &objectName, const QString &caption,
                             const QIcon &icon, const QString &hint)
{
    // The group creates the button. The hash holds one button per command, so a command added
    // twice keeps only the last one.
    QToolButton *b = group->addButton(objectName, caption, icon, hint);
    m_buttons.insert(c, b);
    // The command is captured by value, so each connection emits the command it was made for.
    connect(b, &QToolButton::clicked, this, [this, c] { emit triggered(c); });
    return b;
}

QAction *MainRibbon::addMenuItem(QMenu *menu, Command c, const QString &text)
{
    QAction *a = menu->addAction(text);
    m_actions.insert(c, a);
    connect(a, &QAction::triggered, this, [this, c] { emit triggered(c); });
    return a;
}

// Either lookup may give null when a command has no button or no menu item. The checks let
// menu-only and ribbon-only commands go through the same call.
void MainRibbon::setCommandEnabled(Command c, bool on)
{
    if (QToolButton *b = button(c))
        b->setEnabled(on);
    if (QAction *a = menuAction(c))
        a->setEnabled(on);
}

void MainRibbon::setCommandVisible(Command c, bool on)
{
    if (QToolButton *b = button(c))
        b->setVisible(on);
    if (QAction *a = menuAction(c))
        a->setVisible(on);
}

void MainRibbon::buildQuarterSwitch(RibbonGroup *group)
{
    auto *box = new QWidget(group);
    auto *layout = new QGridLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *title = new QLabel(QStringLiteral("Квартал"), box);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title, 0, 0, 1, 2);
    // Four buttons in a 2×2 grid below the title: i / 2 picks row 1 or 2 and i % 2 the column. For
    // example, i = 2 (quarter 3) goes to row 2, column 0.
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(box);
        b->setObjectName(QStringLiteral("sSB_Q%1").arg(i + 1));
        b->setText(QString::number(i + 1));
        b->setToolTip(QStringLiteral("Выбрать %1й квартал").arg(i + 1));
        b->setCheckable(true);
        // Auto-exclusive checkable buttons with the same parent act as one radio group, so
        // checking one unchecks the others.
        b->setAutoExclusive(true);
        b->setMinimumSize(30, 24);
        layout->addWidget(b, 1 + i / 2, i % 2);
        m_quarters[i] = b;
        // The 0-based loop index is sent as a 1-based quarter.
        connect(b, &QToolButton::clicked, this, [this, i] { emit quarterChosen(i + 1); });
    }
    // Quarter 1 starts checked. setChecked does not emit clicked, so no quarterChosen is sent
    // here.
    m_quarters[0]->setChecked(true);
    group->addWidget(box);
}

void MainRibbon::setQuarter(int quarter)
{
    // Quarters outside 1 to 4 are ignored. setChecked does not emit clicked, so quarterChosen
    // stays silent.
    if (quarter >= 1 && quarter <= 4)
        m_quarters[quarter - 1]->setChecked(true);
}

void MainRibbon::buildBurialFields(RibbonGroup *group)
{
    auto *box = new QWidget(group);
    auto *layout = new QFormLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setVerticalSpacing(2);
    // Every field accepts 0 to 1e12 and has no spin arrows and a fixed width of 90; only the name,
    // decimals and hint differ.
    auto makeNumber = [box](const QString &name, int decimals, const QString &hint) {
        auto *e = new QDoubleSpinBox(box);
        e->setObjectName(name);
        e->setDecimals(decimals);
        e->setRange(0, 1e12);
        e->setButtonSymbols(QAbstractSpinBox::NoButtons);
        e->setToolTip(hint);
        e->setFixedWidth(90);
        return e;
    };
    // The two counts take no decimals, while the area takes two.
    m_burial[0] = makeNumber(QStringLiteral("DBNumberEditEhNumber"), 0,
                             QStringLiteral("Количество эксплуатируемых респондентом объектов захоронения отходов"));
    m_burial[1] = makeNumber(
        QStringLiteral("DBNumberEditEhNumberNotStandart"), 0,
        QStringLiteral("Количество эксплуатируемых респондентом объектов захоронения отходов,<br>не отвечающих установленным требованиям"));
    m_burial[2] = makeNumber(QStringLiteral("DBNumberEditEhAreaOfBurial"), 2,
                             QStringLiteral("Площадь, занимаемая всеми эксплуатируемыми респондентом объектами"));
    // The rows follow the order of m_burial used by the getters: 0 the count, 1 the count not
    // meeting requirements, 2 the area.
    layout->addRow(QStringLiteral("Количество объектов:"), m_burial[0]);
    layout->addRow(QStringLiteral("Не отвечающих нормативам:"), m_burial[1]);
    layout->addRow(QStringLiteral("Занимаемая площадь, га:"), m_burial[2]);
    group->addWidget(box);
}

} // namespace norva
