#pragma once

#include <QWidget>

#include <functional>

class QPushButton;
class QTableView;

namespace norva {

class DangerClassDelegate;
class TDM;

/// The page "Отходы, не вошедшие в ФККО": the organisation's own wastes
/// (the data module's DataSetGarb) in a grid edited in place, with the
/// commands add (with the base-code picker), delete and save. The buttons
/// belong to the page; the dialog places them and shows them with the page.
class OwnWasteEditor : public QWidget
{
    Q_OBJECT
public:
    /// \a quarterly: the dialog serves the quarterly table (the delete
    /// question differs in its icon).
    OwnWasteEditor(TDM &dm, bool quarterly, QWidget *parent = nullptr);

    /// Closing is refused (with a message) while an own waste lacks its base
    /// code; returns whether the dialog may close.
    bool mayClose();

    /// Add: a new entry before the current one and the base-code picker.
    void addOwnWaste();
    /// Delete the current entry after a question.
    void deleteOwnWaste();
    /// Save the current entry when it is new or changed.
    void saveOwnWaste();

    QTableView *DBGridEh2 = nullptr; ///< the own wastes
    QPushButton *sBitBtn1 = nullptr; ///< add own waste
    QPushButton *sBitBtn2 = nullptr; ///< delete own waste
    QPushButton *sBitBtn3 = nullptr; ///< save own waste

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrangeColumns();
    void followCurrent(int row);
    /// Runs a change of the list's rows; reports a database error, false then.
    bool changingList(const std::function<void()> &change);

    TDM &m_dm;
    bool m_quarterly;
    DangerClassDelegate *m_classDelegate = nullptr;
    bool m_syncing = false;
};

} // namespace norva
