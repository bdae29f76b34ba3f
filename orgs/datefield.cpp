#include "orgs/datefield.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace norva {

DateField::DateField(QWidget *parent) : QWidget(parent)
{
    m_text = new QLineEdit(this);
    m_text->setReadOnly(true);
    m_text->setPlaceholderText(QStringLiteral("ДД.ММ.ГГГГ"));
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("▼"));
    m_button->setToolTip(QStringLiteral("Выбрать дату"));

    m_menu = new QMenu(this);
    m_calendar = new QCalendarWidget(m_menu);
    m_calendar->setGridVisible(true);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    auto *action = new QWidgetAction(m_menu);
    action->setDefaultWidget(m_calendar);
    m_menu->addAction(action);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_button);

    connect(m_button, &QToolButton::clicked, this, &DateField::popup);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &d) {
        m_menu->hide();
        setDate(d);
    });
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &d) {
        m_menu->hide();
        setDate(d);
    });
}

void DateField::setDate(const QDate &date)
{
    // A stored date is shown as it is; the minimum only limits the calendar.
    const QDate d = date.isValid() ? date : QDate();
    m_text->setText(d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    if (d == m_date)
        return;
    m_date = d;
    emit dateChanged(m_date);
}

void DateField::setMinimumDate(const QDate &date)
{
    m_calendar->setMinimumDate(date);
}

void DateField::popup()
{
    m_calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    m_menu->popup(m_text->mapToGlobal(QPoint(0, m_text->height())));
    m_calendar->setFocus();
}

} // namespace norva
