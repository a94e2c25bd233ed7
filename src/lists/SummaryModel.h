#pragma once

#include "lists/SummaryList.h"

#include <QAbstractListModel>

#include <atomic>
#include <thread>

// The summary entries as a list model: the view asks only for the rows it
// draws, and with uniform item sizes it never measures the others.
class SummaryModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    ~SummaryModel() override;

    // Every item is this wide, wider than the list, so long entries scroll
    // sideways and the columns of all entries line up.
    static constexpr int kItemWidth = 1600;

    int rowCount(const QModelIndex &parent = {}) const override;
    // The view asks for every row's index when it lays the list out: answered
    // without the virtual row and column counts of the general check.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The entries listed so far: all of them once loading() is false.
    const SummaryList &entries() const { return list_; }
    // Lists the diary (see SummaryList::load): a long one lists its first
    // cards here and the rest on a thread of its own, the rows coming in at
    // the end when read, so a window shows its first rows at once.
    void load(const QString &diaryPath);
    bool loading() const { return reader_.joinable(); }
    // Waits for the rest of the diary, for the work that needs every entry.
    void waitLoaded();
    void clear();
    void setItemHeight(int h) { itemHeight_ = h; }

private:
    void takeRest(int reading);
    void adoptRest();
    void stopReading();

    SummaryList list_;
    SummaryList rest_; // the reader's alone until it is joined
    std::thread reader_;
    std::atomic_bool stop_{false};
    int reading_ = 0; // which load the reader works for
    int itemHeight_ = 20;
};
