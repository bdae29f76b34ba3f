#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;
class QStyledItemDelegate;
class QTabWidget;
class QTableView;

namespace norva {

class ClassifierRowsModel;
class FkkoSearchBox;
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
    void sEdit1Change();
    void sPageControl1Change();
    /// "Выбрать": hands the chosen waste to the target.
    void sb_addGarbageClick();
    void sb_CloseClick();
    /// A double click on a catalogue row chooses it, as "Выбрать" does.
    void DBGridEh1DblClick() { sb_addGarbageClick(); }
    /// Closing is refused (with a message) while an own waste lacks its base
    /// code; returns whether the dialog may close.
    bool FormClose();
    /// Own list: add (with the base-code picker), delete, save.
    void sBitBtn1Click();
    void sBitBtn2Click();
    void sBitBtn3Click();

    const ClassifierRowsModel &rows() const { return *m_rows; }

    QTabWidget *sPageControl1 = nullptr;
    FkkoSearchBox *search = nullptr;
    QTableView *DBGridEh1 = nullptr; ///< the catalogue
    QTableView *DBGridEh2 = nullptr; ///< the own wastes
    QPushButton *sBitBtn1 = nullptr; ///< add own waste
    QPushButton *sBitBtn2 = nullptr; ///< delete own waste
    QPushButton *sBitBtn3 = nullptr; ///< save own waste
    QCheckBox *sCheckBox1 = nullptr; ///< "Закрывать при добавлении"
    QPushButton *sb_addGarbage = nullptr;
    QPushButton *sb_Close = nullptr;

    /// Every way of closing passes FormClose().
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrangeOwnColumns();
    void followOwnCurrent(int row);
    /// Runs a change of the own list's rows; reports a database error, false then.
    bool changingOwnList(const std::function<void()> &change);

    TDM &m_dm;
    WasteTarget &m_target;
    ClassifierRowsModel *m_rows = nullptr;
    QStyledItemDelegate *m_classDelegate = nullptr;
    bool m_replaceMode = false;
    bool m_syncing = false;
};

} // namespace norva
