#include "orgs/core/orgrequisites.h"

#include "orgs/core/validators.h"

namespace norva {

const QString kOrgNameMissing = QStringLiteral("Поле {Наименование организации} не может быть пустым.");

namespace {

// The driver writes a null QString as NULL; the columns get '' for an empty text.
QVariant text(const QString &s)
{
    return s.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(s);
}

} // namespace

bool OrgRequisites::nameMissing() const
{
    return name.trimmed().isEmpty();
}

QStringList OrgRequisites::findings() const
{
    QStringList f;
    if (sname.trimmed().isEmpty())
        f << QStringLiteral("Поле {Краткое наименование}: не заполнено");
    if (!checkINN(inn))
        f << QStringLiteral("Поле {ИНН организации}: некорректное значение");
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

QString OrgRequisites::updateStatement() const
{
    QString sql = QStringLiteral("update \"ORGANIZATIONS\" set \n"
                                 "  name = ?\n"
                                 ", sname = ?\n"
                                 ", inn = ?\n"
                                 ", kpp = ?\n"
                                 ", addj_index = ?\n"
                                 ", address = ?\n"
                                 ", addj_street = ?\n"
                                 ", director = ?\n"
                                 ", phonenumber = ?\n"
                                 ", org_scale = ?\n");
    if (regDate.isValid())
        sql += QStringLiteral(", reg_date= ?\n");
    sql += QStringLiteral(", findivid = ?\n"
                          ", sep_div = ?\n"
                          ", okpo = ?\n"
                          ", okved = ?\n"
                          ", okonh = ?\n"
                          ", okato = ?\n"
                          ", okogu = ?\n"
                          ", okopf = ?\n"
                          ", okfs = ?\n"
                          "where \"_ID_ORG\" = ?");
    return sql;
}

QVariantList OrgRequisites::updateParams(int orgId) const
{
    QVariantList p{text(name), text(sname), text(inn), text(kpp), indexValue(index),
                   text(address), text(street), text(director), text(phone), scale};
    if (regDate.isValid())
        p << regDate;
    p << (individ ? 1 : 0) << (sepDiv ? 1 : 0) << text(okpo) << text(okved) << text(okonh)
      << text(okato) << text(okogu) << text(okopf) << text(okfs) << orgId;
    return p;
}

QVariant OrgRequisites::indexValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::LongLong));
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    return ok ? v : qlonglong(0);
}

const QStringList &orgSizeCategories()
{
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
    return text + QStringLiteral("\nСохранить изменения?");
}

} // namespace norva
