/*
 * A validator that refuses any text holding a Unicode control character and otherwise defers to
 * the field's previous validator, kept as its inner one; the helpers install it on one line edit,
 * or on each found below a parent, at most once per edit.
 */
#include "widgets/plaintextfilter.h"

#include <QLineEdit>

#include <algorithm>

namespace norva {

PlainTextValidator::PlainTextValidator(const QValidator *inner, QObject *parent)
    : QValidator(parent), m_inner(inner)
{
}

QValidator::State PlainTextValidator::validate(QString &input, int &pos) const
{
    // E.g. a pasted tab has category Cc, so the whole change is Invalid and the line edit keeps
    // its text.
    if (std::any_of(input.cbegin(), input.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return Invalid;
    // The inner validator is held through a QPointer; once it is deleted, any text free of control
    // characters is Acceptable.
    return m_inner ? m_inner->validate(input, pos) : Acceptable;
}

void PlainTextValidator::fixup(QString &input) const
{
    if (m_inner)
        m_inner->fixup(input);
}

void refuseControlCharacters(QLineEdit *edit)
{
    // An edit already wrapped is left alone, so repeated calls never nest validators.
    if (qobject_cast<const PlainTextValidator *>(edit->validator()))
        return;
    edit->setValidator(new PlainTextValidator(edit->validator(), edit));
}

void refuseControlCharactersBelow(QObject *parent)
{
    for (QLineEdit *edit : parent->findChildren<QLineEdit *>())
        refuseControlCharacters(edit);
}

} // namespace norva
