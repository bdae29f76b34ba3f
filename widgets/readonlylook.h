#pragma once

#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace norva {

/// A display-only (disabled) widget keeps the colours of an enabled one, so
/// the requisites it shows stay readable.
inline void keepContrastWhenDisabled(QWidget *w)
{
    QPalette p = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Base,
                                     QPalette::Button, QPalette::Window, QPalette::Highlight,
                                     QPalette::HighlightedText}) {
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    }
    w->setPalette(p);
}

/// Read-only and disabled line edits below \a root show their text from its
/// start (QLineEdit puts the cursor at the end, so a long name would read
/// "…ндивидуальный предприниматель"), and the whole text as a tool tip.
inline void showTextsFromTheStart(QWidget *root)
{
    for (QLineEdit *e : root->findChildren<QLineEdit *>()) {
        QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString &text) {
            if (!e->isReadOnly() && e->isEnabled())
                return;
            e->setCursorPosition(0);
            e->setToolTip(text);
        });
    }
}

} // namespace norva
