#include "orgs/tformorgyear.h"

#include "common/messages.h"
#include "orgs/tformokatopick.h"
#include "report/tformchooserpn.h"
#include "store/tdm.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace norva {

namespace {

const QString kFillCaption = QStringLiteral("Заполнить \r\nпо данным организации");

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
    l->setContentsMargins(0, 0, 0, 0);
    auto *e = new QLineEdit(row);
    e->setObjectName(name);
    e->setReadOnly(true);
    auto *b = new QToolButton(row);
    b->setObjectName(buttonName);
    b->setText(QStringLiteral("…"));
    l->addWidget(e, 1);
    l->addWidget(b);
    form->addRow(label, row);
    *button = b;
    return e;
}

void digitsOnly(QLineEdit *e, const QString &pattern)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
}

/// Texts are written as texts: an empty field is '' in the row, never NULL.
QVariant textValue(const QLineEdit *e)
{
    const QString t = e->text();
    return t.isNull() ? QVariant(QString(0, QChar())) : QVariant(t);
}

} // namespace

TFormOrgYear::TFormOrgYear(TDM &dm, int orgId, int yearId, const SupervisoryOfficeDirectory &offices,
                           QWidget *parent)
    : QDialog(parent), m_dm(dm), m_db(dm.ConnectionData), m_orgId(orgId), m_yearId(yearId), m_offices(offices)
{
    setWindowTitle(QStringLiteral("Данные организации за отчетный период"));
    setModal(true);

    auto *groupInfo = new QGroupBox(QStringLiteral("Информация по организации"), this);
    auto *info = new QFormLayout(groupInfo);
    OrgYearNameEdit = addField(info, QStringLiteral("Наименование организации:"), QStringLiteral("OrgYearNameEdit"));
    OrgYearSNameEdit = addField(info, QStringLiteral("Кратное наименование:"), QStringLiteral("OrgYearSNameEdit"));
    OrgYearInnEdit = addField(info, QStringLiteral("ИНН организации:"), QStringLiteral("OrgYearInnEdit"));
    OrgYearKppEdit = addField(info, QStringLiteral("КПП организации:"), QStringLiteral("OrgYearKppEdit"));
    for (QLineEdit *e : {OrgYearNameEdit, OrgYearSNameEdit, OrgYearInnEdit, OrgYearKppEdit})
        e->setReadOnly(true);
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
    EditYearOKATO->installEventFilter(this);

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
    sYearDocDate = new QDateEdit(groupOfficial);
    sYearDocDate->setObjectName(QStringLiteral("sYearDocDate"));
    sYearDocDate->setCalendarPopup(true);
    sYearDocDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    sYearDocDate->setMinimumDate(QDate(2000, 1, 1));
    sYearDocDate->setStyleSheet(QStringLiteral("QDateEdit[unset=\"true\"] { color: gray; }"));
    official->addRow(QStringLiteral("Дата заполнения:"), sYearDocDate);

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
    top->addWidget(groupHidden);
    top->addLayout(buttons);
    resize(640, sizeHint().height());

    connect(sYearDocDate, &QDateEdit::dateChanged, this, [this] {
        if (!m_settingDate) {
            m_dateChosen = true;
            showDateState();
        }
    });
    connect(sYearDocDate->calendarWidget(), &QCalendarWidget::clicked, this, [this] {
        m_dateChosen = true;
        showDateState();
    });
    connect(sB_fillYearFromOrg, &QPushButton::clicked, this, &TFormOrgYear::sB_fillYearFromOrgClick);
    connect(sb_apply, &QPushButton::clicked, this, &TFormOrgYear::sb_applyClick);
    connect(sb_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sB_chooseRpn, &QToolButton::clicked, this, &TFormOrgYear::sB_chooseRpnClick);
    connect(sB_chooseOKATO, &QToolButton::clicked, this, &TFormOrgYear::sB_chooseOKATOClick);
    setDocumentDate(QDate());
}

void TFormOrgYear::setDocumentDate(const QDate &date)
{
    m_settingDate = true;
    m_dateChosen = date.isValid() && date >= sYearDocDate->minimumDate();
    sYearDocDate->setDate(m_dateChosen ? date : QDate::currentDate());
    m_settingDate = false;
    showDateState();
}

void TFormOrgYear::showDateState()
{
    sYearDocDate->setProperty("unset", !m_dateChosen);
    sYearDocDate->setToolTip(m_dateChosen ? QString() : QStringLiteral("Дата не выбрана"));
    sYearDocDate->style()->unpolish(sYearDocDate);
    sYearDocDate->style()->polish(sYearDocDate);
}

void TFormOrgYear::load()
{
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM Organizations WHERE \"_ID_ORG\"=?"), {m_orgId});
        if (q.next()) {
            OrgYearNameEdit->setText(textOf(q.value(QStringLiteral("NAME"))));
            OrgYearSNameEdit->setText(textOf(q.value(QStringLiteral("SNAME"))));
            OrgYearInnEdit->setText(textOf(q.value(QStringLiteral("INN"))));
            OrgYearKppEdit->setText(textOf(q.value(QStringLiteral("KPP"))));
        }
    }
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM Years WHERE \"_ID_YEAR\"=?"), {m_yearId});
    if (!q.next())
        return;
    const QSqlRecord r = q.record();
    auto text = [&r](const char *column) { return textOf(r.value(QLatin1String(column))); };
    OrgYearIndexEdit->setText(text("ADDJ_INDEX"));
    OrgYearAdrEdit->setText(text("ADDRESS"));
    OrgYearStreetEdit->setText(text("ADDJ_STREET"));
    OrgYearTelEdit->setText(text("PHONENUMBER"));
    OrgYearDirEdit->setText(text("DIRECTOR"));
    OrgYearDocIdEdit->setText(text("EDOC_ID"));
    OrgYearRpnEdit->setText(text("ROSPRIR"));
    EditYearOKPO->setText(text("OKPO"));
    EditYearOKVED->setText(text("OKVED"));
    EditYearOKATO->setText(text("OKATO"));
    EditYearOKONH->setText(text("OKONH"));
    EditYearOKOGU->setText(text("OKOGU"));
    EditYearOKOPF->setText(text("OKOPF"));
    EditYearOKFS->setText(text("OKFS"));
    EditYearCompilPost->setText(text("COMPILEDFORMPOST"));
    EditYearCompilName->setText(text("COMPILEDFORMNAME"));
    EditYearCompilPhone->setText(text("COMPILERPHONE"));
    setDocumentDate(r.value(QStringLiteral("DOCUMENTDATE")).toDate());
}

void TFormOrgYear::sB_fillYearFromOrgClick()
{
    if (!confirm(QStringLiteral("При заполнении данных на основе инфомации по организации произойдет замена уже "
                                "заполненных полей. Продолжить?"),
                 this))
        return;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM Organizations WHERE \"_ID_ORG\"=?"), {m_orgId});
    if (!q.next())
        return;
    auto text = [&q](const char *column) { return textOf(q.value(QLatin1String(column))); };
    OrgYearIndexEdit->setText(text("ADDJ_INDEX"));
    OrgYearAdrEdit->setText(text("ADDRESS"));
    OrgYearStreetEdit->setText(text("ADDJ_STREET"));
    OrgYearTelEdit->setText(text("PHONENUMBER"));
    OrgYearDirEdit->setText(text("DIRECTOR"));
    EditYearOKPO->setText(text("OKPO"));
    EditYearOKVED->setText(text("OKVED"));
    EditYearOKONH->setText(text("OKONH"));
    EditYearOKATO->setText(text("OKATO"));
    EditYearOKOGU->setText(text("OKOGU"));
    EditYearOKFS->setText(text("OKFS"));
    EditYearOKOPF->setText(text("OKOPF"));
}

QStringList TFormOrgYear::findings() const
{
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
    if (!m_dateChosen)
        f << missing(QStringLiteral("Дата заполнения"));
    return f;
}

void TFormOrgYear::sb_applyClick()
{
    const QStringList f = findings();
    if (!f.isEmpty()) {
        QString text = QStringLiteral("Обнаружены следующие ошибки:\n");
        for (const QString &line : f)
            text += line + QLatin1Char('\n');
        text += QStringLiteral("\nСохранить изменения?");
        if (!askYesNo(text, this))
            return;
    }
    write();
    accept();
}

void TFormOrgYear::write()
{
    QVariant index(QMetaType::fromType<qlonglong>());
    const QString indexText = OrgYearIndexEdit->text().trimmed();
    if (!indexText.isEmpty()) {
        bool ok = false;
        const qlonglong v = indexText.toLongLong(&ok);
        index = ok ? v : 0;
    }
    QString sql = QStringLiteral(
        "UPDATE Years set  address = ?, addj_index = ?, addj_street = ?, phonenumber = ?, director = ?"
        ", edoc_id = ?, rosprir = ?, okpo = ?, okved = ?, okonh = ?, okato = ?, okogu = ?, okopf = ?, okfs = ?"
        ", CompiledFormPost = ?, CompiledFormName = ?, CompilerPhone = ?");
    QVariantList params{textValue(OrgYearAdrEdit), index, textValue(OrgYearStreetEdit), textValue(OrgYearTelEdit),
                        textValue(OrgYearDirEdit), textValue(OrgYearDocIdEdit), textValue(OrgYearRpnEdit),
                        textValue(EditYearOKPO), textValue(EditYearOKVED), textValue(EditYearOKONH),
                        textValue(EditYearOKATO), textValue(EditYearOKOGU), textValue(EditYearOKOPF),
                        textValue(EditYearOKFS), textValue(EditYearCompilPost), textValue(EditYearCompilName),
                        textValue(EditYearCompilPhone)};
    if (m_dateChosen) {
        sql += QStringLiteral(", DocumentDate= ?");
        params << sYearDocDate->date();
    }
    sql += QStringLiteral(" where \"_ID_YEAR\" = ?");
    params << m_yearId;
    m_db.exec(sql, params);
}

void TFormOrgYear::sB_chooseRpnClick()
{
    TFormChooseRpn picker(m_offices, this);
    if (picker.chooseOffice(OrgYearRpnEdit->text()))
        OrgYearRpnEdit->setText(picker.selectedShortName());
}

void TFormOrgYear::sB_chooseOKATOClick()
{
    TFormOKATOPick::pick(m_dm, EditYearOKATO, this);
}

bool TFormOrgYear::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditYearOKATO && event->type() == QEvent::MouseButtonDblClick) {
        sB_chooseOKATOClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace norva
