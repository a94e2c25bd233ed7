#pragma once

#include "patients/PatientFigures.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <vector>

namespace Spreadsheet {
struct Sheet;
}

// The patients overview as a table: its columns, the text of each cell in
// Italian form, the order and the filter. The window, the print and the
// export all take their cells from here, so they say the same.
namespace Overview {
enum Column {
    Diario,
    Paziente,
    UltimaScheda,
    Giorni,
    Peso,
    Obiettivo,
    Distanza,
    DallInizio,
    Ultimi30,
    Ritmo,
    Imc,
    Categoria,
    Registrati7,
    Registrati30,
    Kcal7,
    Previsto,
    Note,
    kColumnCount
};

struct ColumnInfo {
    const char *key;         // stable name, kept in the settings file
    const char *header;      // on screen and in the export (UTF-8)
    const char *printHeader; // on paper, at most printWidth characters
    const char *tip;         // what the column means
    int printWidth;          // characters on paper
    int exportWidth;         // in the spreadsheet
    bool number;             // aligned right; sorted as a number
};
const std::array<ColumnInfo, kColumnCount> &columns();
// The column of a key; -1 when none.
int columnOf(const QString &key);

// The exported file, in the data folder beside the diary export.
inline constexpr const char *kExportFileName = "Pazienti.xls";

// What the mark of a person not seen for long reads, beside the days.
inline constexpr const char *kNotSeenMark = "(!)";

struct Context {
    QDate today;
    int notSeenDays = 14;
};

QString text(const Patients::Figures &f, int column, const Context &c);
// The value a column sorts by: a number or a text folded for comparing;
// invalid when the cell is empty.
QVariant sortKey(const Patients::Figures &f, int column, const Context &c);
// The filter: every word typed is in the diary's name or in the Paziente,
// without regard to case or accents.
bool matches(const Patients::Figures &f, const QString &filter);
// Text folded for searching and sorting: lower case, no accents.
QString folded(const QString &text);

// The rows as a spreadsheet, the figures in Italian form.
Spreadsheet::Sheet sheet(const std::vector<const Patients::Figures *> &rows, const Context &c);
// The rows as lines of a fixed-pitch table, and its header line.
QString printHeader();
QStringList printLines(const std::vector<const Patients::Figures *> &rows, const Context &c);
} // namespace Overview
