#pragma once

#include <QListView>
#include <QVariant>

namespace norva {

class KeyedListModel;

/// A list control over the years list, keyed by "_ID_YEAR". It highlights
/// the row of its own key; a click or a key press moves the list's cursor to
/// the row and takes its id as the key; setting the key moves the cursor.
class YearsListView : public QListView
{
    Q_OBJECT
public:
    explicit YearsListView(QWidget *parent = nullptr);

    void setYears(KeyedListModel *years);
    KeyedListModel *years() const { return m_years; }

    QVariant key() const { return m_key; }
    /// Takes \a id as the key and moves the cursor to its row (the first row
    /// when absent or empty).
    void setKey(const QVariant &id);
    /// Text of the highlighted item (the row of the key), empty when none.
    QString highlightedText() const;
    /// Highlights the row of the key again (after the list was reopened).
    void syncToKey();

signals:
    /// The user moved the highlight (click or key): the key has changed.
    void keyChosen();

private:
    void userMoved(const QModelIndex &current);

    KeyedListModel *m_years = nullptr;
    QVariant m_key;
    bool m_syncing = false;
};

} // namespace norva
