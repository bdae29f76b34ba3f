#include "orgs/tformokogu.h"

#include "app/core/messages.h"
#include "orgs/classifierrowsmodel.h"
#include "store/tdm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace norva {

namespace {

// A parameter compared with a column takes the column's width, and a longer
// text fails instead of matching nothing: the pattern is cast wider and the
// field accepts no more.
constexpr int kSearchLength = 500;
const QString kLikeCode = QStringLiteral("PositionCode like cast(? as varchar(501))");

template<class F>
void reportingDbErrors(QWidget *owner, F &&action)
{
    try {
        action();
    } catch (const DbError &e) {
        showError(e.message(), owner);
    }
}

} // namespace

TFormOKOGU::TFormOKOGU(TDM &dm, QWidget *parent) : QDialog(parent), m_service(dm.ConnectionService)
{
    setWindowTitle(QStringLiteral("Выбор ОКОГУ"));
    setModal(true);

    auto *group = new QGroupBox(QStringLiteral("Поиск"), this);
    auto *grid = new QGridLayout(group);
    lb_Section = new QListWidget(group);
    lb_Section->setObjectName(QStringLiteral("lb_Section"));
    lb_Section->addItems({
        QStringLiteral("Все разделы"),
        QStringLiteral("1. Органы государственной власти и местного самоуправления, объединения предприятий и "
                       "организаций."),
        QStringLiteral("2. Добровольные объединения экономического взаимодействия субъектов РФ, органов местного "
                       "самоуправления, общественные объединения и религиозные организации, межгосударственные "
                       "органы управления."),
    });
    lb_Section->setWordWrap(true);
    lb_Section->setFixedHeight(lb_Section->fontMetrics().height() * 6);
    EditCode = new QLineEdit(group);
    EditCode->setObjectName(QStringLiteral("EditCode"));
    EditCode->setMaxLength(kSearchLength);
    grid->addWidget(new QLabel(QStringLiteral("Раздел"), group), 0, 0);
    grid->addWidget(lb_Section, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Код"), group), 0, 1);
    grid->addWidget(EditCode, 1, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);

    m_rows = new ClassifierRowsModel({QStringLiteral("Раздел"), QStringLiteral("Код позиции"),
                                      QStringLiteral("Наименование"), QStringLiteral("Сокр. наименование"),
                                      QStringLiteral("Описание")},
                                     this);
    DBGridEh = new QTableView(this);
    DBGridEh->setObjectName(QStringLiteral("DBGridEh"));
    DBGridEh->setModel(m_rows);
    DBGridEh->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh->setWordWrap(false);
    DBGridEh->verticalHeader()->hide();
    DBGridEh->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGridEh->verticalHeader()->setDefaultSectionSize(DBGridEh->fontMetrics().height() + 6);
    DBGridEh->horizontalHeader()->setStretchLastSection(true);
    DBGridEh->setColumnWidth(0, 60);
    DBGridEh->setColumnWidth(1, 100);
    DBGridEh->setColumnWidth(2, 300);
    DBGridEh->setColumnWidth(3, 180);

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
    resize(820, 560);

    connect(lb_Section, &QListWidget::currentRowChanged, this, &TFormOKOGU::lb_SectionClick);
    // A click on the row already selected lists its section again after a code search.
    connect(lb_Section, &QListWidget::itemClicked, this, [this] {
        if (!m_showsSection)
            lb_SectionClick();
    });
    connect(EditCode, &QLineEdit::textChanged, this, &TFormOKOGU::EditCodeChange);
    connect(DBGridEh, &QTableView::doubleClicked, this, &TFormOKOGU::sb_applyClick);
    connect(sb_apply, &QPushButton::clicked, this, &TFormOKOGU::sb_applyClick);
    connect(sb_cancel, &QPushButton::clicked, this, &QDialog::reject);

    reportingDbErrors(this, [this] { showRows(QString()); });
}

void TFormOKOGU::pick(TDM &dm, QLineEdit *target, QWidget *owner)
{
    TFormOKOGU picker(dm, owner);
    picker.setTarget(target);
    picker.exec();
}

void TFormOKOGU::lb_SectionClick()
{
    const QString like = EditCode->text() + QLatin1Char('%');
    reportingDbErrors(this, [&] {
        switch (lb_Section->currentRow()) {
        case 1:
            showRows(QStringLiteral(" where Section=1 AND ") + kLikeCode, {like});
            break;
        case 2:
            showRows(QStringLiteral(" where Section=2 AND ") + kLikeCode, {like});
            break;
        default:
            showRows(QStringLiteral(" where ") + kLikeCode, {like});
            break;
        }
        m_showsSection = true;
    });
}

void TFormOKOGU::EditCodeChange()
{
    reportingDbErrors(this, [this] {
        showRows(QStringLiteral(" where ") + kLikeCode, {EditCode->text() + QLatin1Char('%')});
        m_showsSection = lb_Section->currentRow() <= 0;
    });
}

void TFormOKOGU::sb_applyClick()
{
    const int row = DBGridEh->currentIndex().isValid() ? DBGridEh->currentIndex().row() : 0;
    if (m_target)
        m_target->setText(m_rows->text(row, 1));
    accept();
}

void TFormOKOGU::showRows(const QString &where, const QVariantList &params)
{
    QSqlQuery q = m_service.exec(
        QStringLiteral("select Section, PositionCode, Name, ShortName, Caption from OKOGU") + where, params);
    m_rows->load(q);
    if (m_rows->rowCount() > 0)
        DBGridEh->setCurrentIndex(m_rows->index(0, 0));
}

} // namespace norva
