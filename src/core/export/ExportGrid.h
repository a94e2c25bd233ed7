#pragma once

#include "storage/FieldTable.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>

#include <array>

// What the export grid shows: the card number, then the exported fields of
// every card (storage/FieldTable.h). Only the columns named "read-only" refuse edits; edits live in
// the grid and never reach the diary file.
struct ExportColumn {
    const char *name;   // the column's name in the window
    const char *header; // UTF-8; also the title in the spreadsheet
    int width;          // in the grid
    bool readOnly;
    int field;       // Scheda::Field, or -1 for the card number
    int exportWidth; // in the spreadsheet; the card number is not exported
};

// The grid's content, served from the diary's own record bytes: the rows the
// view draws and the export writes are read from the file a block of cards at
// a time, so a diary of 100,000 cards costs two blocks of memory and no object
// per cell. Cells show the file as it is when they are read.
class ExportGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 1 + FieldTable::kExportedFields;
    static constexpr int kEmptyRows = 10;
    static const std::array<ExportColumn, kColumns> &columns();
    // Index of the column with that name, -1 if none.
    static int column(const char *name);

    explicit ExportGrid(QObject *parent = nullptr);

    // Fills the grid from the diary; a missing file is created empty. An empty
    // diary keeps the 10 empty rows; a card that cannot be read shows empty.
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
    QByteArrayView stored(int row, int col) const;
    const char *record(int row) const;
    static qint64 key(int row, int col) { return qint64(row) * kColumns + col; }

    int rows_ = kEmptyRows;
    int filled_ = 0; // rows that hold a card
    QString path_;
    struct Block {
        int first = 0;
        int count = 0; // cards read
        QByteArray bytes;
    };
    mutable std::array<Block, 2> cache_;
    mutable int lastUsed_ = 0;
    QHash<qint64, QString> edits_;
};
