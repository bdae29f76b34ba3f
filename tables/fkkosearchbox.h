#pragma once

#include <QGroupBox>
#include <QString>

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace norva {

class CatalogRepository;

/// Said when "Выбрать" finds no waste chosen in the catalogue grid.
inline const QString kChooseWasteFirst = QStringLiteral("Выберите вид отхода в списке.");
class ClassifierRowsModel;

/// Group "Поиск" over the FKKO catalogue: a code edit (blanks ignored, codes
/// beginning with the digits first), a name edit (every word, in any order,
/// ignoring case and "ё"/"е") and a button that clears both.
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

    /// What the grid's cursor does after a search.
    enum class Cursor { None, FirstWaste };

    /// Replaces \a rows (columns code, name) with the catalogue entries that
    /// match the edits; section headings are marked (bold, not selectable),
    /// codes shown grouped as printed.
    /// With Cursor::FirstWaste \a grid is put on the first entry that is not a
    /// heading, otherwise nothing is selected. No entries: the box says so.
    /// Throws DbError.
    void load(CatalogRepository &catalog, ClassifierRowsModel &rows, QTableView *grid, Cursor cursor) const;

    /// The catalogue row \a grid has selected, -1 when none (a heading is never selected).
    static int selectedWaste(const QTableView *grid, const ClassifierRowsModel &rows);

    QLineEdit *sEdit1 = nullptr; ///< "Код"
    QLineEdit *sEdit2 = nullptr; ///< "Наименование"
    QToolButton *sSpeedButton1 = nullptr;
    QLabel *notFound = nullptr; ///< "Ничего не найдено.", shown while a search finds nothing

signals:
    /// Either search text changed.
    void changed();
};

} // namespace norva
