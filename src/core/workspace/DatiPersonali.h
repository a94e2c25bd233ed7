#pragma once

#include "storage/FieldTable.h"
#include "storage/Status.h"

#include <QString>

#include <array>

// The subject data file "<diary>.ini": the personal fields carried from one use
// of the workspace to the next (those with a subject key in the field table),
// in section "Dati Personali".
namespace DatiPersonali {
struct Key {
    const char *name; // written exactly so, blanks included
    Scheda::Field field;
};
using Values = std::array<QString, FieldTable::kSubjectFields>;

// In the order they are read and written: the record's.
const std::array<Key, FieldTable::kSubjectFields> &keys();

// Every value that the file, the section or the key does not give is empty.
// When the file is there but refused (a link, a FIFO, too large), the status
// says so, naming it; a file that cannot be read at all is told when it is
// stored.
Result<Values> load(const QString &path);
// Writes every value, trimmed, keeping the rest of the file. A file that cannot
// be written, or is there but cannot be read (its other content would be lost),
// fails with the sentence naming it, and stays as it was.
Status store(const QString &path, const Values &values);
} // namespace DatiPersonali
