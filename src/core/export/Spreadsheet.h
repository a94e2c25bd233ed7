#pragma once

#include <QString>

class ExportGrid;

// The spreadsheet file: an HTML table with office spreadsheet markup, in
// Windows-1252, all on one line, that spreadsheet programs open as a sheet.
namespace Spreadsheet {
inline constexpr const char *kFileName = "Diario_Alimentare.xls";

// Writes every row of the grid (the card number is not exported) over the
// file at path. False when the file cannot be created, written or closed; a
// partly written file then stays as it is.
bool write(const QString &path, const ExportGrid &grid);
} // namespace Spreadsheet
