#pragma once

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

} // namespace norva
