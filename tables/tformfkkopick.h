#pragma once

#include "store/catalogrepository.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTableView;

namespace norva {

class ClassifierRowsModel;
class FkkoSearchBox;
class TDM;

/// "Выбор ФККО": gives the current entry of the organisation's own wastes
/// its base code from the catalogue, optionally with the catalogue's name and
/// the class the code implies. Created for one use.
class TFormFKKOPick : public QDialog
{
    Q_OBJECT
public:
    explicit TFormFKKOPick(TDM &dm, QWidget *parent = nullptr);

    /// Shows the whole catalogue with empty search texts; runs on showing.
    void FormShow();
    /// Runs the catalogue search again with the texts of the search box.
    void searchChanged();
    /// Writes the selected code (and name, class) into the current own
    /// waste, saves it and closes with a positive result.
    void takeCode();
    void sb_CloseClick();

    const ClassifierRowsModel &rows() const { return *m_rows; }

    FkkoSearchBox *search = nullptr;
    QTableView *DBGridEh1 = nullptr;
    QCheckBox *cb_CopyName = nullptr;  ///< "Копировать наименование"
    QCheckBox *cb_CopyClass = nullptr; ///< "Копировать класс опасности"
    QPushButton *sb_choose = nullptr;
    QPushButton *sb_Close = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDM &m_dm;
    CatalogRepository m_catalog;
    ClassifierRowsModel *m_rows = nullptr;
};

} // namespace norva
