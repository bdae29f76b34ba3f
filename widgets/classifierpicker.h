#pragma once

#include "common/messages.h"
#include "store/catalogrepository.h"
#include "store/dberror.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace norva {

class ClassifierRowsModel;
class TDM;

/// What both classifier pickers share: the read-only result grid over the
/// service database, the target field and the buttons "Выбрать"/"Закрыть".
class ClassifierPicker : public QDialog
{
    Q_OBJECT
public:
    /// A search text bound against a column is cast this wide (a longer
    /// parameter would fail instead of matching nothing); fields accept no more.
    static constexpr int kSearchLength = CatalogRepository::kSearchLength;

    /// The field "Выбрать" writes into (not owned; may be null).
    void setTarget(QLineEdit *target) { m_target = target; }

    /// Writes the code of the selected row and closes; does nothing while no
    /// row is selected (the button is disabled then).
    void sb_applyClick();

    /// The row the grid has selected, -1 when none.
    int selectedRow() const;

    /// The grid's rows.
    const ClassifierRowsModel &rows() const { return *m_rows; }

    QTableView *DBGridEh = nullptr;
    QPushButton *sb_apply = nullptr;
    QPushButton *sb_cancel = nullptr;
    QLabel *notFound = nullptr; ///< "Ничего не найдено.", shown while the grid is empty

protected:
    /// \a codeColumn: the grid column "Выбрать" writes into the target.
    ClassifierPicker(TDM &dm, const QString &title, const QStringList &headers, int codeColumn,
                     QWidget *parent);

    /// Puts \a search above the grid and the buttons below it.
    void finishLayout(QWidget *search, const QList<int> &columnWidths, const QSize &size);

    /// Replaces the grid's rows by \a rows; like a dataset just opened, the
    /// grid then stands on its first row. No rows: the picker says so.
    void showRows(ClassifierRows rows);
    /// The same for rows read from \a cursor as the grid scrolls.
    void showRows(std::unique_ptr<ClassifierCursor> cursor);

    /// Runs \a action; a database error is shown with the engine's message and
    /// the picker stays as it was.
    template<class F>
    void reportingDbErrors(F &&action)
    {
        try {
            action();
        } catch (const DbError &e) {
            showError(e.message(), this);
        }
    }

    CatalogRepository m_catalog;

private:
    void updateApply();
    /// The grid on its first row, the "nothing found" line and the button
    /// after new rows.
    void rowsReplaced();

    QLineEdit *m_target = nullptr;
    ClassifierRowsModel *m_rows = nullptr;
    int m_codeColumn = 0;
};

} // namespace norva
