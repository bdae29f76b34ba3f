#pragma once

#include <QDialog>

class QPushButton;

namespace norva {

class OrgPanel;
class TDM;
struct OrgRequisites;

/// "Данные организации": edits the current organisation's requisites and
/// writes them back. Created for one use.
class TFormOrg : public QDialog
{
    Q_OBJECT
public:
    /// Edits the organisation \a orgId.
    TFormOrg(TDM &dm, int orgId, QWidget *parent = nullptr);

    /// Fills every control, the hidden codes included.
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
};

} // namespace norva
