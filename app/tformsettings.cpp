/*
 * Builds the settings dialog, whose seven check boxes match UserSettings options one to one
 * through box(). The constructor reads the file and applies it at once, so the main window starts
 * with the saved options. "Принять" copies the boxes into m_settings, pushes them to the main
 * window's flag, grid options and open tables, and then writes the file. The event filter turns a
 * click on the long caption label into a toggle of its box.
 */
#include "app/tformsettings.h"

#include "common/messages.h"
#include "app/tmf.h"
#include "tables/annualtable.h"
#include "tables/quarterlytable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace norva {

namespace {
// The group must already have a layout, which is why each group gets a bare QVBoxLayout before the
// first call.
QCheckBox *addBox(QGroupBox *group, const QString &caption)
{
    auto *b = new QCheckBox(caption, group);
    group->layout()->addWidget(b);
    return b;
}
} // namespace

TFormSettings::TFormSettings(TMF &main, const QString &appDir, QWidget *parent)
    : QDialog(parent), m_main(main), m_settings(appDir)
{
    setWindowTitle(QStringLiteral("Настройки"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);

    auto *common = new QGroupBox(QStringLiteral("Общие"), this);
    auto *commonLayout = new QVBoxLayout(common);
    // QCheckBox cannot wrap its text: the caption is a word-wrapped label
    // beside a bare box, and a click on the label toggles the box.
    auto *row = new QHBoxLayout;
    sCB_EnableChangeNotZero = new QCheckBox(common);
    sCB_EnableChangeNotZero->setObjectName(QStringLiteral("sCB_EnableChangeNotZero"));
    m_commonCaption = new QLabel(
        QStringLiteral("Допускать изменение класса опасности для веществ у которых последняя цифра кода ФККО отлична от 0."),
        common);
    m_commonCaption->setWordWrap(true);
    m_commonCaption->setFixedWidth(300);
    // The filter turns a left-button release on the caption into a toggle; see eventFilter.
    m_commonCaption->installEventFilter(this);
    // The box has no text of its own, so its accessible name carries the caption.
    sCB_EnableChangeNotZero->setAccessibleName(m_commonCaption->text());
    row->addWidget(sCB_EnableChangeNotZero, 0, Qt::AlignTop);
    row->addWidget(m_commonCaption, 1);
    commonLayout->addLayout(row);
    layout->addWidget(common);

    auto *annual = new QGroupBox(QStringLiteral("Форма 2-ТП"), this);
    new QVBoxLayout(annual);
    sCB_ShowSum2TP = addBox(annual, QStringLiteral("Отображать суммы"));
    sCB_ShowGroup2TP = addBox(annual, QStringLiteral("Отображать группы"));
    sCB_LockColumn2TP = addBox(annual, QStringLiteral("Закрепить столбцы"));
    layout->addWidget(annual);

    auto *quarters = new QGroupBox(QStringLiteral("Квартальные отчеты"), this);
    new QVBoxLayout(quarters);
    sCB_ShowSumQ = addBox(quarters, QStringLiteral("Отображать суммы"));
    sCB_ShowGroupQ = addBox(quarters, QStringLiteral("Отображать группы"));
    sCB_LockColumnQ = addBox(quarters, QStringLiteral("Закрепить столбцы"));
    layout->addWidget(quarters);

    auto *buttons = new QHBoxLayout;
    sB_Connection = new QPushButton(QStringLiteral("Подключение к базе данных…"), this);
    // Not auto-default, so Enter in the dialog triggers "Принять" rather than this button.
    sB_Connection->setAutoDefault(false);
    buttons->addWidget(sB_Connection);
    buttons->addStretch();
    sB_Accept = new QPushButton(QStringLiteral("Принять"), this);
    sB_Cancel = new QPushButton(QStringLiteral("Отменить"), this);
    sB_Accept->setDefault(true);
    sB_Accept->setAutoDefault(true);
    sB_Cancel->setAutoDefault(false);
    buttons->addWidget(sB_Accept);
    buttons->addWidget(sB_Cancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(sB_Accept, &QPushButton::clicked, this, &TFormSettings::acceptSettings);
    connect(sB_Connection, &QPushButton::clicked, this, &TFormSettings::connectionRequested);
    // Cancelling leaves the boxes as the user left them: the next showing
    // shows those states and a later "Принять" applies them.
    connect(sB_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // load, then apply: the boxes take the file's values, and the main window gets them before the
    // dialog is ever shown.
    load();
    apply();
}

// Maps each option to its box; OptionCount, or any other value, gives null.
QCheckBox *TFormSettings::box(UserSettings::Option o) const
{
    switch (o) {
    case UserSettings::AnnualShowSum: return sCB_ShowSum2TP;
    case UserSettings::AnnualShowGroup: return sCB_ShowGroup2TP;
    case UserSettings::AnnualLockColumn: return sCB_LockColumn2TP;
    case UserSettings::QuarterShowSum: return sCB_ShowSumQ;
    case UserSettings::QuarterShowGroup: return sCB_ShowGroupQ;
    case UserSettings::QuarterLockColumn: return sCB_LockColumnQ;
    case UserSettings::EnableChangeNotZero: return sCB_EnableChangeNotZero;
    case UserSettings::OptionCount: break;
    }
    return nullptr;
}

void TFormSettings::load()
{
    m_settings.load();
    // The loop casts each index from 0 to OptionCount-1 to an option, so every value in that range
    // must have a case in box(); otherwise box() returns null here.
    for (int i = 0; i < UserSettings::OptionCount; ++i) {
        const auto o = static_cast<UserSettings::Option>(i);
        box(o)->setChecked(m_settings.value(o));
    }
}

void TFormSettings::takeBoxes()
{
    for (int i = 0; i < UserSettings::OptionCount; ++i) {
        const auto o = static_cast<UserSettings::Option>(i);
        m_settings.setValue(o, box(o)->isChecked());
    }
}

void TFormSettings::apply()
{
    // The boxes are copied into m_settings first, so the main window gets exactly what is on
    // screen.
    takeBoxes();
    m_main.EnableChangeNotZero = m_settings.value(UserSettings::EnableChangeNotZero);
    m_main.annualGrid = m_settings.annualGrid();
    m_main.quarterlyGrid = m_settings.quarterlyGrid();
    // Only tables that are open are refreshed.
    if (m_main.annualTable())
        m_main.annualTable()->applyOptions();
    if (m_main.quarterlyTable())
        m_main.quarterlyTable()->applyOptions();
    // With footer rows on, the annual totals are recomputed here once the
    // totals exist; nothing is open at start-up.
}

void TFormSettings::save()
{
    takeBoxes();
    m_settings.save();
}

void TFormSettings::acceptSettings()
{
    // apply runs before save, so a failed write still leaves the new options in effect, while the
    // dialog stays open and shows the error.
    apply();
    try {
        save();
    } catch (const SettingsError &e) {
        showError(e.message(), this);
        return;
    }
    accept();
}

bool TFormSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_commonCaption && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        sCB_EnableChangeNotZero->toggle();
        // The release is consumed, so the label does not also handle it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen's available area; frame geometry is used so that the title bar is
    // included.
    if (QScreen *s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

} // namespace norva
