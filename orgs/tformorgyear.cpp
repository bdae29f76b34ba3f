/*
 * Edits one reporting year's requisites of an organisation. load() fills the read-only header from
 * the organisation row and the other fields from the year row, and keeps the year row in m_read.
 * apply() checks the filling date, lists empty fields for the user to accept, then writes
 * requisites() together with m_read through YearRepository. fillFromOrg() overwrites the address,
 * head and code fields from the organisation after confirmation. The office and OKATO fields are
 * read-only and change only through their pickers: the injected OfficePicker, and TFormOKATOPick,
 * which a double-click on the OKATO field also opens.
 */
#include "orgs/tformorgyear.h"
#include "widgets/plaintextfilter.h"
#include "widgets/readonlylook.h"

#include "common/messages.h"
#include "orgs/datefield.h"
#include "orgs/tformokatopick.h"
#include "store/orgrepository.h"
#include "store/tdm.h"
#include "store/yearrepository.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace norva {

namespace {

// The caption is split over two lines with a CR LF pair, which the constructor turns into a single
// line break before use.
const QString kFillCaption = QStringLiteral("Заполнить \r\nпо данным организации");

// The edit belongs to the form's widget. A maxLength of zero or less leaves QLineEdit's default
// limit in place.
QLineEdit *addField(QFormLayout *form, const QString &label, const QString &name, int maxLength = 0)
{
    auto *e = new QLineEdit(form->parentWidget());
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    form->addRow(label, e);
    return e;
}

/// A read-only field with a "…" button beside it.
QLineEdit *addPickField(QFormLayout *form, const QString &label, const QString &name, const QString &buttonName,
                        QToolButton **button)
{
    auto *row = new QWidget(form->parentWidget());
    auto *l = new QHBoxLayout(row);
    // Zero margins keep the edit and button from getting extra padding inside the form row.
    l->setContentsMargins(0, 0, 0, 0);
    auto *e = new QLineEdit(row);
    e->setObjectName(name);
    // The value changes only through the button beside it or through code.
    e->setReadOnly(true);
    auto *b = new QToolButton(row);
    b->setObjectName(buttonName);
    b->setText(QStringLiteral("…"));
    l->addWidget(e, 1);
    l->addWidget(b);
    form->addRow(label, row);
    *button = b;
    // \a button must point to a valid pointer; it receives the "…" button so the caller can
    // connect it.
    return e;
}

// The validator is parented to the edit, which owns it. The whole text must match the pattern:
// with "\\d{0,6}", "12345" is accepted and "12a" is refused as it is typed.
void digitsOnly(QLineEdit *e, const QString &pattern)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
}

} // namespace

TFormOrgYear::TFormOrgYear(TDM &dm, int orgId, int yearId, OfficePicker pickOffice, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_orgId(orgId), m_yearId(yearId), m_pickOffice(std::move(pickOffice))
{
    setWindowTitle(QStringLiteral("Данные организации за отчетный период"));
    setModal(true);

    auto *groupInfo = new QGroupBox(QStringLiteral("Информация по организации"), this);
    auto *info = new QFormLayout(groupInfo);
    OrgYearNameEdit = addField(info, QStringLiteral("Наименование организации:"), QStringLiteral("OrgYearNameEdit"));
    OrgYearSNameEdit = addField(info, QStringLiteral("Кратное наименование:"), QStringLiteral("OrgYearSNameEdit"));
    OrgYearInnEdit = addField(info, QStringLiteral("ИНН организации:"), QStringLiteral("OrgYearInnEdit"));
    OrgYearKppEdit = addField(info, QStringLiteral("КПП организации:"), QStringLiteral("OrgYearKppEdit"));
    // These four fields show organisation data only; requisites() never reads them, so they are
    // never written to the year row.
    for (QLineEdit *e : {OrgYearNameEdit, OrgYearSNameEdit, OrgYearInnEdit, OrgYearKppEdit})
        e->setReadOnly(true);
    // The length limit and the digit validator together allow at most six digits.
    OrgYearIndexEdit = addField(info, QStringLiteral("Индекс:"), QStringLiteral("OrgYearIndexEdit"), 6);
    digitsOnly(OrgYearIndexEdit, QStringLiteral("\\d{0,6}"));
    OrgYearAdrEdit = addField(info, QStringLiteral("Адрес:"), QStringLiteral("OrgYearAdrEdit"), 255);
    OrgYearStreetEdit = addField(info, QStringLiteral("Улица, № дома, корпус:"), QStringLiteral("OrgYearStreetEdit"), 128);
    OrgYearTelEdit = addField(info, QStringLiteral("Телефон:"), QStringLiteral("OrgYearTelEdit"));
    OrgYearDirEdit = addField(info, QStringLiteral("Руководитель организации:"), QStringLiteral("OrgYearDirEdit"));
    info->addRow(QString(), new QLabel(QStringLiteral("(Фамилия, Имя, Отчество)"), groupInfo));
    OrgYearDocIdEdit = addField(info, QStringLiteral("Электронный ид. отчета:"), QStringLiteral("OrgYearDocIdEdit"), 8);
    OrgYearRpnEdit = addPickField(info, QStringLiteral("Орган РПН:"), QStringLiteral("OrgYearRpnEdit"),
                                  QStringLiteral("sB_chooseRpn"), &sB_chooseRpn);

    auto *groupCodes = new QGroupBox(QStringLiteral("Коды формы"), this);
    auto *codes = new QFormLayout(groupCodes);
    EditYearOKPO = addField(codes, QStringLiteral("Код организации по ОКПО:"), QStringLiteral("EditYearOKPO"));
    digitsOnly(EditYearOKPO, QStringLiteral("\\d*"));
    EditYearOKVED = addField(codes, QStringLiteral("Код вида деятельности по ОКВЭД:"), QStringLiteral("EditYearOKVED"));
    EditYearOKATO = addPickField(codes, QStringLiteral("Код территории по ОКАТО:"), QStringLiteral("EditYearOKATO"),
                                 QStringLiteral("sB_chooseOKATO"), &sB_chooseOKATO);
    // Lets eventFilter() turn a double-click on the read-only field into the OKATO picker.
    EditYearOKATO->installEventFilter(this);

    // These codes are loaded, replaced by fillFromOrg() and written back by requisites(), but the
    // group is never shown.
    auto *groupHidden = new QGroupBox(this);
    auto *hidden = new QFormLayout(groupHidden);
    EditYearOKONH = addField(hidden, QStringLiteral("Код отрасли по ОКОНХ:"), QStringLiteral("EditYearOKONH"));
    EditYearOKOGU = addField(hidden, QStringLiteral("Код министерства, органа управления по ОКОГУ:"),
                             QStringLiteral("EditYearOKOGU"));
    EditYearOKFS = addField(hidden, QStringLiteral("Код формы собственности по ОКФС:"), QStringLiteral("EditYearOKFS"));
    EditYearOKOPF = addField(hidden, QStringLiteral("Код организационно-правовой формы по ОКОПФ:"),
                             QStringLiteral("EditYearOKOPF"));
    groupHidden->hide();

    auto *groupOfficial = new QGroupBox(QStringLiteral("Должностное лицо"), this);
    auto *official = new QFormLayout(groupOfficial);
    EditYearCompilPost = addField(official, QStringLiteral("Должность:"), QStringLiteral("EditYearCompilPost"), 255);
    EditYearCompilName = addField(official, QStringLiteral("ФИО:"), QStringLiteral("EditYearCompilName"), 150);
    EditYearCompilPhone = addField(official, QStringLiteral("Номер телефона:"), QStringLiteral("EditYearCompilPhone"), 50);
    sYearDocDate = new DateField(groupOfficial);
    sYearDocDate->setObjectName(QStringLiteral("sYearDocDate"));
    // Dates before 1 January 2000 fall outside the field's range.
    sYearDocDate->setMinimumDate(QDate(2000, 1, 1));
    official->addRow(QStringLiteral("Дата заполнения:"), sYearDocDate);

    // Turns the CR LF pair into a plain line break so the button shows the caption on two lines.
    sB_fillYearFromOrg = new QPushButton(QString(kFillCaption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    sB_fillYearFromOrg->setObjectName(QStringLiteral("sB_fillYearFromOrg"));
    sb_apply = new QPushButton(QStringLiteral("Применить"), this);
    sb_apply->setObjectName(QStringLiteral("sb_apply"));
    sb_apply->setDefault(true);
    sb_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    sb_cancel->setObjectName(QStringLiteral("sb_cancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sB_fillYearFromOrg);
    buttons->addStretch(1);
    buttons->addWidget(sb_apply);
    buttons->addWidget(sb_cancel);
    auto *top = new QVBoxLayout(this);
    top->addWidget(groupInfo);
    top->addWidget(groupCodes);
    top->addWidget(groupOfficial);
    // The hidden group comes last and takes no space while hidden.
    top->addWidget(groupHidden);
    top->addLayout(buttons);
    resize(640, sizeHint().height());

    connect(sB_fillYearFromOrg, &QPushButton::clicked, this, &TFormOrgYear::fillFromOrg);
    connect(sb_apply, &QPushButton::clicked, this, &TFormOrgYear::apply);
    connect(sb_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sB_chooseRpn, &QToolButton::clicked, this, &TFormOrgYear::chooseOffice);
    connect(sB_chooseOKATO, &QToolButton::clicked, this, &TFormOrgYear::chooseOkato);
    // The field starts empty, so isDateChosen() is false until load() finds a stored date.
    setDocumentDate(QDate());
    refuseControlCharactersBelow(this);
    showTextsFromTheStart(this);
}

void TFormOrgYear::setDocumentDate(const QDate &date)
{
    sYearDocDate->setDate(date);
}

bool TFormOrgYear::isDateChosen() const
{
    // A null date, as set for an empty field, is not valid, so this returns false.
    return sYearDocDate->date().isValid();
}

void TFormOrgYear::load()
{
    // If the organisation row is not found, the header keeps whatever it showed before.
    if (const auto org = OrgRepository(m_dm.ConnectionData).requisites(m_orgId)) {
        OrgYearNameEdit->setText(org->name);
        OrgYearSNameEdit->setText(org->sname);
        OrgYearInnEdit->setText(org->inn);
        OrgYearKppEdit->setText(org->kpp);
    }
    const auto year = YearRepository(m_dm.ConnectionData).requisites(m_yearId);
    // m_read is set before the early return, so a missing year row also leaves it empty for the
    // next write.
    m_read = year;
    // Without a year row the editable fields keep their current text.
    if (!year)
        return;
    const YearRequisites &r = *year;
    OrgYearIndexEdit->setText(r.index);
    OrgYearAdrEdit->setText(r.address);
    OrgYearStreetEdit->setText(r.street);
    OrgYearTelEdit->setText(r.phone);
    OrgYearDirEdit->setText(r.director);
    OrgYearDocIdEdit->setText(r.edocId);
    OrgYearRpnEdit->setText(r.office);
    EditYearOKPO->setText(r.okpo);
    EditYearOKVED->setText(r.okved);
    EditYearOKATO->setText(r.okato);
    EditYearOKONH->setText(r.okonh);
    EditYearOKOGU->setText(r.okogu);
    EditYearOKOPF->setText(r.okopf);
    EditYearOKFS->setText(r.okfs);
    EditYearCompilPost->setText(r.compilerPost);
    EditYearCompilName->setText(r.compilerName);
    EditYearCompilPhone->setText(r.compilerPhone);
    // A null stored date empties the field.
    setDocumentDate(r.documentDate);
}

void TFormOrgYear::fillFromOrg()
{
    if (!confirm(QStringLiteral("При заполнении данных на основе инфомации по организации произойдет замена уже "
                                "заполненных полей. Продолжить?"),
                 this))
        return;
    // The row is read only after the user agrees. If it is missing, nothing is replaced. The
    // document ID, office, official's fields and date are never touched here.
    const auto org = OrgRepository(m_dm.ConnectionData).requisites(m_orgId);
    if (!org)
        return;
    OrgYearIndexEdit->setText(org->index);
    OrgYearAdrEdit->setText(org->address);
    OrgYearStreetEdit->setText(org->street);
    OrgYearTelEdit->setText(org->phone);
    OrgYearDirEdit->setText(org->director);
    EditYearOKPO->setText(org->okpo);
    EditYearOKVED->setText(org->okved);
    EditYearOKONH->setText(org->okonh);
    EditYearOKATO->setText(org->okato);
    EditYearOKOGU->setText(org->okogu);
    EditYearOKFS->setText(org->okfs);
    EditYearOKOPF->setText(org->okopf);
}

QStringList TFormOrgYear::findings() const
{
    // Builds one finding per empty field, e.g. "Поле {Индекс}: не заполнено".
    const auto missing = [](const QString &field) { return QStringLiteral("Поле {%1}: не заполнено").arg(field); };
    QStringList f;
    // Only the index and the street are trimmed; blanks pass the other tests.
    if (OrgYearIndexEdit->text().trimmed().isEmpty())
        f << missing(QStringLiteral("Индекс"));
    if (OrgYearAdrEdit->text().isEmpty())
        f << missing(QStringLiteral("Адрес"));
    if (OrgYearStreetEdit->text().trimmed().isEmpty())
        f << missing(QStringLiteral("Улица"));
    if (OrgYearTelEdit->text().isEmpty())
        f << missing(QStringLiteral("Телефон"));
    if (OrgYearDirEdit->text().isEmpty())
        f << missing(QStringLiteral("Руководитель организации"));
    if (EditYearOKPO->text().isEmpty())
        f << missing(QStringLiteral("Код организации по ОКПО"));
    if (EditYearOKVED->text().isEmpty())
        f << missing(QStringLiteral("Код организации по ОКВЕД"));
    if (EditYearOKATO->text().isEmpty())
        f << missing(QStringLiteral("Код организации по ОКАТО"));
    if (EditYearCompilPost->text().isEmpty())
        f << missing(QStringLiteral("Должность"));
    if (EditYearCompilName->text().isEmpty())
        f << missing(QStringLiteral("ФИО"));
    if (EditYearCompilPhone->text().isEmpty())
        f << missing(QStringLiteral("Номер телефона"));
    // An empty date is only a finding; after "yes" the year is saved without one.
    if (!sYearDocDate->date().isValid())
        f << missing(QStringLiteral("Дата заполнения"));
    // The list follows the order of the tests above. For example, with only the index and the
    // phone empty, the index entry comes first.
    return f;
}

void TFormOrgYear::apply()
{
    // The field's own check runs first; a non-empty reason stops before the findings are asked
    // about.
    if (const QString why = sYearDocDate->problem(); !why.isEmpty()) {
        showWarning(QStringLiteral("Поле {Дата заполнения}: %1.").arg(why), this);
        sYearDocDate->setFocus();
        return;
    }
    const QStringList f = findings();
    // Answering no keeps the dialog open with the input.
    if (!f.isEmpty() && !askYesNo(findingsQuestion(f), this))
        return;
    try {
        // The repository receives the edited values and m_read, the row as load() read it.
        YearRepository(m_dm.ConnectionData).updateRequisites(m_yearId, requisites(), m_read);
    } catch (const DbError &e) {
        // Another workstation's change is shown, never overwritten.
        if (e.kind() == DbError::Kind::Conflict)
            load();
        // Rethrown in every failing case; the dialog stays open because accept() is not reached.
        throw;
    }
    accept();
}

// Collects every editable field, including the office and the hidden codes, but none of the four
// header fields.
YearRequisites TFormOrgYear::requisites() const
{
    YearRequisites r;
    r.index = OrgYearIndexEdit->text();
    r.address = OrgYearAdrEdit->text();
    r.street = OrgYearStreetEdit->text();
    r.phone = OrgYearTelEdit->text();
    r.director = OrgYearDirEdit->text();
    r.edocId = OrgYearDocIdEdit->text();
    r.office = OrgYearRpnEdit->text();
    r.okpo = EditYearOKPO->text();
    r.okved = EditYearOKVED->text();
    r.okonh = EditYearOKONH->text();
    r.okato = EditYearOKATO->text();
    r.okogu = EditYearOKOGU->text();
    r.okopf = EditYearOKOPF->text();
    r.okfs = EditYearOKFS->text();
    r.compilerPost = EditYearCompilPost->text();
    r.compilerName = EditYearCompilName->text();
    r.compilerPhone = EditYearCompilPhone->text();
    // May be a null date when the field is empty.
    r.documentDate = sYearDocDate->date();
    return r;
}

void TFormOrgYear::chooseOffice()
{
    // Without a picker the office button does nothing.
    if (!m_pickOffice)
        return;
    // The picker starts at the current text. An empty result, meaning the choice was cancelled,
    // leaves the field unchanged.
    if (const auto name = m_pickOffice(OrgYearRpnEdit->text(), this))
        OrgYearRpnEdit->setText(*name);
}

void TFormOrgYear::chooseOkato()
{
    TFormOKATOPick::pick(m_dm, EditYearOKATO, this);
}

bool TFormOrgYear::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the double-click, so the line edit's own double-click handling does
    // not run.
    if (watched == EditYearOKATO && event->type() == QEvent::MouseButtonDblClick) {
        chooseOkato();
        return true;
    }
    // All other events on all watched objects take the default path.
    return QDialog::eventFilter(watched, event);
}

} // namespace norva
