#pragma once

#include "orgs/core/orgrequisites.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

namespace norva {

class DateField;

/// An organisation's requisites laid out in the groups "Информация по
/// организации" and "Коды формы" (plus a hidden group of further codes).
/// Display-only on the main window's page "Организация"; editable inside the
/// requisites dialog.
class OrgPanel : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Display, Edit };
    explicit OrgPanel(Mode mode, QWidget *parent = nullptr);

    /// Fills the names, numbers, address, head, size, date and flags.
    void setInfo(const OrgRequisites &r);
    /// Fills the seven code fields, the hidden ones included.
    void setCodes(const OrgRequisites &r);
    /// Empties every field; the size list shows no category.
    void clear();
    /// What the controls hold, texts untrimmed.
    OrgRequisites requisites() const;

    QGroupBox *infoGroup = nullptr;
    QGroupBox *codesGroup = nullptr;
    QGroupBox *hiddenCodesGroup = nullptr;

    QLineEdit *OrgNameEdit = nullptr;
    QLineEdit *OrgSNameEdit = nullptr;
    QLineEdit *OrgInnEdit = nullptr;
    QLineEdit *OrgKppEdit = nullptr;
    QLineEdit *OrgIndexEdit = nullptr;
    QLineEdit *OrgAdrEdit = nullptr;
    QLineEdit *OrgStreetEdit = nullptr;
    QLineEdit *OrgTelEdit = nullptr;
    QLineEdit *OrgDirEdit = nullptr;
    QComboBox *OrgSizeEdit = nullptr;
    DateField *sRegDate = nullptr;
    QCheckBox *sCBSepDiv = nullptr;
    QCheckBox *sCBIndivid = nullptr;

    QLineEdit *EditOKPO = nullptr;
    QLineEdit *EditOKVED = nullptr;
    QLineEdit *EditOKATO = nullptr;
    QToolButton *EditOKATOButton = nullptr; ///< opens the OKATO picker

    QLineEdit *EditOKONH = nullptr;
    QLineEdit *EditOKOGU = nullptr;
    QLineEdit *EditOKFS = nullptr;
    QLineEdit *EditOKOPF = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace norva
