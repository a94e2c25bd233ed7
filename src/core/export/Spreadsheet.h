#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ExportGrid;
class QIODevice;

// The spreadsheet file: an HTML table with office spreadsheet markup, in
// Windows-1252, all on one line, that spreadsheet programs open as a sheet.
namespace Spreadsheet {
inline constexpr const char *kFileName = "Diario_Alimentare.xls";

// Told the rows written so far and the rows in all; returning false stops the
// writing, and the file is then not written.
using Progress = std::function<bool(int done, int total)>;

// Writes every row of the grid (the card number is not exported) to a new file
// beside path and renames it over the old export, so a failure or a crash
// leaves the previous export whole. False on failure, with the Italian reason
// naming the file in *problem when the path holds no regular file.
bool write(const QString &path, const ExportGrid &grid, QString *problem = nullptr,
           const Progress &progress = {});
// The same bytes to a device; false as soon as the device takes fewer bytes,
// or when progress says stop.
bool write(QIODevice &out, const ExportGrid &grid, const Progress &progress = {});

// Any other table of text cells in the same form, under its own sheet name.
struct Sheet {
    struct Column {
        QString header;
        int width = 180;
    };
    QString name;
    QList<Column> columns;
    QList<QStringList> rows; // a text per column
};
bool write(QIODevice &out, const Sheet &sheet);
bool write(const QString &path, const Sheet &sheet, QString *problem = nullptr);
} // namespace Spreadsheet
