#pragma once

#include "widgets/classifierpicker.h"

class QLineEdit;
class QListWidget;

namespace norva {

class TDM;

/// "Выбор ОКОГУ": lists the OKOGU classifier of the service database by
/// section and code prefix and writes the chosen position code into its
/// target field. Created for one use; reads only.
class TFormOKOGU : public ClassifierPicker
{
    Q_OBJECT
public:
    /// Shows the whole classifier; a database error is reported and leaves the grid empty.
    explicit TFormOKOGU(TDM &dm, QWidget *parent = nullptr);

    /// Opens a picker over \a owner for \a target, modally, and discards it.
    static void pick(TDM &dm, QLineEdit *target, QWidget *owner);

    /// Lists the selected section's entries whose code starts with the search text.
    void lb_SectionClick();
    /// Lists the entries of every section whose code starts with the search text.
    void EditCodeChange();
    QListWidget *lb_Section = nullptr;
    QLineEdit *EditCode = nullptr;

private:
    bool m_showsSection = false; ///< the grid holds the selected section's entries
};

} // namespace norva
