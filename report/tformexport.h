#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace norva {

/// "Параметры сохранения отчета": save options of the workbook report.
class TFormExport : public QDialog
{
    Q_OBJECT
public:
    explicit TFormExport(QWidget *parent = nullptr);

    QComboBox *sCB_docType = nullptr;
    QComboBox *sCB_docYear = nullptr;
    QPushButton *sB_saveDefault = nullptr;
    QPushButton *sB_saveAs = nullptr;
    QPushButton *sB_cancel = nullptr;

    /// "Сохранить в папку по умолчанию": destination 0, closes with OK.
    void sB_saveDefaultClick() { finish(0); }
    /// "Сохранить как...": destination 1, closes with OK.
    void sB_saveAsClick() { finish(1); }

    int destination() const { return m_destination; }  ///< 0 default folder, 1 chosen place
    int reportType() const { return m_reportType; }
    int editionYear() const { return m_editionYear; }

private:
    void finish(int destination);

    int m_destination = 0;
    int m_reportType = 0;
    int m_editionYear = 2012;
};

} // namespace norva
