#include "export/ExportGrid.h"

#include "storage/DiaryFile.h"
#include "storage/Formats.h"
#include "storage/Scheda.h"
#include "storage/Win1252.h"

#include <climits>
#include <cstring>

using namespace Scheda;

namespace {
constexpr std::array<ExportColumn, ExportGrid::kColumns> kTable = {{
    {"colNum", "N.", 60, true, -1, 0},
    {"colPaziente", "Cognome e nome", 220, true, Paziente, 250},
    {"colSesso", "Sesso", 80, false, Sesso, 120},
    {"colDataNasc", "Data di nascita", 140, true, DataNasc, 180},
    {"colStatura", "Statura in cm", 140, true, Statura, 180},
    {"colRecapito", "Recapito telefonico", 180, false, Recapito, 200},
    {"colPeso", "Peso rilevato", 140, true, Peso, 180},
    {"colData", "Data rilevamento", 140, true, Data, 180},
    {"colObiettivo", "Peso obiettivo", 140, true, Obiettivo, 180},
    {"colDifferenza", "Differenza", 140, false, Differenza, 180},
    {"colColazione", "Colazione", 300, false, Colazione, 400},
    {"colColKcal", "Kcal colazione", 140, true, ColKcal, 180},
    {"colSpuntino", "Spuntino", 300, false, Spuntino, 400},
    {"colSpuKcal", "Kcal spuntino", 140, false, SpuKcal, 180},
    {"colPranzo", "Pranzo", 300, true, Pranzo, 400},
    {"colPraKcal", "Kcal pranzo", 140, false, PraKcal, 180},
    {"colMerenda", "Merenda", 300, false, Merenda, 400},
    {"colMerKcal", "Kcal merenda", 140, false, MerKcal, 180},
    {"colCena", "Cena", 300, false, Cena, 400},
    {"colCenKcal", "Kcal cena", 140, false, CenKcal, 180},
    {"colTotKcal", "Totale kcal", 140, true, TotKcal, 180},
    {"coAttivita", "Attività fisica praticata", 300, false, Attivita, 400},
    {"coNote", "Note", 300, false, Note, 400},
}};

// Upper bound of one card's shown text, to reserve the store once.
qint64 maxRowBytes() {
    qint64 n = 0;
    for (std::size_t c = 1; c < kTable.size(); ++c)
        n += Scheda::fields()[kTable[c].field].width;
    return n;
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
    qint64 cards = 0;
    {
        DiaryFile file;
        if (!file.open(diaryPath, DiaryFile::Mode::Read))
            return;
        cards = qMin<qint64>(file.count(), INT_MAX);
    }
    if (cards == 0)
        return;

    beginResetModel();
    rows_ = int(cards);
    filled_ = 0;
    edits_.clear();
    rowStart_.clear();
    lengths_.clear();
    if (!text_.reserve(cards * maxRowBytes())) {
        rows_ = kEmptyRows;
        endResetModel();
        return;
    }
    rowStart_.reserve(cards);
    lengths_.reserve(cards);
    DiaryFile::forEachRecord(diaryPath, [&](qint64 k, const char *record) {
        if (k >= cards)
            return false;
        rowStart_.push_back(qint64(text_.size()));
        auto &lengths = lengths_.emplace_back();
        for (int c = 0; c < kFields; ++c) {
            const QByteArrayView b = fieldBytes(record, kTable[c + 1].field);
            lengths[c] = quint8(b.size());
            text_.append(b.data(), b.size());
        }
        ++filled_;
        return true;
    });
    endResetModel();
}

QByteArrayView ExportGrid::stored(int row, int col) const {
    if (row >= filled_ || col < 1)
        return {};
    const auto &lengths = lengths_[row];
    qint64 at = rowStart_[row];
    for (int c = 0; c < col - 1; ++c)
        at += lengths[c];
    return QByteArrayView(text_.data() + at, lengths[col - 1]);
}

QByteArrayView ExportGrid::exportBytes(int row, int col, QByteArray &scratch) const {
    if (!edits_.isEmpty()) {
        const auto it = edits_.constFind(key(row, col));
        if (it != edits_.cend()) {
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
    if (col == 0)
        return row < filled_ ? QString::number(row + 1) : QString();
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
    if (!kTable[index.column()].readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ExportGrid::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    edits_.insert(key(index.row(), index.column()), value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
