#pragma once

#include <QObject>
#include <QVariant>

class QDoubleSpinBox;

namespace norva {

class Database;
class KeyedListModel;

/// The three burial-object fields of the main window over the current year
/// row: they follow the years list's cursor, mark too many non-standard
/// objects, and write an edit back when the field is left or the cursor moves.
/// An untouched field that was loaded empty stays NULL.
class BurialFields : public QObject
{
    Q_OBJECT
public:
    BurialFields(QDoubleSpinBox *number, QDoubleSpinBox *numberNotStandard, QDoubleSpinBox *area,
                 KeyedListModel &years, Database &db, QObject *parent = nullptr);

    void setEnabled(bool on);
    /// Writes the three fields to their year row when they are being edited.
    void post();

private:
    void show();
    void mark();
    void edited(int field);
    void cursorMoved();

    QDoubleSpinBox *m_fields[3];
    KeyedListModel &m_years;
    Database &m_db;
    QVariant m_rowKey;     ///< year row whose fields are being edited
    bool m_editing = false;
    bool m_loading = false;
    bool m_posting = false;
    bool m_null[3] = {false, false, false}; ///< loaded NULL and untouched since
};

} // namespace norva
