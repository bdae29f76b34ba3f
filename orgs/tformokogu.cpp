/*
 * The OKOGU picker filters by a section list and a code field, after showing the whole classifier
 * on construction. Selecting a section lists it, limited by the code text. Typing a code lists
 * matches from every section. m_showsSection records whether the grid holds the selected section's
 * entries. A click on the already selected row after a code search therefore lists its section
 * again.
 */
#include "orgs/tformokogu.h"

#include "common/messages.h"
#include "store/tdm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace norva {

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
    // Row 0 means all sections. Rows 1 and 2 are the two sections, passed on by number.
    lb_Section->addItems({
        QStringLiteral("Все разделы"),
        QStringLiteral("1. Органы государственной власти и местного самоуправления, объединения предприятий и "
                       "организаций."),
        QStringLiteral("2. Добровольные объединения экономического взаимодействия субъектов РФ, органов местного "
                       "самоуправления, общественные объединения и религиозные организации, межгосударственные "
                       "органы управления."),
    });
    lb_Section->setWordWrap(true);
    // Fixed at six text lines, so the long wrapped section names scroll.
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

    // currentRowChanged fires only when the row changes, so a click on the same row needs the
    // handler below.
    connect(lb_Section, &QListWidget::currentRowChanged, this, &TFormOKOGU::lb_SectionClick);
    // A click on the row already selected lists its section again after a code search.
    connect(lb_Section, &QListWidget::itemClicked, this, [this] {
        if (!m_showsSection)
            lb_SectionClick();
    });
    connect(EditCode, &QLineEdit::textChanged, this, &TFormOKOGU::EditCodeChange);

    reportingDbErrors([this] { showRows(m_catalog.okogu()); });
}

void TFormOKOGU::pick(TDM &dm, QLineEdit *target, QWidget *owner)
{
    TFormOKOGU picker(dm, owner);
    picker.setTarget(target);
    picker.exec();
}

void TFormOKOGU::lb_SectionClick()
{
    reportingDbErrors([&] {
        const int row = lb_Section->currentRow();
        // Only rows 1 and 2 pass their number. Row 0 or -1 (no selection) passes 0. For example,
        // row 2 with code "1" asks okogu(2, "1").
        showRows(m_catalog.okogu(row == 1 || row == 2 ? row : 0, EditCode->text()));
        m_showsSection = true;
    });
}

void TFormOKOGU::EditCodeChange()
{
    reportingDbErrors([this] {
        showRows(m_catalog.okogu(0, EditCode->text()));
        // A code search spans every section. The grid matches the list only when "Все разделы" or
        // no row is selected. Otherwise a click on the selected section must list it again.
        m_showsSection = lb_Section->currentRow() <= 0;
    });
}

} // namespace norva
