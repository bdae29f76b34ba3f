#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QMenu;
class QToolButton;

namespace norva {

/// A date chosen from a calendar drop-down, shown as DD.MM.YYYY; no typing.
/// Starts empty (a null date) and stays so until a date is picked.
class DateField : public QWidget
{
    Q_OBJECT
public:
    explicit DateField(QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    /// A null date empties the field.
    void setDate(const QDate &date);
    void setMinimumDate(const QDate &date);

    QLineEdit *text() const { return m_text; }
    QToolButton *dropButton() const { return m_button; }
    QCalendarWidget *calendar() const { return m_calendar; }

signals:
    void dateChanged(const QDate &date);

private:
    void popup();

    QDate m_date;
    QLineEdit *m_text = nullptr;
    QToolButton *m_button = nullptr;
    QMenu *m_menu = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace norva
