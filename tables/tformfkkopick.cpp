/*
 * Runs the "Выбор ФККО" dialog, which copies a catalogue code into the current entry of the
 * own-waste model DataSetGarb, optionally with the catalogue's name and the danger class the code
 * implies. Each show resets the search box and reloads the catalogue. takeCode() is reached from
 * "Выбрать" or from a double click on a waste row; it writes the fields, submits the row and
 * accepts. The caller needs an open own-waste model with a current row; otherwise takeCode() does
 * nothing.
 */
#include "tables/tformfkkopick.h"

#include "common/messages.h"
#include "store/tdm.h"
#include "widgets/classifierrowsmodel.h"
#include "tables/core/wasterow.h"
#include "tables/fkkosearchbox.h"
#include "widgets/readonlygrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace norva {

namespace {
// Cut length applied only to copied names in takeCode().
constexpr int kOwnNameLength = 255;
} // namespace

TFormFKKOPick::TFormFKKOPick(TDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm), m_catalog(dm.ConnectionService)
{
    setWindowTitle(QStringLiteral("Выбор ФККО"));
    setModal(true);

    search = new FkkoSearchBox(this);
    m_rows = new ClassifierRowsModel({QStringLiteral("Код"), QStringLiteral("Наименование")}, this);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    setupReadOnlyGrid(DBGridEh1, m_rows);
    DBGridEh1->setColumnWidth(0, 130); // "1 00 000 00 00 0" in bold

    cb_CopyName = new QCheckBox(QStringLiteral("Копировать наименование"), this);
    cb_CopyName->setObjectName(QStringLiteral("cb_CopyName"));
    // Both copy options start checked, so by default the name and the class follow the chosen
    // code.
    cb_CopyName->setChecked(true);
    cb_CopyClass = new QCheckBox(QStringLiteral("Копировать класс опасности"), this);
    cb_CopyClass->setObjectName(QStringLiteral("cb_CopyClass"));
    cb_CopyClass->setChecked(true);
    sb_choose = new QPushButton(QStringLiteral("Выбрать"), this);
    sb_choose->setObjectName(QStringLiteral("sb_addGarbage"));
    sb_choose->setDefault(true);
    sb_Close = new QPushButton(QStringLiteral("Закрыть"), this);
    sb_Close->setObjectName(QStringLiteral("sb_Close"));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cb_CopyName);
    bottom->addWidget(cb_CopyClass);
    bottom->addStretch(1);
    bottom->addWidget(sb_choose);
    bottom->addWidget(sb_Close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(bottom);
    resize(760, 520);

    connect(search, &FkkoSearchBox::changed, this, &TFormFKKOPick::searchChanged);
    // Catalogue headings are ignored on a double click.
    connect(DBGridEh1, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!m_rows->isHeading(index.row()))
            takeCode();
    });
    connect(sb_choose, &QPushButton::clicked, this, &TFormFKKOPick::takeCode);
    connect(sb_Close, &QPushButton::clicked, this, &TFormFKKOPick::sb_CloseClick);
}

void TFormFKKOPick::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFormFKKOPick::FormShow()
{
    search->reset();
    searchChanged();
}

void TFormFKKOPick::searchChanged()
{
    try {
        // Unlike the chooser dialog, which passes Cursor::None, this one asks for
        // Cursor::FirstWaste; load errors are reported and the dialog stays open.
        search->load(m_catalog, *m_rows, DBGridEh1, FkkoSearchBox::Cursor::FirstWaste);
    } catch (const DbError &e) {
        showError(e.message(), this);
    }
}

void TFormFKKOPick::takeCode()
{
    OwnWasteModel &own = m_dm.DataSetGarb;
    const int entry = own.currentRow();
    // Without an open own-waste model or a current entry, the click does nothing and shows no
    // message.
    if (!own.isOpen() || entry < 0)
        return;
    // A heading or an empty selection gives a negative row.
    const int row = FkkoSearchBox::selectedWaste(DBGridEh1, *m_rows);
    if (row < 0) {
        showWarning(kChooseWasteFirst, this);
        return;
    }
    const QString code = m_rows->text(row, 0);
    // The class goes first: the lock follows the code only once it is saved.
    if (cb_CopyClass->isChecked())
        own.setValue(entry, QStringLiteral("CLASS_DANGER"), dangerClassOfCode(code).value_or(0));
    own.setValue(entry, QStringLiteral("FKKO"), code);
    // Catalogue names run up to 289 characters, GARBAGE.NAME holds 255.
    if (cb_CopyName->isChecked())
        own.setValue(entry, QStringLiteral("NAME"), m_rows->text(row, 1).left(kOwnNameLength));
    try {
        // Saves the entry with all fields set above; on failure the error is shown and the dialog
        // stays open.
        own.submitRow(entry);
    } catch (const DbError &e) {
        showError(e.message(), this);
        return;
    }
    // A positive result comes only after a successful save.
    accept();
}

void TFormFKKOPick::sb_CloseClick()
{
    reject();
}

} // namespace norva
