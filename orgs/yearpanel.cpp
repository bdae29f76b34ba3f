/*
 * Shows one reporting year's requisites, read-only, beside the years list. Four groups of line
 * edits hold the organisation header, the form codes, the responsible official, and a hidden group
 * of further codes. The controller writes plain text into the fields and empties them with
 * clearYearFields(), which leaves the four organisation header fields as they are. The filling
 * date here is a text field holding an already formatted date.
 */
#include "orgs/yearpanel.h"

#include "widgets/readonlylook.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace norva {

namespace {
// Unlike the editing dialog's helper, every field here is read-only and has no length limit.
QLineEdit *addField(QFormLayout *form, const QString &label, const QString &name)
{
    auto *e = new QLineEdit(form->parentWidget());
    e->setObjectName(name);
    e->setReadOnly(true);
    form->addRow(label, e);
    return e;
}
} // namespace

YearPanel::YearPanel(QWidget *parent) : QWidget(parent)
{
    groupInfo = new QGroupBox(QStringLiteral("Информация по организации"), this);
    auto *info = new QFormLayout(groupInfo);
    OrgYearNameEdit = addField(info, QStringLiteral("Наименование организации:"), QStringLiteral("OrgYearNameEdit"));
    OrgYearSNameEdit = addField(info, QStringLiteral("Краткое наименование:"), QStringLiteral("OrgYearSNameEdit"));
    OrgYearInnEdit = addField(info, QStringLiteral("ИНН организации:"), QStringLiteral("OrgYearInnEdit"));
    OrgYearKppEdit = addField(info, QStringLiteral("КПП организации:"), QStringLiteral("OrgYearKppEdit"));
    OrgYearIndexEdit = addField(info, QStringLiteral("Индекс:"), QStringLiteral("OrgYearIndexEdit"));
    OrgYearAdrEdit = addField(info, QStringLiteral("Адрес (район/насел. пункт):"), QStringLiteral("OrgYearAdrEdit"));
    OrgYearStreetEdit = addField(info, QStringLiteral("Улица, № дома, корпус:"), QStringLiteral("OrgYearStreetEdit"));
    OrgYearTelEdit = addField(info, QStringLiteral("Телефон:"), QStringLiteral("OrgYearTelEdit"));
    OrgYearDirEdit = addField(info, QStringLiteral("Руководитель организации:"), QStringLiteral("OrgYearDirEdit"));
    info->addRow(QString(), new QLabel(QStringLiteral("(Фамилия, Имя, Отчество)"), groupInfo));
    OrgYearDocIdEdit = addField(info, QStringLiteral("Электронный ид. отчета:"), QStringLiteral("OrgYearDocIdEdit"));
    OrgYearRpnEdit = addField(info, QStringLiteral("Орган РПН:"), QStringLiteral("OrgYearRpnEdit"));

    groupCodes = new QGroupBox(QStringLiteral("Коды формы"), this);
    auto *codes = new QFormLayout(groupCodes);
    EditYearOKPO = addField(codes, QStringLiteral("Код организации по ОКПО:"), QStringLiteral("EditYearOKPO"));
    EditYearOKVED = addField(codes, QStringLiteral("Код вида деятельности по ОКВЭД:"), QStringLiteral("EditYearOKVED"));
    EditYearOKATO = addField(codes, QStringLiteral("Код территории по ОКАТО:"), QStringLiteral("EditYearOKATO"));

    groupHidden = new QGroupBox(this);
    auto *hidden = new QFormLayout(groupHidden);
    EditYearOKONH = addField(hidden, QStringLiteral("Код отрасли по ОКОНХ:"), QStringLiteral("EditYearOKONH"));
    EditYearOKOGU = addField(hidden, QStringLiteral("Код министерства, органа управления по ОКОГУ:"),
                             QStringLiteral("EditYearOKOGU"));
    EditYearOKFS = addField(hidden, QStringLiteral("Код формы собственности по ОКФС:"), QStringLiteral("EditYearOKFS"));
    EditYearOKOPF = addField(hidden, QStringLiteral("Код организационно-правовой формы по ОКОПФ:"),
                             QStringLiteral("EditYearOKOPF"));
    // The hidden fields still exist and can be filled; the group just takes no space.
    groupHidden->hide();

    groupOfficial = new QGroupBox(QStringLiteral("Должностное лицо"), this);
    auto *official = new QFormLayout(groupOfficial);
    EditCompilPost = addField(official, QStringLiteral("Должность:"), QStringLiteral("EditCompilPost"));
    EditCompilName = addField(official, QStringLiteral("ФИО:"), QStringLiteral("EditCompilName"));
    EditCompilPhone = addField(official, QStringLiteral("Номер телефона:"), QStringLiteral("EditCompilPhone"));
    sYearDocDate = addField(official, QStringLiteral("Дата заполнения:"), QStringLiteral("sYearDocDate"));

    auto *top = new QVBoxLayout(this);
    // Zero margins let the panel sit flush inside the page layout.
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(groupInfo);
    top->addWidget(groupCodes);
    top->addWidget(groupOfficial);
    top->addWidget(groupHidden);
    // The stretch keeps the groups at the top when the page is taller than they are.
    top->addStretch(1);

    // The panel only displays the year.
    for (QGroupBox *g : {groupInfo, groupCodes, groupOfficial, groupHidden}) {
        // Disabling a group disables each child in it, so no field takes focus or input.
        g->setEnabled(false);
        keepContrastWhenDisabled(g);
    }
    showTextsFromTheStart(this);
}

void YearPanel::clearYearFields()
{
    // Covers the 18 year fields, the date included. A new year field must be listed here too, or
    // it would keep a deleted year's value.
    for (QLineEdit *e : {OrgYearIndexEdit, OrgYearAdrEdit, OrgYearStreetEdit, OrgYearTelEdit, OrgYearDirEdit,
                         OrgYearDocIdEdit, OrgYearRpnEdit, EditYearOKPO, EditYearOKVED, EditYearOKATO, EditYearOKONH,
                         EditYearOKOGU, EditYearOKOPF, EditYearOKFS, EditCompilPost, EditCompilName, EditCompilPhone,
                         sYearDocDate})
        e->clear();
}

} // namespace norva
