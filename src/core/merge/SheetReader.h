#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The rows of a table a spreadsheet program saved, handed over one at a time:
// - the program's own spreadsheet file (an HTML table in the character set it
//   declares, Windows-1252 when it declares none): the cells of every <tr>;
// - a CSV file: cells separated by ";", "," or a tab (the one the first line
//   holds most of), quoted as RFC 4180 says (a quoted cell may hold the
//   separator, doubled quotes and line breaks), lines ending in CR LF or LF;
//   UTF-8 (with or without its mark), UTF-16 with its mark, else Windows-1252.
namespace SheetReader {
enum class Form { Csv, Html };

// Calls row(cells) for every row from the first; returning false stops.
// The form read is returned.
Form read(const QByteArray &bytes, const std::function<bool(const QStringList &cells)> &row);
} // namespace SheetReader
