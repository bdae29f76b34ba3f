#pragma once

#include "widgets/classifierpicker.h"

class QComboBox;
class QLineEdit;

namespace norva {

class TDM;

/// "Выбор ОКАТО": finds a territory in the OKATO classifier of the service
/// database, step by step (region, kind of subdivision, district) or by a
/// search field, and writes the chosen code into its target field.
/// Created for one use; reads only.
class TFormOKATOPick : public ClassifierPicker
{
    Q_OBJECT
public:
    explicit TFormOKATOPick(TDM &dm, QWidget *parent = nullptr);

    /// Opens a picker over \a owner for \a target, modally, and discards it.
    static void pick(TDM &dm, QLineEdit *target, QWidget *owner);

    /// Fills the region list and shows the whole classifier; runs on showing.
    void FormShow();
    void cb_RegionChange();
    void cb_TypeChange();
    void cb_AreaChange();
    void EditCodeChange();
    void EditNameChange();
    void EditPlaceChange();
    QComboBox *cb_Region = nullptr;
    QComboBox *cb_Type = nullptr;
    QComboBox *cb_Area = nullptr;
    QLineEdit *EditCode = nullptr;
    QLineEdit *EditName = nullptr;
    QLineEdit *EditPlace = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showRegion();
    void showKind();
    void showByPrefix(const QString &prefix);
    /// Leading \a length characters of the code of the first entry named \a name.
    QString prefixOf(const QString &name, int length);
    /// Fills \a list with an empty entry and \a entries.
    void fillList(QComboBox *list, const QStringList &entries);
    void search(CatalogRepository::OkatoColumn column, const QString &text);
};

} // namespace norva
