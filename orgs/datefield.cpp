/*
 * Keeps a line edit and a drop-down calendar in step with one held date. Typed text goes through
 * takeText, and a calendar pick or a call to setDate goes through setDate. Both end in changeDate,
 * which stores the date, emits dateChanged only on a real change and then lets showState mark or
 * unmark the text. The minimum limits only what the user types or picks; setDate shows any date it
 * is given. The event filter opens the calendar on F4 or Alt+Down and judges the marking again
 * when the line loses focus.
 */
#include "orgs/datefield.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QWidgetAction>

namespace norva {

namespace {
// Two-digit day and month make every formatted date exactly ten characters. That matches the
// line's maximum length and the length at which showState starts marking.
const QString kFormat = QStringLiteral("dd.MM.yyyy");
}

DateField::DateField(QWidget *parent) : QWidget(parent)
{
    m_text = new QLineEdit(this);
    m_text->setPlaceholderText(QStringLiteral("ДД.ММ.ГГГГ"));
    m_text->setClearButtonEnabled(true);
    m_text->setMaxLength(10);
    // Digits and dots only; the date itself is checked as a whole.
    m_text->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_text));
    // A display-only field looks like the panel's other fields, not greyed.
    m_text->setStyleSheet(QStringLiteral("QLineEdit[wrong=\"true\"] { color: #b00000; border: 1px solid #d00000; }"
                                         "QLineEdit[readOnly=\"true\"] { background: palette(base); }"));
    m_text->installEventFilter(this);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("▼"));
    m_button->setToolTip(QStringLiteral("Выбрать дату"));
    // The button takes no focus, so clicking it leaves the focus with the line, and the marking
    // rule depends on that focus.
    m_button->setFocusPolicy(Qt::NoFocus);

    m_menu = new QMenu(this);
    m_calendar = new QCalendarWidget(m_menu);
    m_calendar->setGridVisible(true);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    // The calendar sits in a menu through a widget action, so it pops up and closes like a
    // drop-down list.
    auto *action = new QWidgetAction(m_menu);
    action->setDefaultWidget(m_calendar);
    m_menu->addAction(action);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_text);

    connect(m_button, &QToolButton::clicked, this, &DateField::popup);
    connect(m_text, &QLineEdit::textChanged, this, &DateField::takeText);
    // A click and an activation (Enter or a double-click) both close the menu and go through
    // setDate, so the line shows the chosen date in the field's format.
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &d) {
        m_menu->hide();
        setDate(d);
    });
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &d) {
        m_menu->hide();
        setDate(d);
    });
}

QDate DateField::parse(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    // QDate refuses days and months out of range. "31.02.2024" matches the pattern yet gives a
    // null date, while "1.2.2024" gives 1 February 2024.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

void DateField::setDate(const QDate &date)
{
    // A stored date is shown as it is; the minimum only limits what is typed or picked.
    const QDate d = date.isValid() ? date : QDate();
    // setText fires textChanged, so takeText runs first. setText also clears the modified flag, so
    // takeText keeps a date below the minimum, and the following changeDate finds nothing new to
    // emit.
    m_text->setText(d.isValid() ? d.toString(kFormat) : QString());
    changeDate(d);
}

void DateField::setMinimumDate(const QDate &date)
{
    m_minimum = date;
    m_calendar->setMinimumDate(date);
}

void DateField::setReadOnly(bool readOnly)
{
    m_text->setReadOnly(readOnly);
    m_text->setClearButtonEnabled(!readOnly);
    m_text->setPlaceholderText(readOnly ? QString() : QStringLiteral("ДД.ММ.ГГГГ"));
    m_button->setVisible(!readOnly);
}

QString DateField::problem() const
{
    const QString t = m_text->text().trimmed();
    if (t.isEmpty() || m_date.isValid())
        return {};
    const QDate d = parse(t);
    // Past the check above, the text is filled in while m_date is null. A date that parses can
    // therefore only have been refused for lying before the minimum; any other text is not a date
    // at all.
    if (d.isValid() && m_minimum.isValid() && d < m_minimum)
        return QStringLiteral("дата «%1» раньше %2").arg(t, m_minimum.toString(kFormat));
    return QStringLiteral("«%1» не является датой, введите её в виде ДД.ММ.ГГГГ").arg(t);
}

void DateField::takeText()
{
    const QString t = m_text->text().trimmed();
    QDate d = parse(t);
    // Only a date the calendar would also offer: a shown stored date stays whatever it is.
    if (d.isValid() && m_minimum.isValid() && d < m_minimum && m_text->isModified())
        d = QDate();
    changeDate(d);
}

void DateField::changeDate(const QDate &date)
{
    if (date != m_date) {
        m_date = date;
        emit dateChanged(m_date);
    }
    showState();
}

void DateField::showState()
{
    const QString why = problem();
    // Marked only once the text is complete enough to judge, not while typing the first digits.
    const bool wrong = !why.isEmpty() && (m_text->text().size() >= 10 || !m_text->hasFocus());
    // The style sheet selects on the dynamic property "wrong", which is not re-evaluated by
    // itself, so the line is restyled, and only when the state flips.
    if (m_text->property("wrong").toBool() != wrong) {
        m_text->setProperty("wrong", wrong);
        m_text->style()->unpolish(m_text);
        m_text->style()->polish(m_text);
    }
    // The lower-case reason becomes a sentence. For example, "дата «01.01.1999» раньше 01.01.2000"
    // becomes "Дата «01.01.1999» раньше 01.01.2000."
    m_text->setToolTip(wrong ? why.at(0).toUpper() + why.mid(1) + QLatin1Char('.') : QString());
}

bool DateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text) {
        // Losing focus can change the marking, because a short text is judged only once the line
        // is left.
        if (event->type() == QEvent::FocusOut)
            showState();
        if (event->type() == QEvent::KeyPress && !m_text->isReadOnly()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
                popup();
                // Returning true keeps F4 and Alt+Down from reaching the line edit.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DateField::popup()
{
    // With no date held, the calendar opens on today.
    m_calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    // The menu opens just under the line's bottom-left corner, and the calendar takes focus so the
    // arrow keys and Enter work at once.
    m_menu->popup(m_text->mapToGlobal(QPoint(0, m_text->height())));
    m_calendar->setFocus();
}

} // namespace norva
