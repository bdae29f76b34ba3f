#pragma once

#include <QPointer>
#include <QValidator>

class QLineEdit;

namespace norva {

/// Refuses text holding control characters (tab, line breaks and the other
/// characters of Unicode category Cc), typed or pasted; other text is judged
/// by the validator the field had before, if any.
class PlainTextValidator : public QValidator
{
    Q_OBJECT
public:
    explicit PlainTextValidator(const QValidator *inner, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    QPointer<const QValidator> m_inner;
};

/// Installs a PlainTextValidator on \a edit over its current validator.
void refuseControlCharacters(QLineEdit *edit);

/// refuseControlCharacters() on every line edit below \a parent.
void refuseControlCharactersBelow(QObject *parent);

} // namespace norva
