#pragma once

#include "orgs/core/orgrequisites.h"

#include <QDialog>

#include <optional>

class QPushButton;

namespace norva {

class OrgPanel;
class TDM;

/// "Данные организации": edits the current organisation's requisites and
/// writes them back. Created for one use.
class TFormOrg : public QDialog
{
    Q_OBJECT
public:
    /// Edits the organisation \a orgId.
    TFormOrg(TDM &dm, int orgId, QWidget *parent = nullptr);

    /// Fills every control, the hidden codes included. \a r is what
    /// "Применить" expects still to be stored: another workstation's change
    /// since then refuses the write and fills the controls with it.
    void fill(const OrgRequisites &r);

    OrgPanel *panel = nullptr;
    QPushButton *sb_apply = nullptr;
    QPushButton *sb_cancel = nullptr;

    /// Checks the input, asks about the findings, saves and accepts.
    void apply();

private:
    void pickOkato();

    TDM &m_dm;
    int m_orgId;
    std::optional<OrgRequisites> m_read;
};

} // namespace norva
