#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace norva {

/// "Ошибка": no application opens PDF files; points to a reader download.
class TFormNoViewer : public QDialog
{
    Q_OBJECT
public:
    explicit TFormNoViewer(QWidget *parent = nullptr);

    QLabel *LabelText = nullptr;
    QLabel *LabelLinkCaption = nullptr;
    QLabel *LabelLink = nullptr;
    QPushButton *sB_Ok = nullptr;
};

} // namespace norva
