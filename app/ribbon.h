#pragma once

#include <QIcon>
#include <QWidget>

class QTabBar;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;
class QMenu;

namespace norva {

/// A drawn icon of our own: a rounded tile with a glyph.
QIcon ribbonIcon(const QString &glyph, const QColor &color);

/// One titled group of large buttons on a ribbon page.
class RibbonGroup : public QWidget
{
    Q_OBJECT
public:
    RibbonGroup(const QString &title, QWidget *parent = nullptr);
    /// Adds a large button: icon over a caption ("\r\n" breaks the caption).
    QToolButton *addButton(const QString &objectName, const QString &caption, const QIcon &icon,
                           const QString &hint = QString());
    void addWidget(QWidget *w);
    QHBoxLayout *row() const { return m_row; }

private:
    QHBoxLayout *m_row;
};

/// Tab strip used as a ribbon: tab 0 opens the main menu, the others show a page of groups.
class Ribbon : public QWidget
{
    Q_OBJECT
public:
    explicit Ribbon(QWidget *parent = nullptr);

    QTabBar *tabs() const { return m_tabs; }
    /// Adds a tab with its page; returns the page for groups.
    QWidget *addTab(const QString &caption);
    RibbonGroup *addGroup(QWidget *page, const QString &title);
    void setMenu(QMenu *menu) { m_menu = menu; }
    void setCurrentTab(int index);
    int currentTab() const;

signals:
    /// A tab other than the menu tab was selected.
    void tabSelected(int index);

private:
    QTabBar *m_tabs;
    QStackedWidget *m_pages;
    QMenu *m_menu = nullptr;
    int m_lastTab = 1;
};

} // namespace norva
