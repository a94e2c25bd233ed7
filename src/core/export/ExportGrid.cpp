/*
 * The export grid model reads diary records on demand through a two-block cache and lays the
 * user's edits, kept in a hash keyed by row and column, over them. load sets the row count and
 * clears the cache and the edits. record finds or fetches the block holding a row, and stored
 * slices a field out of it. data and exportBytes both prefer an edit to the stored bytes, decoding
 * or encoding Windows-1252. The column table is built at compile time from FieldTable.
 */
#include "export/ExportGrid.h"

#include "storage/DiaryFile.h"
#include "storage/FieldTable.h"
#include "storage/Formats.h"
#include "storage/Scheda.h"
#include "storage/Win1252.h"

#include <climits>
#include <cstring>

using namespace Scheda;

namespace {
// The card number, then the exported fields in their order.
constexpr std::array<ExportColumn, ExportGrid::kColumns> makeColumns() {
    std::array<ExportColumn, ExportGrid::kColumns> out{};
    // Column 0 is the card number: read-only, field -1 and export width 0.
    out[0] = {"colNum", "N.", 60, true, -1, 0};
    // Each exported row is placed at the index its order gives, so the table follows export order,
    // not FieldTable's row order.
    for (const FieldRow &r : FieldTable::kRows)
        if (FieldTable::isExported(r)) {
            const ExportPlace &e = r.exported;
            out[std::size_t(e.order)] = {e.column,   e.header, e.gridWidth,
                                         e.readOnly, r.field,  e.sheetWidth};
        }
    return out;
}
constexpr auto kTable = makeColumns();

// A slot that no exported row filled keeps its null name, which makes the static_assert fail at
// compile time.
constexpr bool everyColumnFilled() {
    for (const ExportColumn &c : kTable)
        if (c.name == nullptr)
            return false;
    return true;
}
static_assert(everyColumnFilled(), "export orders 1 to kColumns - 1, each once");

// Cards read from the diary at a time: about 1 MB.
constexpr int kBlockRows = 512;

// Reads whole records from the diary at a position, under its shared lock and
// after any interrupted save was put back; a diary gone meanwhile is not made
// again and reads as nothing.
qint64 readRecords(const QString &path, qint64 first, int count, char *out) {
    DiaryFile f;
    // A new DiaryFile is opened for each block, so the lock is held only for that read; a failed
    // open counts as zero records read.
    return f.open(path, DiaryFile::Mode::ReadExisting) ? f.readRecords(first, count, out) : 0;
}
} // namespace

const std::array<ExportColumn, ExportGrid::kColumns> &ExportGrid::columns() { return kTable; }

int ExportGrid::column(const char *name) {
    for (int c = 0; c < kColumns; ++c)
        if (std::strcmp(name, kTable[c].name) == 0)
            return c;
    return -1;
}

ExportGrid::ExportGrid(QObject *parent) : QAbstractTableModel(parent) {}

void ExportGrid::load(const QString &diaryPath) {
    // The diary is opened only to count its cards and is closed at the end of this scope, before
    // the model is reset; the count is capped at INT_MAX because rows are int.
    qint64 cards = 0;
    {
        DiaryFile file;
        if (!file.open(diaryPath, DiaryFile::Mode::Read))
            return;
        cards = qMin<qint64>(file.count(), INT_MAX);
    }
    // An empty diary, or one that cannot be opened, leaves the model as it was, with its earlier
    // content or the 10 empty rows of a new grid.
    if (cards == 0)
        return;

    beginResetModel();
    path_ = diaryPath;
    // rows_ and filled_ both take the card count, so a loaded diary shows no extra empty rows.
    rows_ = filled_ = int(cards);
    edits_.clear();
    // Reset blocks have count 0, so every row misses the cache on its next read.
    for (Block &b : cache_)
        b = Block();
    endResetModel();
}

// The pointer returned points into a cached block and stays valid until a later call for a row
// outside both blocks refills that block.
const char *ExportGrid::record(int row) const {
    if (row < 0 || row >= filled_)
        return nullptr;
    for (std::size_t i = 0; i < cache_.size(); ++i) {
        const Block &b = cache_[i];
        if (row >= b.first && row < b.first + b.count) {
            lastUsed_ = int(i);
            return b.bytes.constData() + qint64(row - b.first) * Scheda::kSize;
        }
    }
    // The block least recently used makes room for the one holding the row.
    lastUsed_ = (lastUsed_ + 1) % int(cache_.size());
    Block &b = cache_[std::size_t(lastUsed_)];
    // Example: row 1300 gives first 1300 - 1300 % 512 = 1024, and with 1400 cards want is min(512,
    // 376) = 376.
    b.first = row - row % kBlockRows;
    const int want = qMin(kBlockRows, filled_ - b.first);
    b.bytes.resize(qsizetype(want) * Scheda::kSize);
    // count is what readRecords returned, so a short read leaves a smaller block.
    b.count = int(readRecords(path_, b.first, want, b.bytes.data()));
    if (row >= b.first + b.count) // the file shrank or cannot be read: an empty row
        return nullptr;
    return b.bytes.constData() + qint64(row - b.first) * Scheda::kSize;
}

QByteArrayView ExportGrid::stored(int row, int col) const {
    // Column 0, the card number, has no stored field.
    if (col < 1)
        return {};
    const char *rec = record(row);
    return rec ? fieldBytes(rec, kTable[col].field) : QByteArrayView();
}

QByteArrayView ExportGrid::exportBytes(int row, int col, QByteArray &scratch) const {
    // The isEmpty check skips the hash lookup in the common export with no edits.
    if (!edits_.isEmpty()) {
        const auto it = edits_.constFind(key(row, col));
        if (it != edits_.cend()) {
            // The edit is trimmed and encoded into scratch, so the view returned is valid only
            // until scratch changes.
            scratch = Win1252::encode(Formats::trim(*it));
            return scratch;
        }
    }
    return stored(row, col);
}

int ExportGrid::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int ExportGrid::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ExportGrid::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int row = index.row(), col = index.column();
    // Card numbers are 1-based; the empty rows past filled_ show blank.
    if (col == 0)
        return row < filled_ ? QString::number(row + 1) : QString();
    // An edit is shown as it was typed, untrimmed; only the export trims it.
    const auto it = edits_.constFind(key(row, col));
    if (it != edits_.cend())
        return *it;
    return Win1252::decode(stored(row, col));
}

QVariant ExportGrid::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return QString::fromUtf8(kTable[section].header);
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags ExportGrid::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editability comes only from the column's readOnly flag.
    if (!kTable[index.column()].readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ExportGrid::setData(const QModelIndex &index, const QVariant &value, int role) {
    // Going through flags refuses invalid indexes and read-only columns alike.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The key is row * kColumns + col; with 10 columns, row 3 column 2 gives 32. The diary file is
    // never written.
    edits_.insert(key(index.row(), index.column()), value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
