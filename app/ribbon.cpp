/*
 * Builds a ribbon toolbar from a tab bar over a stacked widget of pages. addTab() adds a page
 * whose horizontal layout ends in a stretch, addGroup() inserts a captioned RibbonGroup and a
 * vertical separator before that stretch, and RibbonGroup::addButton() places large
 * text-under-icon buttons in the group's row. Tab 0 acts as a menu tab: clicking it pops up m_menu
 * below it and the selection goes back to the last other tab, so tab and page indices match for
 * every other tab. ribbonIcon() draws rounded-square icons around a short glyph.
 */
#include "app/ribbon.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace norva {

QIcon ribbonIcon(const QString &glyph, const QColor &color)
{
    QIcon icon;
    // Drawn at 32 and 48 pixels so the icon has a sharp pixmap at both sizes.
    for (int size : {32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
        QLinearGradient g(0, 0, 0, size);
        g.setColorAt(0, color.lighter(130));
        g.setColorAt(1, color.darker(115));
        p.fillPath(path, g);
        QFont f = p.font();
        f.setBold(true);
        // The font shrinks with the glyph's length: one character takes 58% of the side, two 38%,
        // three or more 28%; on the 32-pixel icon that is 18, 12 and 8 pixels after truncation.
        f.setPixelSize(glyph.size() > 2 ? size * 0.28 : glyph.size() > 1 ? size * 0.38 : size * 0.58);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

RibbonGroup::RibbonGroup(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 2, 6, 2);
    outer->setSpacing(2);
    m_row = new QHBoxLayout;
    m_row->setSpacing(4);
    outer->addLayout(m_row, 1);
    auto *caption = new QLabel(title, this);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("color:#50665a; font-size:11px;"));
    outer->addWidget(caption);
}

QToolButton *RibbonGroup::addButton(const QString &objectName, const QString &caption, const QIcon &icon,
                                    const QString &hint)
{
    auto *b = new QToolButton(this);
    b->setObjectName(objectName);
    QString text = caption.trimmed();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Long one-line captions go on two lines, as on any ribbon.
    if (!text.contains(QLatin1Char('\n')) && text.size() > 12) {
        int best = -1;
        // Picks the space nearest the middle, the first one on a tie: a 17-character caption with
        // spaces at 6 and 10 has its middle at 8, both are 2 away, and the space at 6 becomes the
        // line break.
        for (int i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char(' ')
                && (best < 0 || qAbs(i - text.size() / 2) < qAbs(best - text.size() / 2)))
                best = i;
        }
        if (best > 0)
            text[best] = QLatin1Char('\n');
    }
    b->setText(text);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // Wide enough for the longest caption line, so the style never elides it.
    int textWidth = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        textWidth = qMax(textWidth, b->fontMetrics().horizontalAdvance(line));
    // At least 74 pixels, or the longest line plus 18 for the button's margins.
    b->setMinimumWidth(qMax(74, textWidth + 18));
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    m_row->addWidget(b);
    return b;
}

void RibbonGroup::addWidget(QWidget *w)
{
    m_row->addWidget(w);
}

Ribbon::Ribbon(QWidget *parent) : QWidget(parent)
{
    m_tabs = new QTabBar(this);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_pages = new QStackedWidget(this);
    m_pages->setFixedHeight(104);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages);
    setStyleSheet(QStringLiteral("QStackedWidget { background:#f3f7f4; border-bottom:1px solid #c5d3ca; }"));

    // tabBarClicked fires even when tab 0 is already current, so every click on it opens the menu.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == 0 && m_menu) {
            const QRect r = m_tabs->tabRect(0);
            m_menu->popup(m_tabs->mapToGlobal(r.bottomLeft()));
        }
    });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index == 0) {
            // The menu tab only opens the menu; the ribbon stays where it was.
            QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(m_lastTab);
            return;
        }
        m_lastTab = index;
        m_pages->setCurrentIndex(index);
        emit tabSelected(index);
    });
}

QWidget *Ribbon::addTab(const QString &caption)
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    layout->addStretch(1);
    m_pages->addWidget(page);
    // Adding a tab can change the current index; blocking keeps the currentChanged handler from
    // treating a new tab 0 as a menu click while the ribbon is built.
    QSignalBlocker block(m_tabs);
    m_tabs->addTab(caption);
    return page;
}

RibbonGroup *Ribbon::addGroup(QWidget *page, const QString &title)
{
    auto *group = new RibbonGroup(title, page);
    auto *layout = static_cast<QHBoxLayout *>(page->layout());
    // count() - 1 is the trailing stretch, so groups keep their order left to right and stay
    // packed at the left edge.
    layout->insertWidget(layout->count() - 1, group);
    auto *sep = new QFrame(page);
    sep->setFrameShape(QFrame::VLine);
    sep->setStyleSheet(QStringLiteral("color:#c5d3ca;"));
    layout->insertWidget(layout->count() - 1, sep);
    return group;
}

void Ribbon::setCurrentTab(int index)
{
    // Selecting the tab that is already current emits no currentChanged, so the page switch and
    // tabSelected are done here directly; otherwise the currentChanged handler does them, and it
    // turns index 0 back.
    if (index == m_tabs->currentIndex()) {
        m_lastTab = index;
        m_pages->setCurrentIndex(index);
        emit tabSelected(index);
        return;
    }
    m_tabs->setCurrentIndex(index);
}

int Ribbon::currentTab() const
{
    return m_tabs->currentIndex();
}

} // namespace norva
