/*
 * Binds three spin boxes to the burial-object values of the years list's current row. show loads
 * them under m_loading, edited opens an edit and remembers the row key, and post writes them
 * through YearRepository, reopens the list at the cursor and reloads. m_posting keeps the cursor
 * change caused by that reopen from re-entering post or show.
 */
#include "orgs/burialfields.h"

#include "store/keyedlist.h"
#include "store/yearrepository.h"

#include <QDoubleSpinBox>
#include <QStyle>

namespace norva {

BurialFields::BurialFields(QDoubleSpinBox *number, QDoubleSpinBox *numberNotStandard, QDoubleSpinBox *area,
                           KeyedListModel &years, Database &db, QObject *parent)
    : QObject(parent), m_fields{number, numberNotStandard, area}, m_years(years), m_db(db)
{
    for (int i = 0; i < 3; ++i) {
        // The captured index tells edited which field has lost its NULL state.
        connect(m_fields[i], &QDoubleSpinBox::valueChanged, this, [this, i] { edited(i); });
        connect(m_fields[i], &QDoubleSpinBox::editingFinished, this, &BurialFields::post);
    }
    numberNotStandard->setStyleSheet(QStringLiteral("QDoubleSpinBox[required=\"true\"] { border: 2px solid #d03030; }"));
    connect(&m_years, &KeyedListModel::currentChanged, this, &BurialFields::cursorMoved);
}

void BurialFields::setEnabled(bool on)
{
    for (QDoubleSpinBox *f : m_fields)
        f->setEnabled(on);
}

void BurialFields::cursorMoved()
{
    if (m_posting)
        return;
    if (m_editing)
        post(); // a pending edit is saved before the fields follow the cursor
    else
        show();
}

void BurialFields::show()
{
    // Without a current row, all three fields show as empty.
    const BurialObjects b = m_years.hasCurrent() ? burialObjectsFromRecord(m_years.currentRecord()) : BurialObjects{};
    const std::optional<double> values[3] = {b.number, b.numberNotStandard, b.area};
    m_loading = true;
    for (int i = 0; i < 3; ++i) {
        // A NULL value shows as 0, but m_null remembers it, so an untouched field is written back
        // as NULL.
        m_null[i] = !values[i];
        m_fields[i]->setValue(values[i].value_or(0.0));
    }
    m_loading = false;
    mark();
}

void BurialFields::edited(int field)
{
    // mark runs even while loading, so the red border also follows loaded values.
    mark();
    if (m_loading)
        return;
    if (!m_editing) {
        if (!m_years.hasCurrent())
            return;
        m_editing = true;
        // The row is fixed at the first change, so post writes to it even after the cursor has
        // moved on.
        m_rowKey = m_years.currentKey();
    }
    m_null[field] = false;
}

void BurialFields::mark()
{
    QDoubleSpinBox *notStd = m_fields[1];
    const bool required = notStd->value() > m_fields[0]->value();
    // Returns early when the state is unchanged, which avoids needless restyling.
    if (notStd->property("required").toBool() == required)
        return;
    notStd->setProperty("required", required);
    // The style sheet selects on the property, so the widget must be repolished for the border to
    // change.
    notStd->style()->unpolish(notStd);
    notStd->style()->polish(notStd);
}

void BurialFields::post()
{
    if (!m_editing || m_posting)
        return;
    // Cleared before writing; on a failing write m_posting is restored before the exception is
    // rethrown.
    m_editing = false;
    m_posting = true;
    auto value = [this](int i) { return m_null[i] ? std::nullopt : std::optional<double>(m_fields[i]->value()); };
    // Taken before the write so that the reopen puts the cursor back on the same row.
    const QVariant cursorKey = m_years.currentKey();
    try {
        YearRepository(m_db).updateBurialObjects(m_rowKey, {value(0), value(1), value(2)});
        // The list holds fetched rows: read the written values back.
        if (m_years.isOpen())
            m_years.reopen(cursorKey);
    } catch (...) {
        m_posting = false;
        throw;
    }
    m_posting = false;
    show();
}

} // namespace norva
