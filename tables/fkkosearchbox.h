#pragma once

#include <QGroupBox>

class QLineEdit;
class QTableView;
class QToolButton;

namespace norva {

class CatalogRepository;
class ClassifierRowsModel;

/// Group "Поиск" over the FKKO catalogue: a code and a name edit, each a
/// case-insensitive substring filter, and a button that clears both.
class FkkoSearchBox : public QGroupBox
{
    Q_OBJECT
public:
    /// The widths the bound search texts are cast to (the catalogue's columns).
    static constexpr int kCodeLength = 255;
    static constexpr int kNameLength = 500;

    explicit FkkoSearchBox(QWidget *parent = nullptr);

    /// Empties both edits without a search per edit; emits changed() once.
    void clearSearch();
    /// Empties both edits silently (the caller reloads).
    void reset();

    /// Replaces \a rows (columns code, name) with the catalogue entries that
    /// match the edits and puts \a grid on the first one. Throws DbError.
    void load(CatalogRepository &catalog, ClassifierRowsModel &rows, QTableView *grid) const;

    QLineEdit *sEdit1 = nullptr; ///< "Код"
    QLineEdit *sEdit2 = nullptr; ///< "Наименование"
    QToolButton *sSpeedButton1 = nullptr;

signals:
    /// Either search text changed.
    void changed();
};

} // namespace norva
