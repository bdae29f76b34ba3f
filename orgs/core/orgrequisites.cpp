/*
 * Checks the requisites the organisation dialog edits. A blank name alone blocks saving, while
 * findings gathers softer warnings that findingsQuestion turns into a save-anyway question. It
 * also holds the fixed list of size categories.
 */
#include "orgs/core/orgrequisites.h"

#include "orgs/core/validators.h"

namespace norva {

const QString kOrgNameMissing = QStringLiteral("Поле {Наименование организации} не может быть пустым.");

bool OrgRequisites::nameMissing() const
{
    // A name of only spaces counts as missing.
    return name.trimmed().isEmpty();
}

QStringList OrgRequisites::findings() const
{
    QStringList f;
    if (sname.trimmed().isEmpty())
        f << QStringLiteral("Поле {Краткое наименование}: не заполнено");
    // checkINN fails for any length other than 10 or 12, including empty.
    if (!checkINN(inn))
        f << QStringLiteral("Поле {ИНН организации}: некорректное значение");
    // KPP validity depends on the INN length, so an invalid INN usually adds a KPP line as well.
    if (!checkKPP(kpp, inn))
        f << QStringLiteral("Поле {КПП организации}: некорректное значение");
    if (index.trimmed().isEmpty())
        f << QStringLiteral("Поле {Индекс}: не заполнено");
    if (address.trimmed().isEmpty())
        f << QStringLiteral("Поле {Адрес}: не заполнено");
    if (street.trimmed().isEmpty())
        f << QStringLiteral("Поле {Улица}: не заполнено");
    return f;
}

const QStringList &orgSizeCategories()
{
    // The order matters, because the stored scale is an index into this list.
    static const QStringList list{
        QStringLiteral("Не установлено"),
        QStringLiteral("МКП (микро предприятие)"),
        QStringLiteral("МП (малое предприятие)"),
        QStringLiteral("СП (среднее предприятие)"),
        QStringLiteral("КП (крупное предприятие)"),
    };
    return list;
}

QString findingsQuestion(const QStringList &findings)
{
    QString text = QStringLiteral("Обнаружены следующие ошибки:\n");
    for (const QString &f : findings)
        text += f + QLatin1Char('\n');
    // For example, findings {"A", "B"} give the header, "A", "B", an empty line and then the
    // question.
    return text + QStringLiteral("\nСохранить изменения?");
}

} // namespace norva
