#pragma once

#include "storage/Scheda.h"

#include <QByteArray>
#include <QString>

// The one-line summary of a card shown in the search and diary print lists and
// printed in the diary list. Built straight from the stored bytes: in
// Windows-1252 one byte is one character and the bytes up to 32 are exactly the
// characters trimming removes, so the byte form equals the text form.
namespace Summary {
// No entry is longer: every column at its stored width.
extern const int kMaxEntry;
// Writes the entry of a raw record (Scheda::kSize bytes) at out, which has room
// for kMaxEntry bytes, in Windows-1252; returns the end of what was written.
char *writeEntry(const char *record, char *out);
// Appends the entry of a raw record (Scheda::kSize bytes) to out, in Windows-1252.
void appendEntry(const char *record, QByteArray &out);
QByteArray entry(const char *record);
QString entry(const TScheda &card);

// Cards whose name is empty after trimming are not listed.
bool isListed(const char *record);

// Blanks and control characters removed at both ends.
QByteArrayView trimmed(QByteArrayView bytes);
} // namespace Summary
