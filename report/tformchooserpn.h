#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace norva {

class SupervisoryOfficeDirectory;

/// "Орган Росприроднадзора": picks the receiving office by short name. A
/// search field narrows the list; offices that no longer act are marked
/// "(не действует)" and warned about when chosen. Created for one use.
class TFormChooseRpn : public QDialog
{
    Q_OBJECT
public:
    explicit TFormChooseRpn(const SupervisoryOfficeDirectory &offices, QWidget *parent = nullptr);

    /// Preselects the item equal to \a currentText ignoring case (none when
    /// absent), shows the dialog modally; true when closed through "Выбрать".
    bool chooseOffice(const QString &currentText);
    /// Preselects as chooseOffice() does, without showing the dialog.
    void preselect(const QString &currentText);
    /// Short name of the selected office (as the directory has it, without
    /// a mark), empty when none is selected or it is hidden by the search.
    QString selectedShortName() const;

    /// Shows the offices whose short name holds every word of the search;
    /// a selected office the search hides is no longer selected.
    void searchChanged();
    /// Refuses an empty choice; warns of an office that no longer acts and
    /// takes it all the same.
    void sb_applyClick();
    void sb_CloseClick();

    QLineEdit *EditSearch = nullptr; ///< "Поиск"
    QListWidget *sLBRpn = nullptr;
    QLabel *notFound = nullptr;      ///< "Ничего не найдено.", shown while the search hides every office
    QPushButton *sb_apply = nullptr;
    QPushButton *sb_Close = nullptr;

private:
    const SupervisoryOfficeDirectory &m_offices;
};

} // namespace norva
