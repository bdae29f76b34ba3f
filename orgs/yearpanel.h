#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;

namespace norva {

/// The read-only requisites of the current year on the page "Отчетный период".
class YearPanel : public QWidget
{
    Q_OBJECT
public:
    explicit YearPanel(QWidget *parent = nullptr);

    /// Empties every field except the four organisation header fields.
    void clearYearFields();

    QGroupBox *groupInfo = nullptr;     ///< "Информация по организации"
    QGroupBox *groupCodes = nullptr;    ///< "Коды формы"
    QGroupBox *groupOfficial = nullptr; ///< "Должностное лицо"
    QGroupBox *groupHidden = nullptr;   ///< codes kept but never shown

    QLineEdit *OrgYearNameEdit = nullptr;
    QLineEdit *OrgYearSNameEdit = nullptr;
    QLineEdit *OrgYearInnEdit = nullptr;
    QLineEdit *OrgYearKppEdit = nullptr;
    QLineEdit *OrgYearIndexEdit = nullptr;
    QLineEdit *OrgYearAdrEdit = nullptr;
    QLineEdit *OrgYearStreetEdit = nullptr;
    QLineEdit *OrgYearTelEdit = nullptr;
    QLineEdit *OrgYearDirEdit = nullptr;
    QLineEdit *OrgYearDocIdEdit = nullptr;
    QLineEdit *OrgYearRpnEdit = nullptr;

    QLineEdit *EditYearOKPO = nullptr;
    QLineEdit *EditYearOKVED = nullptr;
    QLineEdit *EditYearOKATO = nullptr;
    QLineEdit *EditYearOKONH = nullptr;
    QLineEdit *EditYearOKOGU = nullptr;
    QLineEdit *EditYearOKOPF = nullptr;
    QLineEdit *EditYearOKFS = nullptr;

    QLineEdit *EditCompilPost = nullptr;
    QLineEdit *EditCompilName = nullptr;
    QLineEdit *EditCompilPhone = nullptr;
    QLineEdit *sYearDocDate = nullptr;
};

} // namespace norva
