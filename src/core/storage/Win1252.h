#pragma once

#include <QByteArray>
#include <QString>

// Stored text is Windows-1252, one byte per character, so diaries stay readable
// on the systems that write Italian text with that code page.
namespace Win1252 {
// Characters the code page cannot hold become '?'.
QByteArray encode(QStringView text);
QString decode(QByteArrayView bytes);
// Encodes one character; returns '?' for one outside the code page.
char encodeChar(char16_t c);
} // namespace Win1252
