/*
 * Builds the disposal-objects window over a DisposalObjectsModel: an intro label, command buttons,
 * the objects grid with a checked name editor, and a close button. The model writes every change
 * to the store itself. The dialog adds focus and selection handling, confirmation questions and
 * messages. Each command runs its model calls inside changing(), so a DbError is shown to the user
 * and ends only that command.
 */
#include "tables/disposalobjectsdialog.h"

#include "common/messages.h"
#include "store/dberror.h"
#include "tables/disposalobjectsmodel.h"
#include "widgets/wastecelldelegate.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace norva {

namespace {

constexpr int kFlagWidth = 118;

/// Runs a change of the objects; a refusal of the database is shown and ends it.
template <typename Change>
void changing(QWidget *owner, Change change)
{
    // Only DbError is caught here; any other exception leaves the slot. When the model's write
    // hits a conflict, the model has already reloaded its rows before the error arrives.
    try {
        change();
    } catch (const DbError &e) {
        showError(e.message(), owner);
    }
}

} // namespace

DisposalObjectsDialog::DisposalObjectsDialog(TDM &dm, int yearId, int quarter, QWidget *parent)
    : QDialog(parent), m_model(new DisposalObjectsModel(dm, yearId, quarter, this))
{
    setObjectName(QStringLiteral("DisposalObjectsDialog"));
    setWindowTitle(QStringLiteral("Объекты размещения отходов: %1 квартал").arg(quarter));

    auto *intro = new QLabel(
        QStringLiteral("Объекты размещения отходов %1 квартала. Строку квартальной таблицы относят к объекту "
                       "в столбце «Объект НВ»; отметки показывают, для каких граф объект служит.")
            .arg(quarter),
        this);
    intro->setWordWrap(true);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("objectsGrid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing start an edit of the name column. Flag columns are checkable, not
    // editable, so they get no editor.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    QHeaderView *header = m_grid->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    // Gives the header four text lines, so the long flag headings can wrap.
    header->setMinimumHeight(4 * fontMetrics().lineSpacing() + 8);
    header->setSectionResizeMode(DisposalObjectsModel::NameColumn, QHeaderView::Stretch);
    // Columns from FirstFlagColumn up to columnCount() are the flag columns; each gets the fixed
    // kFlagWidth.
    for (int c = DisposalObjectsModel::FirstFlagColumn; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, kFlagWidth);

    auto *names = new WasteCellDelegate(m_grid, m_grid);
    // Refuses an empty or over-long trimmed name while it is being typed.
    // DisposalObjectsModel::setData applies the same limits again before writing.
    names->setTextCheck([](const QModelIndex &, const QString &text) {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Укажите наименование объекта.");
        if (text.trimmed().size() > kObjectNameMaxLength)
            return QStringLiteral("Наименование объекта длиннее %1 знаков.").arg(kObjectNameMaxLength);
        return QString();
    });
    m_grid->setItemDelegateForColumn(DisposalObjectsModel::NameColumn, names);

    auto *add = new QPushButton(QStringLiteral("Добавить объект"), this);
    add->setObjectName(QStringLiteral("addObject"));
    auto *remove = new QPushButton(QStringLiteral("Удалить объект"), this);
    remove->setObjectName(QStringLiteral("deleteObject"));
    m_copy = new QPushButton(this);
    m_copy->setObjectName(QStringLiteral("copyObjects"));
    // The fourth quarter has no next quarter in the year. The button is disabled, and
    // copyToNextQuarter also returns early for it.
    if (quarter < 4) {
        m_copy->setText(QStringLiteral("Копировать в %1 квартал").arg(quarter + 1));
    } else {
        m_copy->setText(QStringLiteral("Копировать в следующий квартал"));
        m_copy->setEnabled(false);
        m_copy->setToolTip(QStringLiteral("4 квартал — последний в отчетном году."));
    }
    // Without this, a focused button would become the dialog's default button, which Enter
    // presses.
    for (QPushButton *b : {add, remove, m_copy})
        b->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &DisposalObjectsDialog::addObject);
    connect(remove, &QPushButton::clicked, this, &DisposalObjectsDialog::deleteCurrentObject);
    connect(m_copy, &QPushButton::clicked, this, &DisposalObjectsDialog::copyToNextQuarter);

    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    // Close ends the dialog with accept. Nothing is pending, because every edit was already
    // written.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::accept);

    auto *commands = new QHBoxLayout;
    commands->addWidget(add);
    commands->addWidget(remove);
    commands->addStretch();
    commands->addWidget(m_copy);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(commands);
    layout->addWidget(m_grid, 1);
    layout->addWidget(close);
    // Leaves room for the name column plus one kFlagWidth for each flag column.
    resize(300 + kObjectFlagCount * kFlagWidth, 420);
    // Starts on the first object, so Delete has a current row without a click.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, DisposalObjectsModel::NameColumn));
}

void DisposalObjectsDialog::addObject()
{
    changing(this, [this] {
        // The object is written to the store before the row appears. The returned index is the new
        // last row, whose name editor opens next.
        const int row = m_model->addObject(QStringLiteral("Новый объект"));
        const QModelIndex name = m_model->index(row, DisposalObjectsModel::NameColumn);
        m_grid->setCurrentIndex(name);
        m_grid->setFocus();
        m_grid->edit(name);
    });
}

void DisposalObjectsDialog::deleteCurrentObject()
{
    const int row = m_grid->currentIndex().row();
    // With no current index, row is -1 and nothing happens.
    if (row < 0 || row >= m_model->rowCount())
        return;
    changing(this, [this, row] {
        const QString name = m_model->object(row).name;
        // The count comes from the store and decides which question is asked: the plain one, or
        // the one naming how many rows will lose their object.
        const int rows = m_model->rowsOn(row);
        const QString question =
            rows == 0 ? QStringLiteral("Удалить объект «%1»?").arg(name)
                      : QStringLiteral("Объект «%1» указан в строках квартальной таблицы: %2. Удалить объект? "
                                       "Эти строки останутся без объекта.")
                            .arg(name)
                            .arg(rows);
        // Declining returns from the lambda, so neither the store nor the model changes.
        if (!confirm(question, this))
            return;
        m_model->removeObject(row);
    });
}

void DisposalObjectsDialog::copyToNextQuarter()
{
    if (m_model->quarter() >= 4)
        return;
    changing(this, [this] {
        // The model's own rows stay as they are; only the next quarter gains objects. A count of 0
        // means nothing was copied.
        const int copied = m_model->copyToNextQuarter();
        const QString text =
            copied == 0 ? QStringLiteral("Все объекты уже есть в %1 квартале.").arg(m_model->quarter() + 1)
                        : QStringLiteral("Скопировано объектов в %1 квартал: %2.").arg(m_model->quarter() + 1).arg(copied);
        messenger().show({kCaptionMessage, MsgIcon::Information, MsgButtons::Ok, text, {}}, this);
    });
}

} // namespace norva
