#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Numbers as the program writes and reads them: "," as decimal separator, no
// thousands separators, whatever the machine's locale says.
namespace Numbers {
// The general form: rounded to 15 significant digits, no trailing zeros and no
// separator without decimals (8, not 8,0), a leading "-" when negative, no "+";
// scientific (1,5E20, 1E-6) only from 10^15 up or below 0,00001.
QString general(double value);

// Blanks around, an optional sign, digits with at most one "," and an optional
// exponent (E or e, optional sign, digits). A ".", a thousands separator or a
// value out of range is no number.
std::optional<double> read(QStringView text);

// read() over Latin-1 bytes, such as a record field's text. The usual form (a
// sign, up to 15 digits, one ",") is read straight from the bytes, exactly as
// read() rounds it: a whole diary is read a few numbers a card.
std::optional<double> readLatin1(QByteArrayView text);
} // namespace Numbers
