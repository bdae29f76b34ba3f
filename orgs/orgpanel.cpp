/*
 * Builds the organisation requisites form in three groups: names, numbers, address and flags; form
 * codes with an OKATO picker button; and a hidden group of four more codes. setInfo, setCodes and
 * clear copy values in, and requisites copies them all back out, so the hidden codes make the
 * round trip untouched. Input is narrowed while typing by digit-only validators, length limits,
 * the KPP validator and a date field that refuses registration dates before 2000. In Display mode
 * every group is disabled yet kept readable and the OKATO button is hidden. An event filter
 * shields the size list from the wheel and forwards double-clicks on the OKATO line.
 */
#include "orgs/orgpanel.h"
#include "widgets/plaintextfilter.h"

#include "orgs/datefield.h"
#include "widgets/readonlylook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace norva {

namespace {

QLineEdit *lineEdit(const char *name, int maxLength, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // A maximum length of 0 or below leaves the line edit's own limit in place.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

void digitsOnly(QLineEdit *e, int maxDigits)
{
    // maxDigits 6 gives "\d{0,6}", which also accepts an empty line. A value of 0 allows any
    // number of digits and leaves the length to the line edit.
    const QString pattern = maxDigits > 0 ? QStringLiteral("\\d{0,%1}").arg(maxDigits) : QStringLiteral("\\d*");
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
}

/// Nine characters of a KPP as typed: digits, and in the fifth and sixth
/// places also Latin letters, which are taken as capitals.
class KppValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Each branch accepts a prefix of a valid KPP: up to four digits, then one or two digits
        // or capitals, then up to three more digits. So "1234" and "1234A" are Intermediate,
        // "1234AB567" is Acceptable, and "123A" is Invalid because a letter may not come before
        // the fifth place.
        static const QRegularExpression partial(QStringLiteral("^(?:\\d{0,4}|\\d{4}[0-9A-Z]{1,2}|\\d{4}[0-9A-Z]{2}\\d{1,3})$"));
        // Upper-casing the input in place makes a typed Latin "a" appear as "A". Other letters
        // become capitals too but fail the pattern.
        input = input.toUpper();
        if (!partial.match(input).hasMatch())
            return Invalid;
        return input.size() == 9 ? Acceptable : Intermediate;
    }
};

int addRow(QGridLayout *grid, const QString &label, QWidget *field)
{
    // The new row goes below the layout's current rows. Rows therefore appear in call order and
    // after anything placed by hand, such as the director hint.
    const int row = grid->rowCount();
    auto *l = new QLabel(label, grid->parentWidget());
    // The buddy lets the label's mnemonic move focus to the field.
    l->setBuddy(field);
    grid->addWidget(l, row, 0);
    grid->addWidget(field, row, 1);
    // The row is returned so a caller can put an extra widget under it.
    return row;
}

} // namespace

OrgPanel::OrgPanel(Mode mode, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OrgPanel"));

    infoGroup = new QGroupBox(QStringLiteral("Информация по организации"), this);
    OrgNameEdit = lineEdit("OrgNameEdit", 150, infoGroup);
    OrgSNameEdit = lineEdit("OrgSNameEdit", 150, infoGroup);
    // Twelve is the longer of the two valid INN lengths; the line itself does not enforce ten or
    // twelve.
    OrgInnEdit = lineEdit("OrgInnEdit", 12, infoGroup);
    digitsOnly(OrgInnEdit, 12);
    OrgKppEdit = lineEdit("OrgKppEdit", 9, infoGroup);
    OrgKppEdit->setValidator(new KppValidator(OrgKppEdit));
    OrgIndexEdit = lineEdit("OrgIndexEdit", 6, infoGroup);
    digitsOnly(OrgIndexEdit, 6);
    OrgAdrEdit = lineEdit("OrgAdrEdit", 255, infoGroup);
    OrgStreetEdit = lineEdit("OrgStreetEdit", 128, infoGroup);
    OrgTelEdit = lineEdit("OrgTelEdit", 0, infoGroup);
    OrgDirEdit = lineEdit("OrgDirEdit", 0, infoGroup);
    OrgSizeEdit = new QComboBox(infoGroup);
    OrgSizeEdit->setObjectName(QStringLiteral("OrgSizeEdit"));
    OrgSizeEdit->addItems(orgSizeCategories());
    // The wheel never changes the category: it is easy to turn by accident.
    OrgSizeEdit->setFocusPolicy(Qt::StrongFocus);
    OrgSizeEdit->installEventFilter(this);
    sRegDate = new DateField(infoGroup);
    sRegDate->setObjectName(QStringLiteral("sRegDate"));
    // Only typed or picked dates are held to this minimum; an earlier stored date is still shown.
    sRegDate->setMinimumDate(QDate(2000, 1, 1));
    sCBSepDiv = new QCheckBox(QStringLiteral("Обособленное подразделение"), infoGroup);
    sCBSepDiv->setObjectName(QStringLiteral("sCBSepDiv"));
    sCBIndivid = new QCheckBox(QStringLiteral("Иностранное физ. лицо"), infoGroup);
    sCBIndivid->setObjectName(QStringLiteral("sCBIndivid"));

    auto *info = new QGridLayout(infoGroup);
    addRow(info, QStringLiteral("Наименование организации:"), OrgNameEdit);
    addRow(info, QStringLiteral("Кратное наименование:"), OrgSNameEdit);
    addRow(info, QStringLiteral("ИНН организации:"), OrgInnEdit);
    addRow(info, QStringLiteral("КПП организации:"), OrgKppEdit);
    addRow(info, QStringLiteral("Индекс:"), OrgIndexEdit);
    addRow(info, QStringLiteral("Адрес (район/насел. пункт):"), OrgAdrEdit);
    addRow(info, QStringLiteral("Улица, № дома, корпус:"), OrgStreetEdit);
    addRow(info, QStringLiteral("Телефон:"), OrgTelEdit);
    const int dirRow = addRow(info, QStringLiteral("Руководитель организации:"), OrgDirEdit);
    auto *hint = new QLabel(QStringLiteral("(Фамилия, Имя, Отчество)"), infoGroup);
    info->addWidget(hint, dirRow + 1, 1);
    addRow(info, QStringLiteral("Размер и численность"), OrgSizeEdit);
    addRow(info, QStringLiteral("Дата регистрации:"), sRegDate);
    auto *flags = new QHBoxLayout;
    flags->addWidget(sCBSepDiv);
    flags->addWidget(sCBIndivid);
    flags->addStretch(1);
    // The flags share one row in the field column, after every labelled row.
    info->addLayout(flags, info->rowCount(), 1);
    info->setColumnStretch(1, 1);

    codesGroup = new QGroupBox(QStringLiteral("Коды формы"), this);
    EditOKPO = lineEdit("EditOKPO", 50, codesGroup);
    digitsOnly(EditOKPO, 0);
    EditOKVED = lineEdit("EditOKVED", 50, codesGroup);
    EditOKATO = lineEdit("EditOKATO", 50, codesGroup);
    // OKATO is not typed but set from outside, through the picker that the button opens; a
    // double-click on the line presses that button.
    EditOKATO->setReadOnly(true);
    EditOKATO->installEventFilter(this);
    EditOKATOButton = new QToolButton(codesGroup);
    EditOKATOButton->setObjectName(QStringLiteral("EditOKATOButton"));
    EditOKATOButton->setText(QStringLiteral("…"));
    EditOKATOButton->setToolTip(QStringLiteral("Выбрать из классификатора ОКАТО"));
    auto *okato = new QWidget(codesGroup);
    auto *okatoRow = new QHBoxLayout(okato);
    okatoRow->setContentsMargins(0, 0, 0, 0);
    okatoRow->setSpacing(2);
    okatoRow->addWidget(EditOKATO, 1);
    okatoRow->addWidget(EditOKATOButton);
    auto *codes = new QGridLayout(codesGroup);
    addRow(codes, QStringLiteral("Код организации по ОКПО:"), EditOKPO);
    addRow(codes, QStringLiteral("Код вида деятельности по ОКВЭД:"), EditOKVED);
    addRow(codes, QStringLiteral("Код территории по ОКАТО:"), okato);
    codes->setColumnStretch(1, 1);

    // Codes that are loaded and written back unchanged but never shown.
    hiddenCodesGroup = new QGroupBox(this);
    EditOKONH = lineEdit("EditOKONH", 50, hiddenCodesGroup);
    EditOKOGU = lineEdit("EditOKOGU", 50, hiddenCodesGroup);
    EditOKFS = lineEdit("EditOKFS", 50, hiddenCodesGroup);
    EditOKOPF = lineEdit("EditOKOPF", 50, hiddenCodesGroup);
    auto *hidden = new QGridLayout(hiddenCodesGroup);
    addRow(hidden, QStringLiteral("Код отрасли по ОКОНХ:"), EditOKONH);
    addRow(hidden, QStringLiteral("Код министерства, органа управления по ОКОГУ:"), EditOKOGU);
    addRow(hidden, QStringLiteral("Код формы собственности по ОКФС:"), EditOKFS);
    addRow(hidden, QStringLiteral("Код организационно-правовой формы по ОКОПФ:"), EditOKOPF);
    hiddenCodesGroup->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(infoGroup);
    layout->addWidget(codesGroup);
    layout->addWidget(hiddenCodesGroup);
    layout->addStretch(1);

    if (mode == Mode::Display) {
        for (QGroupBox *g : {infoGroup, codesGroup, hiddenCodesGroup}) {
            // Contrast is kept before disabling, so the disabled panel still reads like ordinary
            // text.
            keepContrastWhenDisabled(g);
            g->setEnabled(false);
        }
        // Kept readable, the picker and calendar buttons would look usable: there are none to press here.
        EditOKATOButton->hide();
        sRegDate->setReadOnly(true);
        setMaximumWidth(900);
    }
    // clear() sets the starting state, with no size category chosen.
    clear();
    refuseControlCharactersBelow(this);
    showTextsFromTheStart(this);
}

bool OrgPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == OrgSizeEdit && event->type() == QEvent::Wheel)
        return true;
    // The double-click is forwarded only while the button is enabled. In Display mode the disabled
    // group disables the button too, so nothing happens.
    if (watched == EditOKATO && event->type() == QEvent::MouseButtonDblClick && EditOKATOButton->isEnabled()) {
        EditOKATOButton->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void OrgPanel::setInfo(const OrgRequisites &r)
{
    OrgNameEdit->setText(r.name);
    OrgSNameEdit->setText(r.sname);
    OrgInnEdit->setText(r.inn);
    OrgKppEdit->setText(r.kpp);
    OrgIndexEdit->setText(r.index);
    OrgAdrEdit->setText(r.address);
    OrgStreetEdit->setText(r.street);
    OrgTelEdit->setText(r.phone);
    OrgDirEdit->setText(r.director);
    // A scale outside the list, such as -1 or one past the last item, selects nothing instead of a
    // wrong category.
    OrgSizeEdit->setCurrentIndex(r.scale >= 0 && r.scale < OrgSizeEdit->count() ? r.scale : -1);
    sRegDate->setDate(r.regDate);
    sCBIndivid->setChecked(r.individ);
    sCBSepDiv->setChecked(r.sepDiv);
}

void OrgPanel::setCodes(const OrgRequisites &r)
{
    EditOKPO->setText(r.okpo);
    EditOKVED->setText(r.okved);
    EditOKONH->setText(r.okonh);
    EditOKATO->setText(r.okato);
    EditOKOGU->setText(r.okogu);
    EditOKOPF->setText(r.okopf);
    EditOKFS->setText(r.okfs);
}

void OrgPanel::clear()
{
    for (QLineEdit *e : {OrgNameEdit, OrgSNameEdit, OrgInnEdit, OrgKppEdit, OrgIndexEdit, OrgAdrEdit,
                         OrgStreetEdit, OrgTelEdit, OrgDirEdit, EditOKPO, EditOKVED, EditOKATO,
                         EditOKONH, EditOKOGU, EditOKFS, EditOKOPF})
        e->clear();
    OrgSizeEdit->setCurrentIndex(-1);
    sRegDate->setDate(QDate());
    sCBSepDiv->setChecked(false);
    sCBIndivid->setChecked(false);
}

OrgRequisites OrgPanel::requisites() const
{
    OrgRequisites r;
    r.name = OrgNameEdit->text();
    r.sname = OrgSNameEdit->text();
    r.inn = OrgInnEdit->text();
    r.kpp = OrgKppEdit->text();
    r.index = OrgIndexEdit->text();
    r.address = OrgAdrEdit->text();
    r.street = OrgStreetEdit->text();
    r.director = OrgDirEdit->text();
    r.phone = OrgTelEdit->text();
    // A list with no category (index -1) reads back as 0, the first category, so a cleared panel
    // yields scale 0.
    r.scale = qMax(0, OrgSizeEdit->currentIndex());
    // The date is null when the date field is empty or its text is refused.
    r.regDate = sRegDate->date();
    r.individ = sCBIndivid->isChecked();
    r.sepDiv = sCBSepDiv->isChecked();
    r.okpo = EditOKPO->text();
    r.okved = EditOKVED->text();
    r.okonh = EditOKONH->text();
    r.okato = EditOKATO->text();
    r.okogu = EditOKOGU->text();
    r.okopf = EditOKOPF->text();
    r.okfs = EditOKFS->text();
    return r;
}

} // namespace norva
