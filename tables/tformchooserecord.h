#pragma once

#include "tables/core/wasterow.h"

#include <QDialog>
#include <QList>
#include <QVector>

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace norva {

/// "Выбор записи": picks the previous-year row whose end balance becomes
/// graph 1 of an annual row. Lives for the whole run; usedRecords belongs to
/// one carry-over.
class TFormChooseRecord : public QDialog
{
    Q_OBJECT
public:
    explicit TFormChooseRecord(QWidget *parent = nullptr);

    /// Identities of the previous-year rows chosen during the current carry-over.
    QList<int> usedRecords;

    /// Shows \a current (the stored annual row) above and \a candidates below
    /// and waits. Returns the chosen candidate, none when the user skips.
    /// Writes nothing.
    std::optional<WasteRow> choose(const WasteRow &current, const QVector<WasteRow> &candidates);

    QTableView *DBGridEh1 = nullptr; ///< "Текущий год"
    QTableView *DBGridEh2 = nullptr; ///< "Прошлый год"
    QPushButton *sB_choose = nullptr;
    QPushButton *sB_miss = nullptr;

public slots:
    void sB_chooseClick();
    void sB_missClick();

private:
    QStandardItemModel *m_current = nullptr;
    QStandardItemModel *m_candidates = nullptr;
    QVector<WasteRow> m_records;
    std::optional<WasteRow> m_chosen;
};

} // namespace norva
