#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace norva {

/// "Обновление": download progress of a program update. No command starts a
/// transfer in this version; the window and its texts are kept ready.
class TFormUpdate : public QDialog
{
    Q_OBJECT
public:
    explicit TFormUpdate(QWidget *parent = nullptr);

    QLabel *statusLabel = nullptr;
    QProgressBar *gauge = nullptr;
    QLabel *fileLabel = nullptr;
    QPushButton *cancelButton = nullptr;

    void transferStarted(const QString &fileName);
    void transferProgress(qint64 done, qint64 total);
    void transferFinished();
    void transferBroken();

private:
    void askCancelDownload();
};

} // namespace norva
