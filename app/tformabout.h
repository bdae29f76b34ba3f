#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace norva {

/// "О программе": a borderless white box centred on its parent, created for
/// one showing.
class TFormAbout : public QDialog
{
    Q_OBJECT
public:
    TFormAbout(const QString &executableVersion, const QString &catalogueVersion, QWidget *parent = nullptr);

    QLabel *LabelProgramVersion = nullptr; ///< the executable version text
    QLabel *LabelBaseVersion = nullptr;    ///< the catalogue version text
    QLabel *LabelFkkoDate = nullptr;       ///< the FKKO date the catalogue version names
    QLabel *LabelSite = nullptr;
    QPushButton *sB_Ok = nullptr;

signals:
    /// The support-site link was clicked.
    void siteRequested();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace norva
