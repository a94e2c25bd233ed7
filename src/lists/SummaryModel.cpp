#include "lists/SummaryModel.h"

#include <QSize>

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

bool SummaryModel::load(const QString &diaryPath) {
    beginResetModel();
    list_.clear();
    const bool ok = list_.load(diaryPath);
    endResetModel();
    return ok;
}

void SummaryModel::clear() {
    beginResetModel();
    list_.clear();
    endResetModel();
}
