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
#include <QVBoxLayout>

namespace norva {

namespace {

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
    connect(EditCode, &QLineEdit::textChanged, this, &TFormOKATOPick::EditCodeChange);
    connect(EditName, &QLineEdit::textChanged, this, &TFormOKATOPick::EditNameChange);
    connect(EditPlace, &QLineEdit::textChanged, this, &TFormOKATOPick::EditPlaceChange);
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
    if (!event->spontaneous())
        FormShow();
}

void TFormOKATOPick::FormShow()
{
    reportingDbErrors([this] {
        fillList(cb_Region, m_catalog.okatoRegions());
        {
            const QSignalBlocker blockType(cb_Type);
            const QSignalBlocker blockArea(cb_Area);
            cb_Type->clear();
            cb_Area->clear();
        }
        showRows(m_catalog.okato());
    });
}

void TFormOKATOPick::cb_RegionChange()
{
    reportingDbErrors([this] { showRegion(); });
}

void TFormOKATOPick::cb_TypeChange()
{
    reportingDbErrors([this] { showKind(); });
}

void TFormOKATOPick::cb_AreaChange()
{
    reportingDbErrors([this] {
        if (cb_Area->currentText().isEmpty()) {
            showKind();
            return;
        }
        showByPrefix(prefixOf(cb_Area->currentText(), 5));
    });
}

void TFormOKATOPick::EditCodeChange()
{
    search(CatalogRepository::OkatoColumn::Code, EditCode->text());
}

void TFormOKATOPick::EditNameChange()
{
    search(CatalogRepository::OkatoColumn::Name, EditName->text());
}

void TFormOKATOPick::EditPlaceChange()
{
    search(CatalogRepository::OkatoColumn::Place, EditPlace->text());
}

void TFormOKATOPick::showRegion()
{
    const QString prefix = prefixOf(cb_Region->currentText(), 2);
    showByPrefix(prefix);
    fillList(cb_Type, m_catalog.okatoKinds(prefix));
}

void TFormOKATOPick::showKind()
{
    if (cb_Type->currentText().isEmpty()) {
        showRegion();
        return;
    }
    const QString prefix = prefixOf(cb_Type->currentText(), 4);
    showByPrefix(prefix);
    fillList(cb_Area, m_catalog.okatoAreas(prefix));
}

void TFormOKATOPick::showByPrefix(const QString &prefix)
{
    showRows(m_catalog.okatoByPrefix(prefix));
}

QString TFormOKATOPick::prefixOf(const QString &name, int length)
{
    return m_catalog.okatoCode(name).left(length);
}

void TFormOKATOPick::fillList(QComboBox *list, const QStringList &entries)
{
    QStringList names{QString()};
    names << entries;
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(names);
}

void TFormOKATOPick::search(CatalogRepository::OkatoColumn column, const QString &text)
{
    reportingDbErrors([&] { showRows(m_catalog.okatoContaining(column, text)); });
}

} // namespace norva
