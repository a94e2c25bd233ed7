#include "patients/PatientsModel.h"

#include "ui/Look.h"

#include <QFont>
#include <QIcon>

using Patients::Figures;

namespace {
constexpr int kSortRole = Qt::UserRole;
} // namespace

void PatientsModel::setRows(std::vector<Figures> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void PatientsModel::setRow(int row, const Figures &figures) {
    rows_[std::size_t(row)] = figures;
    emit dataChanged(index(row, 0), index(row, Overview::kColumnCount - 1));
}

int PatientsModel::rowOf(const QString &name) const {
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].name == name)
            return int(r);
    return -1;
}

void PatientsModel::setContext(const Overview::Context &c) {
    context_ = c;
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, Overview::kColumnCount - 1));
}

int PatientsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int PatientsModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : Overview::kColumnCount;
}

QVariant PatientsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    const Figures &f = rows_[std::size_t(index.row())];
    const int c = index.column();
    const bool read = f.state == Figures::State::Read;
    const bool notSeen = f.notSeen(context_.today, context_.notSeenDays);
    switch (role) {
    case Qt::DisplayRole:
        // The reason stands in place of the figures.
        if (!read && c == Overview::Paziente)
            return Overview::text(f, Overview::Note, context_);
        return Overview::text(f, c, context_);
    case kSortRole:
        return Overview::sortKey(f, c, context_);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::AlignVCenter |
            (Overview::columns()[std::size_t(c)].number ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::FontRole:
        if (notSeen || !read) {
            QFont font;
            font.setBold(notSeen);
            font.setItalic(!read);
            return font;
        }
        return {};
    case Qt::BackgroundRole:
        return notSeen ? QVariant(Look::kOrange.lighter(185)) : QVariant();
    case Qt::ForegroundRole:
        return f.state == Figures::State::Failed ? QVariant(Look::kBrown) : QVariant();
    case Qt::DecorationRole:
        if (c == Overview::Diario && (notSeen || f.state == Figures::State::Failed))
            return QIcon(QStringLiteral(":/icons/attenzione.svg"));
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        if (c == Overview::Diario || (!read && c == Overview::Paziente)) {
            if (!read)
                return Overview::text(f, Overview::Note, context_);
            if (notSeen)
                return f.lastCard.isValid()
                           ? QStringLiteral("Da rivedere: nessuna scheda da %1 giorni.")
                                 .arg(f.daysSince(context_.today))
                           : QStringLiteral("Da rivedere: nessuna scheda nel diario.");
        }
        return QString::fromUtf8(Overview::columns()[std::size_t(c)].tip);
    default:
        return {};
    }
}

QVariant PatientsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= Overview::kColumnCount)
        return QAbstractTableModel::headerData(section, o, role);
    const Overview::ColumnInfo &c = Overview::columns()[std::size_t(section)];
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(c.header);
    if (role == Qt::ToolTipRole)
        return QString::fromUtf8(c.tip);
    return QAbstractTableModel::headerData(section, o, role);
}

void PatientsFilter::setFilterText(const QString &text) {
    text_ = text;
    invalidateFilter();
}

void PatientsFilter::setOnlyNotSeen(bool only) {
    onlyNotSeen_ = only;
    invalidateFilter();
}

const PatientsModel *PatientsFilter::patients() const {
    return static_cast<const PatientsModel *>(sourceModel());
}

bool PatientsFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    const PatientsModel *m = patients();
    const Figures &f = m->row(sourceRow);
    if (!Overview::matches(f, text_))
        return false;
    // A diary that could not be read is never hidden by the choice: it is
    // not known to be up to date.
    return !onlyNotSeen_ || f.state != Figures::State::Read ||
           f.notSeen(m->context().today, m->context().notSeenDays);
}

bool PatientsFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    const QVariant l = left.data(kSortRole), r = right.data(kSortRole);
    if (l.isValid() != r.isValid())
        return sortOrder() == Qt::AscendingOrder ? l.isValid() : !l.isValid();
    if (l.isValid()) {
        if (l.typeId() == QMetaType::Double && r.typeId() == QMetaType::Double) {
            if (l.toDouble() != r.toDouble())
                return l.toDouble() < r.toDouble();
        } else {
            const int cmp = l.toString().compare(r.toString());
            if (cmp != 0)
                return cmp < 0;
        }
    }
    // Ties keep the list's order of the diaries.
    return left.row() < right.row();
}
