#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace norva {

/// An organisation's requisites as the requisites dialog edits them.
struct OrgRequisites
{
    QString name;
    QString sname;
    QString inn;
    QString kpp;
    QString index;      ///< postal index as typed
    QString address;
    QString street;
    QString director;
    QString phone;
    int scale = 0;      ///< index into orgSizeCategories()
    QDate regDate;      ///< null when no date was chosen
    bool individ = false;
    bool sepDiv = false;
    QString okpo;
    QString okved;
    QString okonh;
    QString okato;
    QString okogu;
    QString okopf;
    QString okfs;

    /// True when the name is blank: the one input that blocks saving.
    bool nameMissing() const;
    /// Warnings about gaps and invalid numbers, one line each, in fixed order.
    QStringList findings() const;
};

/// Size categories; ORG_SCALE is the index into this list (NULL reads as 0).
const QStringList &orgSizeCategories();

/// The question that lists \a findings before saving.
QString findingsQuestion(const QStringList &findings);

extern const QString kOrgNameMissing; ///< "Поле {Наименование организации} не может быть пустым."

} // namespace norva
