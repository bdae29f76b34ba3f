#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace norva {

class ClassifierRowsModel;
class Database;
class TDM;

/// "Выбор ОКАТО": finds a territory in the OKATO classifier of the service
/// database, step by step (region, kind of subdivision, district) or by a
/// search field, and writes the chosen code into its target field.
/// Created for one use; reads only.
class TFormOKATOPick : public QDialog
{
    Q_OBJECT
public:
    explicit TFormOKATOPick(TDM &dm, QWidget *parent = nullptr);

    /// Opens a picker over \a owner for \a target, modally, and discards it.
    static void pick(TDM &dm, QLineEdit *target, QWidget *owner);

    /// The field "Выбрать" writes into (not owned; may be null).
    void setTarget(QLineEdit *target) { m_target = target; }

    /// Fills the region list and shows the whole classifier; runs on showing.
    void FormShow();
    void cb_RegionChange();
    void cb_TypeChange();
    void cb_AreaChange();
    void EditCodeChange();
    void EditNameChange();
    void EditPlaceChange();
    /// Writes the selected row's code (empty without rows) and closes.
    void sb_applyClick();

    /// The grid's rows: code, territory, locality.
    const ClassifierRowsModel &rows() const { return *m_rows; }

    QComboBox *cb_Region = nullptr;
    QComboBox *cb_Type = nullptr;
    QComboBox *cb_Area = nullptr;
    QLineEdit *EditCode = nullptr;
    QLineEdit *EditName = nullptr;
    QLineEdit *EditPlace = nullptr;
    QTableView *DBGridEh = nullptr;
    QPushButton *sb_apply = nullptr;
    QPushButton *sb_cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showRegion();
    void showKind();
    void showByPrefix(const QString &prefix);
    void showRows(const QString &sql, const QVariantList &params = {});
    /// Leading \a length characters of the code of the first entry named \a name.
    QString prefixOf(const QString &name, int length);
    void fillList(QComboBox *list, const QString &sql, const QVariantList &params);
    void search(const QString &column, const QString &text);

    Database &m_service;
    QLineEdit *m_target = nullptr;
    ClassifierRowsModel *m_rows = nullptr;
};

} // namespace norva
