/*
 * Runs the waste-type chooser dialog. One page is a catalogue filled by FkkoSearchBox from
 * CatalogRepository; the other is the organisation's own wastes in OwnWasteEditor, whose buttons
 * are moved into the dialog's bottom row. Each show returns to the catalogue page with reset
 * search texts and reloads it. chooseWaste() takes code, name and class from whichever page is
 * current and hands them to the WasteTarget, adding a row, or replacing the current one once after
 * setReplaceMode(true). done() routes every close through FormClose(), so
 * OwnWasteEditor::mayClose() can keep the dialog open.
 */
#include "tables/tformfkko.h"

#include "common/messages.h"
#include "store/tdm.h"
#include "widgets/classifierrowsmodel.h"
#include "tables/core/wasterow.h"
#include "tables/fkkosearchbox.h"
#include "tables/ownwasteeditor.h"
#include "tables/wastetarget.h"
#include "widgets/readonlygrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace norva {

namespace {
// Field names read from the own-waste model DataSetGarb in chooseWaste().
const QString kFkko = QStringLiteral("FKKO");
const QString kName = QStringLiteral("NAME");
const QString kClass = QStringLiteral("CLASS_DANGER");
} // namespace

TFormFKKO::TFormFKKO(TDM &dm, WasteTarget &target, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_catalog(dm.ConnectionService), m_target(target)
{
    setWindowTitle(QStringLiteral("Федеральный Классификационный Каталог Отходов"));
    setModal(true);

    sPageControl1 = new QTabWidget(this);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));

    auto *catalogue = new QWidget(sPageControl1);
    search = new FkkoSearchBox(catalogue);
    m_rows = new ClassifierRowsModel({QStringLiteral("Код"), QStringLiteral("Наименование")}, this);
    DBGridEh1 = new QTableView(catalogue);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    setupReadOnlyGrid(DBGridEh1, m_rows);
    DBGridEh1->setColumnWidth(0, 130); // "1 00 000 00 00 0" in bold
    auto *catalogueLayout = new QVBoxLayout(catalogue);
    catalogueLayout->addWidget(search);
    catalogueLayout->addWidget(DBGridEh1, 1);
    sPageControl1->addTab(catalogue, QStringLiteral("ФККО"));

    // The editor gets the target's quarterly flag; its grid and buttons are re-exported as members
    // so the bottom layout can place them.
    ownWastes = new OwnWasteEditor(m_dm, m_target.isQuarterly(), sPageControl1);
    DBGridEh2 = ownWastes->DBGridEh2;
    sBitBtn1 = ownWastes->sBitBtn1;
    sBitBtn2 = ownWastes->sBitBtn2;
    sBitBtn3 = ownWastes->sBitBtn3;
    sPageControl1->addTab(ownWastes, QStringLiteral("Отходы, не вошедшие в ФККО"));

    sCheckBox1 = new QCheckBox(QStringLiteral("Закрывать при добавлении"), this);
    sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
    // Checked by default, so a successful choice closes the dialog; when it is unchecked, several
    // wastes can be added in one session.
    sCheckBox1->setChecked(true);
    sb_choose = new QPushButton(QStringLiteral("Выбрать"), this);
    sb_choose->setObjectName(QStringLiteral("sb_addGarbage"));
    sb_choose->setDefault(true);
    sb_Close = new QPushButton(QStringLiteral("Закрыть"), this);
    sb_Close->setObjectName(QStringLiteral("sb_Close"));
    // Only "Выбрать" reacts to Enter.
    sb_Close->setAutoDefault(false);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(sBitBtn1);
    bottom->addWidget(sBitBtn2);
    bottom->addWidget(sBitBtn3);
    bottom->addStretch(1);
    bottom->addWidget(sCheckBox1);
    bottom->addWidget(sb_choose);
    bottom->addWidget(sb_Close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sPageControl1, 1);
    layout->addLayout(bottom);
    resize(900, 600);

    connect(search, &FkkoSearchBox::changed, this, &TFormFKKO::searchChanged);
    // Double-clicking a catalogue heading does nothing; only waste rows are chosen this way.
    connect(DBGridEh1, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!m_rows->isHeading(index.row()))
            chooseWaste();
    });
    // Keeps the own-waste buttons in step with the page; they are shown only while page 1 is
    // current.
    connect(sPageControl1, &QTabWidget::currentChanged, this, &TFormFKKO::showPageButtons);
    connect(sb_choose, &QPushButton::clicked, this, &TFormFKKO::chooseWaste);
    connect(sb_Close, &QPushButton::clicked, this, &TFormFKKO::sb_CloseClick);
}

void TFormFKKO::choose(TDM &dm, WasteTarget &target, bool replaceMode, QWidget *owner)
{
    // A fresh dialog is built for each call, so replace mode, search texts and page never carry
    // over between uses.
    TFormFKKO dialog(dm, target, owner);
    dialog.setReplaceMode(replaceMode);
    dialog.exec();
}

void TFormFKKO::showEvent(QShowEvent *event)
{
    // The reset runs before the base show, so the dialog appears already on the catalogue page
    // with freshly loaded rows.
    FormShow();
    QDialog::showEvent(event);
}

void TFormFKKO::FormShow()
{
    sPageControl1->setCurrentIndex(0);
    search->reset();
    searchChanged();
}

void TFormFKKO::searchChanged()
{
    try {
        // A failed catalogue query is only reported; the dialog stays usable.
        search->load(m_catalog, *m_rows, DBGridEh1, FkkoSearchBox::Cursor::None);
    } catch (const DbError &e) {
        showError(e.message(), this);
    }
}

void TFormFKKO::showPageButtons()
{
    // Index 1 is the own-waste page, the second tab added in the constructor.
    const bool own = sPageControl1->currentIndex() == 1;
    for (QPushButton *b : {sBitBtn1, sBitBtn2, sBitBtn3})
        b->setVisible(own);
}

void TFormFKKO::chooseWaste()
{
    QString name;
    QString code;
    int dangerClass = 0;
    if (sPageControl1->currentIndex() == 0) {
        // A heading of the catalogue or no choice at all never becomes a row.
        const int row = FkkoSearchBox::selectedWaste(DBGridEh1, *m_rows);
        if (row < 0) {
            showWarning(kChooseWasteFirst, this);
            return;
        }
        code = m_rows->text(row, 0);
        name = m_rows->text(row, 1);
        // The class is derived from the code; a code that implies none yields 0.
        dangerClass = dangerClassOfCode(code).value_or(0);
    } else {
        // Own wastes are taken from DataSetGarb's current row, not from a selection on DBGridEh2.
        const OwnWasteModel &own = m_dm.DataSetGarb;
        const int row = own.currentRow();
        const QVariant base = own.value(row, kFkko);
        // An own waste without a base catalogue code is refused and the dialog stays open.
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
        // Code "-1" never triggers the duplicate notice; any other code already in the target
        // does.
        if (code != QLatin1String("-1") && m_target.hasWaste(code)) {
            // Informs only: the waste is added or changed all the same.
            const MsgIcon icon = m_target.isQuarterly() && m_replaceMode ? MsgIcon::Warning : MsgIcon::Information;
            messenger().show({kCaptionMessage, icon, MsgButtons::Ok,
                              QStringLiteral("Указанный отход уже есть в списках."), {}},
                             this);
        }
        if (m_replaceMode) {
            m_target.replaceWaste(name, code, dangerClass);
            // Replace mode lasts for one choice only; with sCheckBox1 unchecked, later choices add
            // rows.
            m_replaceMode = false;
        } else {
            m_target.addWaste(name, code, dangerClass);
        }
    } catch (const DbError &e) {
        showError(e.message(), this);
        // After a failed write the dialog stays open, whatever sCheckBox1 says.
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
    // The decision rests entirely with the own-waste page.
    return ownWastes->mayClose();
}

void TFormFKKO::done(int result)
{
    // Accept, reject and the window's close all end here, so a refused FormClose() keeps the
    // dialog open whatever the result.
    if (FormClose())
        QDialog::done(result);
}

} // namespace norva
