#pragma once

#include "storage/Scheda.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Cards read back from a table (SheetReader): the program's own spreadsheet or
// a CSV file. The first row that is not empty names the columns, in Italian or
// in English, in any order ("Data rilevamento", "Data" or "Date"; "Peso
// rilevato", "Peso" or "Weight"; "Kcal pranzo" or "Lunch kcal"; ...); columns
// of other names are left aside and listed. Each further row is one card:
// - dates as dd/mm/yyyy (also d/m/yyyy, with "-" or "." between, or
//   yyyy-mm-dd, a time after them ignored), stored as dd/mm/yyyy;
// - numbers with a decimal comma or point, stored as the program writes them
//   ("82,5"); in a field of whole numbers (height, a meal's kcal) a single "."
//   or "," before three digits separates thousands;
// - the sex as one letter, or "maschio"/"femmina", "male"/"female";
// - every other text as it is.
// A row with a date that is no day of the calendar, a number in no known form
// or a text longer than its field is refused with the reason; an empty row is
// skipped. A row without a date is a card without one.
namespace SheetImport {
struct Column {
    QString header; // as the file gives it
    int field = -1; // Scheda::Field, or -1 when the header names none
};

struct Refused {
    qint64 row = 0; // as the spreadsheet numbers it: the header is row 1
    QString reason;
};

inline constexpr int kPreviewRows = 20;

struct Sheet {
    QList<Column> columns;
    QList<QStringList> preview; // the first data rows as read
    QByteArray cards;           // the records of the rows taken, in their order
    qint64 rows = 0;            // data rows read, empty ones aside
    QList<Refused> refused;
    qint64 taken() const { return cards.size() / Scheda::kSize; }
    QStringList unknownColumns() const;
};

// The file's size a reading takes at most.
inline constexpr qint64 kFileCap = qint64(512) << 20;

// Reads the file (through SafeIo: no link, FIFO or device). `defaults` gives
// the fields of every card whose column the table lacks (the subject's data).
// False with the Italian sentence naming the file when it cannot be read or
// holds no table of cards.
bool read(const QString &path, Sheet &out, QString *problem, const TScheda &defaults = {});
bool parse(const QByteArray &bytes, const QString &path, Sheet &out, QString *problem,
           const TScheda &defaults = {});

// The field a column's name gives, or -1.
int fieldOf(const QString &header);
// A field's name as the program shows it ("Peso rilevato", "Proteine pranzo").
QString headerOf(int field);
} // namespace SheetImport
