#include "orgs/tformokogu.h"

#include "common/messages.h"
#include "store/tdm.h"
#include "widgets/classifierrowsmodel.h"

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

// The pattern is the search text and "%": one character wider than the field.
const QString kLikeCode = QStringLiteral("PositionCode like cast(? as varchar(501))");

} // namespace

TFormOKOGU::TFormOKOGU(TDM &dm, QWidget *parent)
    : ClassifierPicker(dm, QStringLiteral("Выбор ОКОГУ"),
                       {QStringLiteral("Раздел"), QStringLiteral("Код позиции"), QStringLiteral("Наименование"),
                        QStringLiteral("Сокр. наименование"), QStringLiteral("Описание")},
                       1, parent)
{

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

    finishLayout(group, {60, 100, 300, 180}, QSize(820, 560));

    connect(lb_Section, &QListWidget::currentRowChanged, this, &TFormOKOGU::lb_SectionClick);
    // A click on the row already selected lists its section again after a code search.
    connect(lb_Section, &QListWidget::itemClicked, this, [this] {
        if (!m_showsSection)
            lb_SectionClick();
    });
    connect(EditCode, &QLineEdit::textChanged, this, &TFormOKOGU::EditCodeChange);

    reportingDbErrors([this] { showEntries(QString()); });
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
    reportingDbErrors([&] {
        switch (lb_Section->currentRow()) {
        case 1:
            showEntries(QStringLiteral(" where Section=1 AND ") + kLikeCode, {like});
            break;
        case 2:
            showEntries(QStringLiteral(" where Section=2 AND ") + kLikeCode, {like});
            break;
        default:
            showEntries(QStringLiteral(" where ") + kLikeCode, {like});
            break;
        }
        m_showsSection = true;
    });
}

void TFormOKOGU::EditCodeChange()
{
    reportingDbErrors([this] {
        showEntries(QStringLiteral(" where ") + kLikeCode, {EditCode->text() + QLatin1Char('%')});
        m_showsSection = lb_Section->currentRow() <= 0;
    });
}

void TFormOKOGU::showEntries(const QString &where, const QVariantList &params)
{
    showRows(QStringLiteral("select Section, PositionCode, Name, ShortName, Caption from OKOGU") + where, params);
}

} // namespace norva
