#include "orgs/tformokatopick.h"

#include "app/core/messages.h"
#include "orgs/classifierrowsmodel.h"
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
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace norva {

namespace {

const QString kRows = QStringLiteral("select Code, Name, Place from OKATO");

// A parameter compared with a column takes the column's width, and a longer
// text fails instead of matching nothing: search texts are cast wider and the
// fields accept no more.
constexpr int kSearchLength = 500;

/// A database error is shown with the engine's message; the picker stays as it was.
template<class F>
void reportingDbErrors(QWidget *owner, F &&action)
{
    try {
        action();
    } catch (const DbError &e) {
        showError(e.message(), owner);
    }
}

/// Texts are bound as texts: an empty field must not become NULL.
QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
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
    edit->setMaxLength(kSearchLength);
    grid->addWidget(new QLabel(label, grid->parentWidget()), 2, column);
    grid->addWidget(edit, 3, column);
    return edit;
}

} // namespace

TFormOKATOPick::TFormOKATOPick(TDM &dm, QWidget *parent) : QDialog(parent), m_service(dm.ConnectionService)
{
    setWindowTitle(QStringLiteral("Выбор ОКАТО"));
    setModal(true);

    auto *group = new QGroupBox(QStringLiteral("Поиск"), this);
    auto *grid = new QGridLayout(group);
    cb_Region = addList(grid, 0, QStringLiteral("Регион"), QStringLiteral("cb_Region"));
    cb_Type = addList(grid, 1, QStringLiteral("Тип - районы/города"), QStringLiteral("cb_Type"));
    cb_Area = addList(grid, 2, QStringLiteral("Районы"), QStringLiteral("cb_Area"));
    EditCode = addSearch(grid, 0, QStringLiteral("Код"), QStringLiteral("EditCode"));
    EditName = addSearch(grid, 1, QStringLiteral("Территория"), QStringLiteral("EditName"));
    EditPlace = addSearch(grid, 2, QStringLiteral("Населенный пункт"), QStringLiteral("EditPlace"));

    m_rows = new ClassifierRowsModel(
        {QStringLiteral("Код ОКАТО"), QStringLiteral("Территория"), QStringLiteral("Населенный пункт")}, this);
    DBGridEh = new QTableView(this);
    DBGridEh->setObjectName(QStringLiteral("DBGridEh"));
    DBGridEh->setModel(m_rows);
    DBGridEh->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh->setWordWrap(false);
    DBGridEh->verticalHeader()->hide();
    // Fixed row heights and column widths: nothing is measured over the rows.
    DBGridEh->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGridEh->verticalHeader()->setDefaultSectionSize(DBGridEh->fontMetrics().height() + 6);
    DBGridEh->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGridEh->horizontalHeader()->setStretchLastSection(true);
    DBGridEh->setColumnWidth(0, 110);
    DBGridEh->setColumnWidth(1, 330);

    sb_apply = new QPushButton(QStringLiteral("Выбрать"), this);
    sb_apply->setObjectName(QStringLiteral("sb_apply"));
    sb_apply->setDefault(true);
    sb_cancel = new QPushButton(QStringLiteral("Закрыть"), this);
    sb_cancel->setObjectName(QStringLiteral("sb_cancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sb_apply);
    buttons->addWidget(sb_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(DBGridEh, 1);
    layout->addLayout(buttons);
    resize(760, 560);

    connect(cb_Region, &QComboBox::currentIndexChanged, this, &TFormOKATOPick::cb_RegionChange);
    connect(cb_Type, &QComboBox::currentIndexChanged, this, &TFormOKATOPick::cb_TypeChange);
    connect(cb_Area, &QComboBox::currentIndexChanged, this, &TFormOKATOPick::cb_AreaChange);
    connect(EditCode, &QLineEdit::textChanged, this, &TFormOKATOPick::EditCodeChange);
    connect(EditName, &QLineEdit::textChanged, this, &TFormOKATOPick::EditNameChange);
    connect(EditPlace, &QLineEdit::textChanged, this, &TFormOKATOPick::EditPlaceChange);
    connect(DBGridEh, &QTableView::doubleClicked, this, &TFormOKATOPick::sb_applyClick);
    connect(sb_apply, &QPushButton::clicked, this, &TFormOKATOPick::sb_applyClick);
    connect(sb_cancel, &QPushButton::clicked, this, &QDialog::reject);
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
    reportingDbErrors(this, [this] {
        fillList(cb_Region, QStringLiteral("select Name from OKATO where Type=2 order by Name"), {});
        {
            const QSignalBlocker blockType(cb_Type);
            const QSignalBlocker blockArea(cb_Area);
            cb_Type->clear();
            cb_Area->clear();
        }
        showRows(kRows);
    });
}

void TFormOKATOPick::cb_RegionChange()
{
    reportingDbErrors(this, [this] { showRegion(); });
}

void TFormOKATOPick::cb_TypeChange()
{
    reportingDbErrors(this, [this] { showKind(); });
}

void TFormOKATOPick::cb_AreaChange()
{
    reportingDbErrors(this, [this] {
        if (cb_Area->currentText().isEmpty()) {
            showKind();
            return;
        }
        showByPrefix(prefixOf(cb_Area->currentText(), 5));
    });
}

void TFormOKATOPick::EditCodeChange()
{
    search(QStringLiteral("Code"), EditCode->text());
}

void TFormOKATOPick::EditNameChange()
{
    search(QStringLiteral("Name"), EditName->text());
}

void TFormOKATOPick::EditPlaceChange()
{
    search(QStringLiteral("Place"), EditPlace->text());
}

void TFormOKATOPick::sb_applyClick()
{
    const int row = DBGridEh->currentIndex().isValid() ? DBGridEh->currentIndex().row() : 0;
    if (m_target)
        m_target->setText(m_rows->text(row, 0));
    accept();
}

void TFormOKATOPick::showRegion()
{
    const QString prefix = prefixOf(cb_Region->currentText(), 2);
    showByPrefix(prefix);
    fillList(cb_Type, QStringLiteral("select Name from OKATO where Type=3 and Code like ? group by Name"),
             {prefix + QLatin1Char('%')});
}

void TFormOKATOPick::showKind()
{
    if (cb_Type->currentText().isEmpty()) {
        showRegion();
        return;
    }
    const QString prefix = prefixOf(cb_Type->currentText(), 4);
    showByPrefix(prefix);
    fillList(cb_Area, QStringLiteral("select Name from OKATO where Type=4 and Code like ?"),
             {prefix + QLatin1Char('%')});
}

void TFormOKATOPick::showByPrefix(const QString &prefix)
{
    showRows(kRows + QStringLiteral(" where Code like ?"), {prefix + QLatin1Char('%')});
}

void TFormOKATOPick::showRows(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = m_service.exec(sql, params);
    m_rows->load(q);
    // Like a dataset just opened, the grid stands on its first row.
    if (m_rows->rowCount() > 0)
        DBGridEh->setCurrentIndex(m_rows->index(0, 0));
}

QString TFormOKATOPick::prefixOf(const QString &name, int length)
{
    const QVariant code = m_service.scalar(QStringLiteral("select Code from OKATO where Name = ?"), {nonNull(name)});
    return textOf(code).left(length);
}

void TFormOKATOPick::fillList(QComboBox *list, const QString &sql, const QVariantList &params)
{
    QStringList names{QString()};
    QSqlQuery q = m_service.exec(sql, params);
    while (q.next())
        names << textOf(q.value(0));
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(names);
}

void TFormOKATOPick::search(const QString &column, const QString &text)
{
    reportingDbErrors(this, [&] {
        showRows(kRows + QStringLiteral(" where %1 containing cast(? as varchar(%2))").arg(column).arg(kSearchLength), {nonNull(text)});
    });
}

} // namespace norva
