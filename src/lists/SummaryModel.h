#pragma once

#include "lists/SummaryList.h"

#include <QAbstractListModel>

// The summary entries as a list model: the view asks only for the rows it
// draws, and with uniform item sizes it never measures the others.
class SummaryModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Every item is this wide, wider than the list, so long entries scroll
    // sideways and the columns of all entries line up.
    static constexpr int kItemWidth = 1600;

    int rowCount(const QModelIndex &parent = {}) const override;
    // The view asks for every row's index when it lays the list out: answered
    // without the virtual row and column counts of the general check.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const SummaryList &entries() const { return list_; }
    // Lists the diary; see SummaryList::load.
    bool load(const QString &diaryPath);
    void clear();
    void setItemHeight(int h) { itemHeight_ = h; }

private:
    SummaryList list_;
    int itemHeight_ = 20;
};
