#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace norva {

class SupervisoryOfficeDirectory;

/// "Орган Росприроднадзора": picks the receiving office by short name.
/// Created for one use.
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
    /// Text of the selected item (a directory short name), empty when none.
    QString selectedShortName() const;

    void sb_applyClick();
    void sb_CloseClick();

    QListWidget *sLBRpn = nullptr;
    QPushButton *sb_apply = nullptr;
    QPushButton *sb_Close = nullptr;
};

} // namespace norva
