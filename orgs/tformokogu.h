#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace norva {

class ClassifierRowsModel;
class Database;
class TDM;

/// "Выбор ОКОГУ": lists the OKOGU classifier of the service database by
/// section and code prefix and writes the chosen position code into its
/// target field. Created for one use; reads only.
class TFormOKOGU : public QDialog
{
    Q_OBJECT
public:
    /// Shows the whole classifier; a database error is reported and leaves the grid empty.
    explicit TFormOKOGU(TDM &dm, QWidget *parent = nullptr);

    /// Opens a picker over \a owner for \a target, modally, and discards it.
    static void pick(TDM &dm, QLineEdit *target, QWidget *owner);

    /// The field "Выбрать" writes into (not owned; may be null).
    void setTarget(QLineEdit *target) { m_target = target; }

    /// Lists the selected section's entries whose code starts with the search text.
    void lb_SectionClick();
    /// Lists the entries of every section whose code starts with the search text.
    void EditCodeChange();
    /// Writes the selected row's position code (empty without rows) and closes.
    void sb_applyClick();

    /// The grid's rows: section, position code, name, short name, caption.
    const ClassifierRowsModel &rows() const { return *m_rows; }

    QListWidget *lb_Section = nullptr;
    QLineEdit *EditCode = nullptr;
    QTableView *DBGridEh = nullptr;
    QPushButton *sb_apply = nullptr;
    QPushButton *sb_cancel = nullptr;

private:
    void showRows(const QString &where, const QVariantList &params = {});

    Database &m_service;
    QLineEdit *m_target = nullptr;
    ClassifierRowsModel *m_rows = nullptr;
    bool m_showsSection = false; ///< the grid holds the selected section's entries
};

} // namespace norva
