#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QMenu;
class QToolButton;

namespace norva {

/// A date typed as DD.MM.YYYY or chosen from a calendar drop-down. An empty
/// field holds no date (a null QDate) and shows its placeholder; the line's
/// clear button empties it. Text that is not a date keeps the field's date
/// null and is marked until corrected; problem() says what is wrong.
class DateField : public QWidget
{
    Q_OBJECT
public:
    explicit DateField(QWidget *parent = nullptr);

    /// The date the field holds: null when empty or when the text is not a date.
    QDate date() const { return m_date; }
    /// A null date empties the field.
    void setDate(const QDate &date);
    void setMinimumDate(const QDate &date);
    QDate minimumDate() const { return m_minimum; }
    /// No typing, no calendar, no clear button.
    void setReadOnly(bool readOnly);

    /// Empty when the field is empty or holds a date; otherwise why the text is refused.
    QString problem() const;

    /// Reads "d.m.yyyy" (one or two digits for day and month); a null date otherwise.
    static QDate parse(const QString &text);

    QLineEdit *text() const { return m_text; }
    QToolButton *dropButton() const { return m_button; }
    QCalendarWidget *calendar() const { return m_calendar; }

signals:
    void dateChanged(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void popup();
    void takeText();
    void showState();
    void changeDate(const QDate &date);

    QDate m_date;
    QDate m_minimum;
    QLineEdit *m_text = nullptr;
    QToolButton *m_button = nullptr;
    QMenu *m_menu = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace norva
