#pragma once

#include <QDialog>

namespace norva {

class TDM;
class WasteTarget;

/// "Федеральный Классификационный Каталог Отходов": chooses a waste type from
/// the catalogue or from the organisation's own list for a waste table.
class TFormFKKO : public QDialog
{
    Q_OBJECT
public:
    TFormFKKO(TDM &dm, WasteTarget &target, QWidget *parent = nullptr);

    /// Shows the dialog modally for one use; \a replaceMode changes the
    /// current row instead of adding one.
    static void choose(TDM &dm, WasteTarget &target, bool replaceMode, QWidget *owner);

private:
    TDM &m_dm;
    WasteTarget &m_target;
};

} // namespace norva
