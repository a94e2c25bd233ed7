#pragma once

#include "storage/Scheda.h"

#include <QString>

class QIODevice;

// Deleting one card from a diary. The diary is never shortened or rewritten in
// place: a whole new file is written beside it and renamed over it in one
// step, so a failure at any byte leaves the old diary as it was.
namespace CardRemoval {
enum class Result {
    Removed,
    Changed, // the stored card is no longer the one expected: nothing written
    Failed,  // the diary could not be read, or the new file not written
};

// Copies every byte of in to out except those of card k (0-based), trailing
// bytes of an incomplete last record included. False on any read or write
// failure, or when card k is not whole in the input.
bool copyWithout(QIODevice &in, qint64 k, QIODevice &out);

// Removes card k of the diary at path. When expected is given, the stored card
// k must still hold those fields (another workstation may have changed it).
// One call does the whole change, so a caller can hold the diary's lock
// around it.
Result removeCard(const QString &path, qint64 k, const TScheda *expected = nullptr);
} // namespace CardRemoval
