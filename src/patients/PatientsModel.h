#pragma once

#include "patients/OverviewTable.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <vector>

// One row per diary of the folder, its cells from the overview table. A row
// that could not be read shows its reason where the Paziente stands; the
// window spans it over the figures.
class PatientsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<Patients::Figures> rows);
    void setRow(int row, const Patients::Figures &figures);
    const std::vector<Patients::Figures> &rows() const { return rows_; }
    const Patients::Figures &row(int r) const { return rows_[std::size_t(r)]; }
    int rowOf(const QString &name) const;

    void setContext(const Overview::Context &c);
    const Overview::Context &context() const { return context_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    std::vector<Patients::Figures> rows_;
    Overview::Context context_;
};

// The rows the filter lets through, in the order chosen; empty cells sort
// last whichever the direction.
class PatientsFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setFilterText(const QString &text);
    void setOnlyNotSeen(bool only);
    const PatientsModel *patients() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QString text_;
    bool onlyNotSeen_ = false;
};
