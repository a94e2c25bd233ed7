#pragma once

#include "export/ReservedBuffer.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>

#include <array>
#include <vector>

// What the export grid shows: the card number, then 22 fields of every card.
// Only the columns named "read-only" refuse edits; edits live in the grid and
// never reach the diary file.
struct ExportColumn {
    const char *name;   // the column's name in the window
    const char *header; // UTF-8; also the title in the spreadsheet
    int width;          // in the grid
    bool readOnly;
    int field;       // Scheda::Field, or -1 for the card number
    int exportWidth; // in the spreadsheet; the card number is not exported
};

// The grid's content, sized to the diary: every card's shown text is kept once
// as its stored (Windows-1252) bytes, so a diary of 100,000 cards costs about
// its size on disk and no object per cell.
class ExportGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 23;
    static constexpr int kEmptyRows = 10;
    static const std::array<ExportColumn, kColumns> &columns();
    // Index of the column with that name, -1 if none.
    static int column(const char *name);

    explicit ExportGrid(QObject *parent = nullptr);

    // Fills the grid from the diary; a missing file is created empty. An empty
    // diary keeps the 10 empty rows; any failure ends the filling silently and
    // keeps the rows filled so far.
    void load(const QString &diaryPath);

    // The text of a cell as the spreadsheet takes it: trimmed, in Windows-1252.
    // The view points into the grid or into scratch.
    QByteArrayView exportBytes(int row, int col, QByteArray &scratch) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    static constexpr int kFields = kColumns - 1;
    QByteArrayView stored(int row, int col) const;
    static qint64 key(int row, int col) { return qint64(row) * kColumns + col; }

    int rows_ = kEmptyRows;
    int filled_ = 0; // rows that hold a card
    ReservedBuffer text_;
    std::vector<qint64> rowStart_;
    std::vector<std::array<quint8, kFields>> lengths_; // fields are at most 250 bytes
    QHash<qint64, QString> edits_;
};
