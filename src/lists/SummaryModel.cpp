#include "lists/SummaryModel.h"

#include "storage/DiaryFile.h"

#include <QSize>

#include <system_error>

SummaryModel::~SummaryModel() { stopReading(); }

int SummaryModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : list_.size();
}

QModelIndex SummaryModel::index(int row, int column, const QModelIndex &parent) const {
    if (parent.isValid() || column != 0 || row < 0 || row >= list_.size())
        return {};
    return createIndex(row, 0);
}

QVariant SummaryModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= list_.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return list_.text(index.row());
    case Qt::SizeHintRole:
        return QSize(kItemWidth, itemHeight_);
    default:
        return {};
    }
}

void SummaryModel::load(const QString &diaryPath) {
    stopReading();
    beginResetModel();
    list_.clear();
    constexpr qint64 kFirst = DiaryFile::kCardsBeforePaint;
    const bool whole = DiaryFile::readBeforePaint(diaryPath);
    // A read failure ends the listing; what was read stays listed.
    list_.load(diaryPath, 0, whole ? SummaryList::kToEnd : kFirst);
    endResetModel();
    if (whole)
        return;
    // The reader starts from a copy of the first part, so that taking its
    // list in moves it rather than copying millions of entries.
    rest_ = list_;
    stop_ = false;
    const int reading = ++reading_;
    try {
        reader_ = std::thread([this, diaryPath, reading] {
            rest_.load(diaryPath, kFirst, SummaryList::kToEnd, &stop_);
            // Dropped unread if the model is gone: it joins the thread first.
            QMetaObject::invokeMethod(
                this, [this, reading] { takeRest(reading); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error &) {
        rest_.load(diaryPath, kFirst, SummaryList::kToEnd);
        adoptRest();
    }
}

void SummaryModel::takeRest(int reading) {
    // Taken already by waitLoaded, or a reading called off.
    if (reading != reading_ || !reader_.joinable())
        return;
    reader_.join();
    adoptRest();
}

void SummaryModel::adoptRest() {
    if (rest_.size() > list_.size()) {
        beginInsertRows({}, list_.size(), rest_.size() - 1);
        list_ = std::move(rest_);
        endInsertRows();
    }
    rest_.clear();
}

void SummaryModel::waitLoaded() { takeRest(reading_); }

void SummaryModel::stopReading() {
    if (!reader_.joinable())
        return;
    stop_ = true;
    reader_.join();
    rest_.clear();
}

void SummaryModel::clear() {
    stopReading();
    beginResetModel();
    list_.clear();
    endResetModel();
}
