#pragma once

#include "orgs/core/yearrequisites.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace norva {

class DateField;
class TDM;

/// Picks a supervisory office over \a owner, starting at \a current; returns
/// the chosen short name, none when the choice was cancelled.
using OfficePicker = std::function<std::optional<QString>(const QString &current, QWidget *owner)>;

/// "Данные организации за отчетный период": the requisites of one year.
/// Created for one edit; "Применить" writes the year row and accepts.
///
/// The filling date shows what is stored, or nothing; an emptied field
/// clears the stored date.
class TFormOrgYear : public QDialog
{
    Q_OBJECT
public:
    TFormOrgYear(TDM &dm, int orgId, int yearId, OfficePicker pickOffice, QWidget *parent = nullptr);

    /// Fills the header from the organisation and everything else from the year row.
    void load();

    /// True when the filling date field holds a date.
    bool isDateChosen() const;
    /// A null date empties the field.
    void setDocumentDate(const QDate &date);

    /// The gaps "Применить" reports, in their fixed order.
    QStringList findings() const;

    /// Replaces the address, head and codes with the organisation's, after asking.
    void fillFromOrg();
    /// Reports the findings, asks, writes the year row and accepts.
    void apply();
    /// Picks the supervisory office.
    void chooseOffice();
    /// Picks the OKATO code.
    void chooseOkato();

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
    QToolButton *sB_chooseRpn = nullptr;

    QLineEdit *EditYearOKPO = nullptr;
    QLineEdit *EditYearOKVED = nullptr;
    QLineEdit *EditYearOKATO = nullptr;
    QToolButton *sB_chooseOKATO = nullptr;
    QLineEdit *EditYearOKONH = nullptr;
    QLineEdit *EditYearOKOGU = nullptr;
    QLineEdit *EditYearOKOPF = nullptr;
    QLineEdit *EditYearOKFS = nullptr;

    QLineEdit *EditYearCompilPost = nullptr;
    QLineEdit *EditYearCompilName = nullptr;
    QLineEdit *EditYearCompilPhone = nullptr;
    DateField *sYearDocDate = nullptr;

    QPushButton *sB_fillYearFromOrg = nullptr;
    QPushButton *sb_apply = nullptr;
    QPushButton *sb_cancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    YearRequisites requisites() const;

    TDM &m_dm;
    int m_orgId;
    int m_yearId;
    /// The year's requisites as load() read them; "Применить" writes only while they are stored.
    std::optional<YearRequisites> m_read;
    OfficePicker m_pickOffice;
};

} // namespace norva
