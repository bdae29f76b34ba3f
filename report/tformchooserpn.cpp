/*
 * Builds the office picker: a search field, a single-selection list of the directory's short
 * names, a "nothing found" line and two buttons. Each item keeps its undecorated short name under
 * its own data role, so the display text can carry the inactive mark while preselection, search
 * and the result all work on the directory's name. Callers preselect, run the dialog modally and
 * then read selectedShortName(). The search hides items rather than removing them, so row numbers
 * stay those of the directory's order.
 */
#include "report/tformchooserpn.h"

#include "common/messages.h"
#include "report/core/supervisoryoffice.h"
#include "widgets/notfoundline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace norva {

namespace {

/// The item's short name as the directory has it.
constexpr int kShortNameRole = Qt::UserRole;

// Reads the role set in the constructor, never the display text, so a name and the same name with
// the inactive mark count as one office.
QString shortNameOf(const QListWidgetItem *item)
{
    return item->data(kShortNameRole).toString();
}

} // namespace

TFormChooseRpn::TFormChooseRpn(const SupervisoryOfficeDirectory &offices, QWidget *parent)
    : QDialog(parent), m_offices(offices)
{
    setWindowTitle(QStringLiteral("Орган Росприроднадзора"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    EditSearch = new QLineEdit(this);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setClearButtonEnabled(true);
    sLBRpn = new QListWidget(this);
    sLBRpn->setObjectName(QStringLiteral("sLBRpn"));
    sLBRpn->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const QString &name : offices.pickerShortNames()) {
        // Active names are shown as they are; any other gets kOfficeInactiveMark appended to its
        // display text only.
        auto *item = new QListWidgetItem(offices.isActiveName(name) ? name : name + kOfficeInactiveMark, sLBRpn);
        item->setData(kShortNameRole, name);
    }
    notFound = newNotFoundLine(this);
    sb_apply = new QPushButton(QStringLiteral("Выбрать"), this);
    sb_apply->setObjectName(QStringLiteral("sb_apply"));
    sb_apply->setDefault(true);
    sb_Close = new QPushButton(QStringLiteral("Закрыть"), this);
    sb_Close->setObjectName(QStringLiteral("sb_Close"));

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Поиск"), this));
    search->addWidget(EditSearch, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sb_apply);
    buttons->addWidget(sb_Close);
    auto *top = new QVBoxLayout(this);
    top->addLayout(search);
    top->addWidget(sLBRpn, 1);
    top->addWidget(notFound);
    top->addLayout(buttons);
    resize(480, 520);

    connect(EditSearch, &QLineEdit::textChanged, this, &TFormChooseRpn::searchChanged);
    connect(sb_apply, &QPushButton::clicked, this, &TFormChooseRpn::sb_applyClick);
    connect(sb_Close, &QPushButton::clicked, this, &TFormChooseRpn::sb_CloseClick);
    connect(sLBRpn, &QListWidget::itemDoubleClicked, this, &TFormChooseRpn::sb_applyClick); // accepts, as "Выбрать" does
}

void TFormChooseRpn::preselect(const QString &currentText)
{
    QStringList names;
    for (int i = 0; i < sLBRpn->count(); ++i)
        names << shortNameOf(sLBRpn->item(i));
    // Matching runs on the stored short names in list order, so the returned row indexes the list
    // directly; a negative row means no match.
    const int row = SupervisoryOfficeDirectory::pickerIndexOf(names, currentText);
    sLBRpn->clearSelection();
    // A match that the current search hides is not selected, since selectedShortName() would not
    // return it anyway.
    if (row >= 0 && !sLBRpn->item(row)->isHidden()) {
        sLBRpn->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        sLBRpn->scrollToItem(sLBRpn->item(row));
    } else {
        sLBRpn->setCurrentRow(-1, QItemSelectionModel::Clear);
    }
}

bool TFormChooseRpn::chooseOffice(const QString &currentText)
{
    preselect(currentText);
    return exec() == QDialog::Accepted;
}

QString TFormChooseRpn::selectedShortName() const
{
    // With single selection there is at most one item here; a hidden one is skipped, so a
    // selection left behind a filter yields an empty name.
    for (const QListWidgetItem *item : sLBRpn->selectedItems()) {
        if (!item->isHidden())
            return shortNameOf(item);
    }
    return QString();
}

void TFormChooseRpn::searchChanged()
{
    const QString search = EditSearch->text();
    int shown = 0;
    for (int i = 0; i < sLBRpn->count(); ++i) {
        QListWidgetItem *item = sLBRpn->item(i);
        const bool match = SupervisoryOfficeDirectory::pickerMatches(shortNameOf(item), search);
        // Hiding a selected item also clears the selection and current row, which keeps
        // sb_applyClick() from taking an office the user no longer sees.
        item->setHidden(!match);
        if (match)
            ++shown;
        else if (item->isSelected())
            sLBRpn->setCurrentRow(-1, QItemSelectionModel::Clear);
    }
    notFound->setVisible(shown == 0);
    // Scrolls only when the current item is still selected, that is, when the loop above did not
    // clear it.
    if (QListWidgetItem *current = sLBRpn->currentItem(); current && current->isSelected())
        sLBRpn->scrollToItem(current);
}

void TFormChooseRpn::sb_applyClick()
{
    const QString chosen = selectedShortName();
    if (chosen.isEmpty()) {
        showError(QStringLiteral("Ни один элемент не выбран."), this);
        return;
    }
    // The warning only informs: whichever button closes it, the dialog is still accepted with the
    // inactive office.
    if (!m_offices.isActiveName(chosen))
        messenger().show({kCaptionAttention, MsgIcon::Warning, MsgButtons::Ok, kOfficeInactiveWarning, {}}, this);
    accept();
}

void TFormChooseRpn::sb_CloseClick()
{
    reject();
}

} // namespace norva
