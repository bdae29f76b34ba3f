#pragma once

#include "orgs/tableloaders.h"

#include <QObject>

namespace norva {

class AnnualTable;
class QuarterlyTable;

/// The annual and the quarterly table as the year commands see them.
class WasteTables : public QObject, public TableLoaders
{
    Q_OBJECT
public:
    WasteTables(AnnualTable *annual, QuarterlyTable *quarterly, QObject *parent = nullptr);

    AnnualTable *annual() const { return m_annual; }
    QuarterlyTable *quarterly() const { return m_quarterly; }

    // TableLoaders
    void loadTable2TP() override;
    void loadTable2TPQ() override;
    void closeTables() override;

private:
    AnnualTable *m_annual;
    QuarterlyTable *m_quarterly;
};

} // namespace norva
