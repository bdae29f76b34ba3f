#include "tables/tformfkko.h"

#include "common/messages.h"
#include "store/tdm.h"
#include "widgets/classifierrowsmodel.h"
#include "tables/core/wasterow.h"
#include "tables/fkkosearchbox.h"
#include "tables/tformfkkopick.h"
#include "tables/wastetarget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace norva {

namespace {

const QString kFkko = QStringLiteral("FKKO");
const QString kName = QStringLiteral("NAME");
const QString kClass = QStringLiteral("CLASS_DANGER");

/// The own wastes as the grid shows them: Russian headings, the base code
/// read-only on its yellow background, saves that report instead of throwing
/// into the event loop.
class OwnWasteColumns : public QIdentityProxyModel
{
public:
    OwnWasteColumns(GarbageModel &own, QObject *parent) : QIdentityProxyModel(parent), m_own(own)
    {
        setSourceModel(&own);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            if (section == m_own.fieldIndex(kFkko))
                return QStringLiteral("Базовый код ФККО");
            if (section == m_own.fieldIndex(kName))
                return QStringLiteral("Наименование");
            if (section == m_own.fieldIndex(kClass))
                return QStringLiteral("Класс опасности");
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.column() == m_own.fieldIndex(kFkko))
            return QColor(255, 255, 128);
        return QIdentityProxyModel::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        if (index.column() == m_own.fieldIndex(kFkko))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

    bool submit() override
    {
        try {
            return m_own.submit();
        } catch (const DbError &e) {
            showError(e.message());
            return false;
        }
    }

private:
    GarbageModel &m_own;
};

/// The danger class is chosen from "0"–"5".
class DangerClassDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        for (int c = 0; c <= 5; ++c)
            box->addItem(QString::number(c), c);
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        box->setCurrentIndex(qBound(0, index.data(Qt::EditRole).toInt(), 5));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentData(), Qt::EditRole);
    }
};

QTableView *makeGrid(QWidget *parent, const QString &name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace

TFormFKKO::TFormFKKO(TDM &dm, WasteTarget &target, QWidget *parent) : QDialog(parent), m_dm(dm), m_target(target)
{
    setWindowTitle(QStringLiteral("Федеральный Классификационный Каталог Отходов"));
    setModal(true);

    sPageControl1 = new QTabWidget(this);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));

    auto *catalogue = new QWidget(sPageControl1);
    search = new FkkoSearchBox(catalogue);
    m_rows = new ClassifierRowsModel({QStringLiteral("Код"), QStringLiteral("Наименование")}, this);
    DBGridEh1 = makeGrid(catalogue, QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(m_rows);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setColumnWidth(0, 120);
    auto *catalogueLayout = new QVBoxLayout(catalogue);
    catalogueLayout->addWidget(search);
    catalogueLayout->addWidget(DBGridEh1, 1);
    sPageControl1->addTab(catalogue, QStringLiteral("ФККО"));

    GarbageModel &own = m_dm.DataSetGarb;
    DBGridEh2 = makeGrid(sPageControl1, QStringLiteral("DBGridEh2"));
    DBGridEh2->setModel(new OwnWasteColumns(own, this));
    DBGridEh2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    DBGridEh2->installEventFilter(this);
    m_classDelegate = new DangerClassDelegate(DBGridEh2);
    sPageControl1->addTab(DBGridEh2, QStringLiteral("Отходы, не вошедшие в ФККО"));
    arrangeOwnColumns();

    sBitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QString(), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn1->setToolTip(QStringLiteral("Добавить"));
    sBitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), QString(), this);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    sBitBtn2->setToolTip(QStringLiteral("Удалить"));
    sBitBtn3 = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), this);
    sBitBtn3->setObjectName(QStringLiteral("sBitBtn3"));
    sBitBtn3->setToolTip(QStringLiteral("Сохранить"));
    for (QPushButton *b : {sBitBtn1, sBitBtn2, sBitBtn3}) {
        b->setAutoDefault(false);
        b->setVisible(false);
    }
    sCheckBox1 = new QCheckBox(QStringLiteral("Закрывать при добавлении"), this);
    sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
    sCheckBox1->setChecked(true);
    sb_addGarbage = new QPushButton(QStringLiteral("Выбрать"), this);
    sb_addGarbage->setObjectName(QStringLiteral("sb_addGarbage"));
    sb_addGarbage->setDefault(true);
    sb_Close = new QPushButton(QStringLiteral("Закрыть"), this);
    sb_Close->setObjectName(QStringLiteral("sb_Close"));
    sb_Close->setAutoDefault(false);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(sBitBtn1);
    bottom->addWidget(sBitBtn2);
    bottom->addWidget(sBitBtn3);
    bottom->addStretch(1);
    bottom->addWidget(sCheckBox1);
    bottom->addWidget(sb_addGarbage);
    bottom->addWidget(sb_Close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sPageControl1, 1);
    layout->addLayout(bottom);
    resize(900, 600);

    connect(search, &FkkoSearchBox::changed, this, &TFormFKKO::sEdit1Change);
    connect(DBGridEh1, &QTableView::doubleClicked, this, &TFormFKKO::DBGridEh1DblClick);
    connect(sPageControl1, &QTabWidget::currentChanged, this, &TFormFKKO::sPageControl1Change);
    connect(sb_addGarbage, &QPushButton::clicked, this, &TFormFKKO::sb_addGarbageClick);
    connect(sb_Close, &QPushButton::clicked, this, &TFormFKKO::sb_CloseClick);
    connect(sBitBtn1, &QPushButton::clicked, this, &TFormFKKO::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &TFormFKKO::sBitBtn2Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &TFormFKKO::sBitBtn3Click);

    // The grid and the list keep one current entry.
    connect(DBGridEh2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncing || !current.isValid())
                    return;
                m_syncing = true;
                try {
                    m_dm.DataSetGarb.setCurrentRow(current.row());
                } catch (const DbError &e) {
                    showError(e.message(), this);
                }
                m_syncing = false;
                followOwnCurrent(m_dm.DataSetGarb.currentRow());
            });
    connect(&own, &GarbageModel::currentChanged, this, &TFormFKKO::followOwnCurrent);
    connect(&own, &QAbstractItemModel::modelReset, this, &TFormFKKO::arrangeOwnColumns);
    followOwnCurrent(own.currentRow());
}

void TFormFKKO::choose(TDM &dm, WasteTarget &target, bool replaceMode, QWidget *owner)
{
    TFormFKKO dialog(dm, target, owner);
    dialog.setReplaceMode(replaceMode);
    dialog.exec();
}

void TFormFKKO::arrangeOwnColumns()
{
    const GarbageModel &own = m_dm.DataSetGarb;
    for (int c = 0; c < own.columnCount(); ++c) {
        const QString field = own.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        DBGridEh2->setColumnHidden(c, field != kFkko && field != kName && field != kClass);
    }
    if (own.fieldIndex(kClass) >= 0)
        DBGridEh2->setItemDelegateForColumn(own.fieldIndex(kClass), m_classDelegate);
    if (own.fieldIndex(kFkko) >= 0)
        DBGridEh2->setColumnWidth(own.fieldIndex(kFkko), 140);
    if (own.fieldIndex(kName) >= 0)
        DBGridEh2->setColumnWidth(own.fieldIndex(kName), 520);
}

void TFormFKKO::followOwnCurrent(int row)
{
    if (m_syncing)
        return;
    m_syncing = true;
    const int column = qMax(0, m_dm.DataSetGarb.fieldIndex(kName));
    if (row >= 0)
        DBGridEh2->setCurrentIndex(DBGridEh2->model()->index(row, column));
    m_syncing = false;
}

bool TFormFKKO::changingOwnList(const std::function<void()> &change)
{
    // The grid moves its current row while rows come and go; the list's own
    // current row is the one that counts, and the grid follows it afterwards.
    bool done = true;
    m_syncing = true;
    try {
        change();
    } catch (const DbError &e) {
        showError(e.message(), this);
        done = false;
    }
    m_syncing = false;
    followOwnCurrent(m_dm.DataSetGarb.currentRow());
    return done;
}

void TFormFKKO::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFormFKKO::FormShow()
{
    sPageControl1->setCurrentIndex(0);
    search->reset();
    sEdit1Change();
}

void TFormFKKO::sEdit1Change()
{
    try {
        search->load(m_dm.ConnectionService, *m_rows, DBGridEh1);
    } catch (const DbError &e) {
        showError(e.message(), this);
    }
}

void TFormFKKO::sPageControl1Change()
{
    const bool own = sPageControl1->currentIndex() == 1;
    for (QPushButton *b : {sBitBtn1, sBitBtn2, sBitBtn3})
        b->setVisible(own);
}

void TFormFKKO::sb_addGarbageClick()
{
    QString name;
    QString code;
    int dangerClass = 0;
    if (sPageControl1->currentIndex() == 0) {
        // Without a selected entry name and code stay empty; the row is added all the same.
        const int row = DBGridEh1->currentIndex().isValid() ? DBGridEh1->currentIndex().row() : -1;
        code = m_rows->text(row, 0);
        name = m_rows->text(row, 1);
        dangerClass = dangerClassOfCode(code).value_or(0);
    } else {
        const GarbageModel &own = m_dm.DataSetGarb;
        const int row = own.currentRow();
        const QVariant base = own.value(row, kFkko);
        if (base.isNull()) {
            showError(QStringLiteral("Для выбранного отхода не задан базовый код ФККО. "), this);
            return;
        }
        code = base.toString();
        name = own.value(row, kName).toString();
        dangerClass = own.value(row, kClass).toInt();
    }
    // The quarterly table's NAME holds 150 characters (the annual one 200):
    // a longer catalogue or own name is cut rather than refused by the database.
    name = name.left(kTargetNameLength);

    try {
        if (code != QLatin1String("-1") && m_target.hasWaste(code)) {
            // Informs only: the waste is added or changed all the same.
            const MsgIcon icon = m_target.isQuarterly() && m_replaceMode ? MsgIcon::Warning : MsgIcon::Information;
            messenger().show({kCaptionMessage, icon, MsgButtons::Ok,
                              QStringLiteral("Указанный отход уже есть в списках."), {}},
                             this);
        }
        if (m_replaceMode) {
            m_target.replaceWaste(name, code, dangerClass);
            m_replaceMode = false;
        } else {
            m_target.addWaste(name, code, dangerClass);
        }
    } catch (const DbError &e) {
        showError(e.message(), this);
        return;
    }
    if (sCheckBox1->isChecked())
        accept();
}

void TFormFKKO::sb_CloseClick()
{
    reject();
}

bool TFormFKKO::FormClose()
{
    const GarbageModel &own = m_dm.DataSetGarb;
    if (own.isOpen()) {
        for (int row = 0; row < own.rowCount(); ++row) {
            if (own.value(row, kFkko).isNull()) {
                showError(QStringLiteral("В таблице содержатся отходы без базового кода ФККО. Для продолжения "
                                         "работы укажите код для каждого отхода."),
                          this);
                return false;
            }
        }
    }
    return true;
}

void TFormFKKO::done(int result)
{
    if (FormClose())
        QDialog::done(result);
}

void TFormFKKO::sBitBtn1Click()
{
    GarbageModel &own = m_dm.DataSetGarb;
    if (!own.isOpen())
        return;
    DBGridEh2->clearSelection();
    int row = own.currentRow();
    const bool added = changingOwnList([&] {
        if (row >= 0 && !own.isPending(row)) {
            own.insertRows(row, 1);
            own.setCurrentRow(row);
        } else {
            row = own.appendRow();
        }
    });
    if (!added)
        return;
    DBGridEh2->setFocus();

    TFormFKKOPick picker(m_dm, this);
    if (picker.exec() == QDialog::Accepted)
        return;
    // The entry the picker did not complete is abandoned.
    if (own.currentRow() == row && own.value(row, GarbageModel::kKeyField).isNull())
        changingOwnList([&] { own.removeRows(row, 1); });
}

void TFormFKKO::sBitBtn2Click()
{
    GarbageModel &own = m_dm.DataSetGarb;
    const int row = own.currentRow();
    if (!own.isOpen() || own.rowCount() == 0 || row < 0)
        return;
    const MsgIcon icon = m_target.isQuarterly() ? MsgIcon::Information : MsgIcon::Warning;
    if (messenger().show({kCaptionMessage, icon, MsgButtons::OkCancel,
                          QStringLiteral("Удалить загрязняющее вещество?"), {}},
                         this)
        != MsgAnswer::Ok)
        return;
    changingOwnList([&] { own.removeRows(row, 1); });
}

void TFormFKKO::sBitBtn3Click()
{
    GarbageModel &own = m_dm.DataSetGarb;
    const int row = own.currentRow();
    if (row < 0 || !own.isPending(row))
        return;
    try {
        own.submitRow(row);
    } catch (const DbError &e) {
        showError(e.message(), this);
    }
}

bool TFormFKKO::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the own-waste grid saves the entry (an open editor commits and
    // saves through the model's submit on its own).
    if (watched == DBGridEh2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sBitBtn3Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace norva
