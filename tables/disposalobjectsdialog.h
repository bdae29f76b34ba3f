#pragma once

#include <QDialog>

class QPushButton;
class QTableView;

namespace norva {

class DisposalObjectsModel;
class TDM;

/// "Объекты размещения отходов": the disposal objects of the current year
/// and quarter with their names and flags, edited in place; adding,
/// deleting (rows on a deleted object are left without one) and copying the
/// objects to the next quarter.
class DisposalObjectsDialog : public QDialog
{
    Q_OBJECT
public:
    /// Throws DbError when the objects cannot be read.
    DisposalObjectsDialog(TDM &dm, int yearId, int quarter, QWidget *parent = nullptr);

    DisposalObjectsModel &model() const { return *m_model; }
    QTableView *grid() const { return m_grid; }
    QPushButton *copyButton() const { return m_copy; }

public slots:
    /// Adds an object and opens its name for typing.
    void addObject();
    /// Deletes the current object after a question that says how many rows use it.
    void deleteCurrentObject();
    /// Copies the objects to the next quarter and says how many were copied.
    void copyToNextQuarter();

private:
    DisposalObjectsModel *m_model;
    QTableView *m_grid;
    QPushButton *m_copy;
};

} // namespace norva
