#pragma once

#include "store/catalogrepository.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTabWidget;
class QTableView;

namespace norva {

class ClassifierRowsModel;
class FkkoSearchBox;
class OwnWasteEditor;
class TDM;
class WasteTarget;

/// "Федеральный Классификационный Каталог Отходов": chooses a waste type from
/// the catalogue or from the organisation's own list for a waste table, and
/// keeps that own list. The annual and the quarterly table share it; the
/// target says which one it serves.
class TFormFKKO : public QDialog
{
    Q_OBJECT
public:
    /// Longest name handed to a target: "2TP_QUARTERS".NAME holds 150
    /// characters ("2TP".NAME 200), the catalogue's names run up to 289.
    static constexpr int kTargetNameLength = 150;

    TFormFKKO(TDM &dm, WasteTarget &target, QWidget *parent = nullptr);

    /// Shows the dialog modally for one use; \a replaceMode changes the
    /// current row instead of adding one.
    static void choose(TDM &dm, WasteTarget &target, bool replaceMode, QWidget *owner);

    /// The first choice changes the target's current row instead of adding one.
    void setReplaceMode(bool on) { m_replaceMode = on; }
    bool replaceMode() const { return m_replaceMode; }

    /// Tab "ФККО", whole catalogue, empty search texts; runs on showing.
    void FormShow();
    /// Runs the catalogue search again with the texts of the search box.
    void searchChanged();
    /// The own-waste buttons are shown on the own-waste page only.
    void showPageButtons();
    /// "Выбрать" (or a double click on a catalogue row): hands the chosen
    /// waste to the target.
    void chooseWaste();
    void sb_CloseClick();
    /// Closing is refused (with a message) while an own waste lacks its base
    /// code; returns whether the dialog may close.
    bool FormClose();

    const ClassifierRowsModel &rows() const { return *m_rows; }

    QTabWidget *sPageControl1 = nullptr;
    FkkoSearchBox *search = nullptr;
    QTableView *DBGridEh1 = nullptr; ///< the catalogue
    OwnWasteEditor *ownWastes = nullptr; ///< the second page
    QTableView *DBGridEh2 = nullptr; ///< the own wastes (the page's grid)
    QPushButton *sBitBtn1 = nullptr; ///< add own waste (the page's)
    QPushButton *sBitBtn2 = nullptr; ///< delete own waste (the page's)
    QPushButton *sBitBtn3 = nullptr; ///< save own waste (the page's)
    QCheckBox *sCheckBox1 = nullptr; ///< "Закрывать при добавлении"
    QPushButton *sb_choose = nullptr;
    QPushButton *sb_Close = nullptr;

    /// Every way of closing passes FormClose().
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDM &m_dm;
    CatalogRepository m_catalog;
    WasteTarget &m_target;
    ClassifierRowsModel *m_rows = nullptr;
    bool m_replaceMode = false;
};

} // namespace norva
