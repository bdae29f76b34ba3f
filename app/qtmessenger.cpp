/*
 * Shows a Message in a modal QMessageBox and maps the pressed button back to a MsgAnswer. A widget
 * owner becomes the box's parent, any other owner falls back to the active window, and caption,
 * text, optional details, icon and button set all come from the Message.
 */
#include "app/qtmessenger.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

namespace norva {

MsgAnswer QtMessenger::show(const Message &m, QObject *owner)
{
    QWidget *parent = qobject_cast<QWidget *>(owner);
    // The active window may itself be null, which leaves the box without a parent.
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(m.caption);
    box.setText(m.text);
    // Paths and reasons in a message can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!m.details.isEmpty()) {
        box.setInformativeText(m.details);
        // The informative label is found by Qt's internal object name; if no child has that name,
        // the details simply stay unselectable.
        if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    switch (m.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (m.buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // Enter picks Ok or Yes, Escape picks Cancel or No.
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    // Any result other than Ok, Yes or No comes back as Cancel.
    default: return MsgAnswer::Cancel;
    }
}

} // namespace norva
