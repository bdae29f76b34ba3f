/*
 * The OKATO picker narrows the classifier in two ways. Three lists go down by code prefix: region,
 * kind of subdivision, district. Three search fields add code, territory and locality conditions.
 * Every change builds one OkatoFilter from all six and shows the matching rows through showRows.
 * Lists are refilled with their signals blocked, so each handler refills the lists below it and
 * shows the rows itself. After showing, a zero-interval timer reads the classifier's names into
 * memory a batch at a time.
 */
#include "orgs/tformokatopick.h"

#include "common/messages.h"
#include "store/tdm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace norva {

namespace {

// Each list item carries its code and its entry type under these two roles.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kTypeRole = Qt::UserRole + 1;

/// Digits of the code that the entries under a list entry of \a type share:
/// region 2, kind of subdivision 4, district or town 5; a town of a district
/// (type 6) 8, the heading inside a district (type 5) 6.
int prefixLength(int type)
{
    switch (type) {
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
        return 5;
    case 5:
        return 6;
    case 6:
        return 8;
    default:
        // Any other type takes 11 digits.
        return 11;
    }
}

QComboBox *addList(QGridLayout *grid, int column, const QString &label, const QString &name)
{
    auto *list = new QComboBox(grid->parentWidget());
    list->setObjectName(name);
    list->setEditable(false);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(20);
    grid->addWidget(new QLabel(label, grid->parentWidget()), 0, column);
    grid->addWidget(list, 1, column);
    return list;
}

QLineEdit *addSearch(QGridLayout *grid, int column, const QString &label, const QString &name)
{
    auto *edit = new QLineEdit(grid->parentWidget());
    edit->setObjectName(name);
    edit->setMaxLength(ClassifierPicker::kSearchLength);
    grid->addWidget(new QLabel(label, grid->parentWidget()), 2, column);
    grid->addWidget(edit, 3, column);
    return edit;
}

} // namespace

TFormOKATOPick::TFormOKATOPick(TDM &dm, QWidget *parent)
    : ClassifierPicker(dm, QStringLiteral("Выбор ОКАТО"),
                       {QStringLiteral("Код ОКАТО"), QStringLiteral("Территория"), QStringLiteral("Населенный пункт")},
                       0, parent)
{

    auto *group = new QGroupBox(QStringLiteral("Поиск"), this);
    auto *grid = new QGridLayout(group);
    cb_Region = addList(grid, 0, QStringLiteral("Регион"), QStringLiteral("cb_Region"));
    cb_Type = addList(grid, 1, QStringLiteral("Тип - районы/города"), QStringLiteral("cb_Type"));
    cb_Area = addList(grid, 2, QStringLiteral("Районы"), QStringLiteral("cb_Area"));
    EditCode = addSearch(grid, 0, QStringLiteral("Код"), QStringLiteral("EditCode"));
    EditName = addSearch(grid, 1, QStringLiteral("Территория"), QStringLiteral("EditName"));
    EditPlace = addSearch(grid, 2, QStringLiteral("Населенный пункт"), QStringLiteral("EditPlace"));

    finishLayout(group, {110, 330}, QSize(760, 560));

    connect(cb_Region, &QComboBox::currentIndexChanged, this, &TFormOKATOPick::cb_RegionChange);
    connect(cb_Type, &QComboBox::currentIndexChanged, this, &TFormOKATOPick::cb_TypeChange);
    connect(cb_Area, &QComboBox::currentIndexChanged, this, &TFormOKATOPick::cb_AreaChange);
    for (QLineEdit *edit : {EditCode, EditName, EditPlace})
        connect(edit, &QLineEdit::textChanged, this, &TFormOKATOPick::searchChanged);

    m_namesLoader = new QTimer(this);
    // An interval of 0 fires each time the event loop is idle, so batches load between the user's
    // actions.
    m_namesLoader->setInterval(0);
    connect(m_namesLoader, &QTimer::timeout, this, &TFormOKATOPick::loadNames);
}

void TFormOKATOPick::pick(TDM &dm, QLineEdit *target, QWidget *owner)
{
    TFormOKATOPick picker(dm, owner);
    picker.setTarget(target);
    picker.exec();
}

void TFormOKATOPick::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only show events sent by the application run FormShow. Events from the window system do not
    // reload the lists.
    if (!event->spontaneous())
        FormShow();
}

void TFormOKATOPick::FormShow()
{
    reportingDbErrors([this] {
        fillList(cb_Region, m_catalog.okatoRegions());
        // An empty entry vector leaves these lists with no blank item either. chosenPrefix then
        // falls back to the region.
        fillList(cb_Type, {});
        fillList(cb_Area, {});
        showFiltered();
    });
    // When the names are already complete, the timer is not started.
    if (!namesInMemory())
        m_namesLoader->start();
}

void TFormOKATOPick::loadNames()
{
    try {
        // A true result stops the timer. Otherwise the next idle tick reads another kNamesBatch
        // rows.
        if (m_catalog.loadOkatoList(kNamesBatch))
            m_namesLoader->stop();
    } catch (const DbError &) {
        // A database error stops loading without any message.
        m_namesLoader->stop();
    }
}

void TFormOKATOPick::cb_RegionChange()
{
    reportingDbErrors([this] {
        const QString region = cb_Region->currentData(kCodeRole).toString();
        // Kinds are asked for by the region's first 2 digits. The type list is refilled with
        // signals blocked, so the area list is filled here directly.
        fillList(cb_Type, m_catalog.okatoKinds(region.left(prefixLength(2))));
        fillAreasOfRegion();
        showFiltered();
    });
}

void TFormOKATOPick::cb_TypeChange()
{
    reportingDbErrors([this] {
        const QString kind = cb_Type->currentData(kCodeRole).toString();
        // An empty kind means the blank entry is chosen or the list is empty. "Районы" then shows
        // what the region itself offers.
        if (kind.isEmpty())
            fillAreasOfRegion();
        else
            fillList(cb_Area, m_catalog.okatoAreas(kind.left(prefixLength(3))));
        showFiltered();
    });
}

void TFormOKATOPick::cb_AreaChange()
{
    reportingDbErrors([this] { showFiltered(); });
}

void TFormOKATOPick::searchChanged()
{
    reportingDbErrors([this] { showFiltered(); });
}

void TFormOKATOPick::fillAreasOfRegion()
{
    const QString region = cb_Region->currentData(kCodeRole).toString();
    // A classifier of towns only has no kinds between a region and its towns.
    if (!region.isEmpty() && cb_Type->count() == 0)
        fillList(cb_Area, m_catalog.okatoPlaces(region.left(prefixLength(2))));
    else
        fillList(cb_Area, {});
}

QString TFormOKATOPick::chosenPrefix() const
{
    // The deepest chosen entry wins. A district uses its own type's length: a type 6 entry gives
    // its first 8 digits, a type 4 entry its first 5.
    if (const QString area = cb_Area->currentData(kCodeRole).toString(); !area.isEmpty())
        return area.left(prefixLength(cb_Area->currentData(kTypeRole).toInt()));
    if (const QString kind = cb_Type->currentData(kCodeRole).toString(); !kind.isEmpty())
        return kind.left(prefixLength(3));
    // With the blank entry or no region chosen, the code is empty and so is the prefix.
    return cb_Region->currentData(kCodeRole).toString().left(prefixLength(2));
}

void TFormOKATOPick::showFiltered()
{
    CatalogRepository::OkatoFilter filter;
    filter.prefix = chosenPrefix();
    filter.code = EditCode->text();
    filter.name = EditName->text();
    filter.place = EditPlace->text();
    showRows(m_catalog.okato(filter));
}

void TFormOKATOPick::fillList(QComboBox *list, const std::vector<CatalogRepository::OkatoListEntry> &entries)
{
    // Blocking stops clear and addItem from emitting currentIndexChanged, so refilling never runs
    // a change handler.
    const QSignalBlocker block(list);
    list->clear();
    if (entries.empty())
        return;
    // The leading blank item, which has no code, lets the user go back to choosing nothing at this
    // level.
    list->addItem(QString());
    for (const CatalogRepository::OkatoListEntry &e : entries) {
        list->addItem(e.name, e.code);
        list->setItemData(list->count() - 1, e.type, kTypeRole);
    }
}

} // namespace norva
