#pragma once

#include "widgets/classifierpicker.h"

class QComboBox;
class QLineEdit;
class QTimer;

namespace norva {

class TDM;

/// "Выбор ОКАТО": finds a territory in the OKATO classifier of the service
/// database, step by step (region, kind of subdivision, district) and by the
/// search fields, all of which narrow the list together, and writes the
/// chosen code into its target field. Created for one use; reads only.
class TFormOKATOPick : public ClassifierPicker
{
    Q_OBJECT
public:
    explicit TFormOKATOPick(TDM &dm, QWidget *parent = nullptr);

    /// Opens a picker over \a owner for \a target, modally, and discards it.
    static void pick(TDM &dm, QLineEdit *target, QWidget *owner);

    /// Fills the region list and shows the whole classifier; runs on showing.
    void FormShow();
    /// A region chosen: its kinds of subdivision are listed, or, when its
    /// classifier holds none, its towns and districts in "Районы".
    void cb_RegionChange();
    /// A kind chosen: its districts are listed.
    void cb_TypeChange();
    void cb_AreaChange();
    /// Any search field changed: the grid shows what every list and field asks for.
    void searchChanged();
    /// True once the classifier's names are read into memory (a batch at a
    /// time while the picker is idle, from its showing on): from then on a
    /// name or locality search no longer reads the whole table.
    bool namesInMemory() const { return m_catalog.okatoListComplete(); }
    /// Rows read into memory in one idle moment.
    static constexpr int kNamesBatch = 2048;

    QComboBox *cb_Region = nullptr;
    QComboBox *cb_Type = nullptr;
    QComboBox *cb_Area = nullptr;
    QLineEdit *EditCode = nullptr;
    QLineEdit *EditName = nullptr;
    QLineEdit *EditPlace = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    /// Lists under the chosen region what "Районы" offers.
    void fillAreasOfRegion();
    /// The code prefix the deepest chosen list entry stands for; empty when none.
    QString chosenPrefix() const;
    void showFiltered();
    /// Reads the next batch of names into memory; stops when all are read or
    /// the engine fails (the searches keep asking the engine then).
    void loadNames();
    /// Fills \a list with an empty entry and \a entries (code and level as the
    /// items' data); leaves it empty when there are no entries.
    void fillList(QComboBox *list, const std::vector<CatalogRepository::OkatoListEntry> &entries);

    QTimer *m_namesLoader = nullptr;
};

} // namespace norva
