#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace norva {

class Database;
class SupervisoryOfficeDirectory;
class TDM;

/// "Данные организации за отчетный период": the requisites of one year.
/// Created for one edit; "Применить" writes the year row and accepts.
///
/// The filling date has no empty state of its own: a year without a date
/// shows today's date, greyed, and counts as "not chosen" until the user
/// picks a day in the calendar or changes the date. Only a chosen date is
/// written; otherwise the stored DocumentDate stays as it is.
class TFormOrgYear : public QDialog
{
    Q_OBJECT
public:
    TFormOrgYear(TDM &dm, int orgId, int yearId, const SupervisoryOfficeDirectory &offices,
                 QWidget *parent = nullptr);

    /// Fills the header from the organisation and everything else from the year row.
    void load();

    /// True when a filling date has been chosen (or was stored).
    bool isDateChosen() const { return m_dateChosen; }
    /// Sets the filling date as chosen; a null date makes it "not chosen".
    void setDocumentDate(const QDate &date);

    /// The gaps "Применить" reports, in their fixed order.
    QStringList findings() const;

    void sB_fillYearFromOrgClick();
    void sb_applyClick();
    void sB_chooseRpnClick();
    void sB_chooseOKATOClick();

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
    QDateEdit *sYearDocDate = nullptr;

    QPushButton *sB_fillYearFromOrg = nullptr;
    QPushButton *sb_apply = nullptr;
    QPushButton *sb_cancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void write();
    void showDateState();

    TDM &m_dm;
    Database &m_db; ///< the work database of m_dm
    int m_orgId;
    int m_yearId;
    const SupervisoryOfficeDirectory &m_offices;
    bool m_dateChosen = false;
    bool m_settingDate = false;
};

} // namespace norva
