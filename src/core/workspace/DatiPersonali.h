#pragma once

#include "storage/Scheda.h"

#include <QString>

#include <array>

// The subject data file "<diary>.ini": the six personal fields carried from one
// use of the workspace to the next, in section "Dati Personali".
namespace DatiPersonali {
struct Key {
    const char *name; // written exactly so, blanks included
    Scheda::Field field;
};
using Values = std::array<QString, 6>;

// In the order they are read and written.
const std::array<Key, 6> &keys();

// Every value that the file, the section or the key does not give is empty.
// When the file is there but refused (a link, a FIFO, too large, unreadable),
// *problem gets the Italian sentence naming it.
Values load(const QString &path, QString *problem = nullptr);
// Writes all six values, trimmed, keeping the rest of the file. Throws
// std::runtime_error naming the file when it cannot be written.
void store(const QString &path, const Values &values);
} // namespace DatiPersonali
