#pragma once

#include "storage/Status.h"

#include <QString>

#include <optional>

// Body mass index: weight in kg over the square of the height in metres, with
// the weight category of a woman or of a man.
//
// The arithmetic is that of the 80-bit extended type (long double on x86-64):
// the index is computed in it and stored as a double, rounded to two decimals
// half up in it, and compared with category bounds held in it. Near a bound
// this decides the outcome: 32,3 kg at 100 cm is below the extended 32.3.
namespace Bmi {
enum class Sesso { Donna, Uomo };

// The sex field's letter: F or D a woman, M or U a man (upper case, as the
// field holds it); none for anything else.
std::optional<Sesso> sessoOf(QChar c);

double index(double weightKg, double heightCm);
// Two decimals, half up, from the double index (22.345 stored just below it
// gives 22.34).
double rounded(double index);
// The category message of the unrounded index.
QString category(double index, Sesso sesso);
// Which category that is: 0 below the first bound, then one per bound up to 9.
int categoryIndex(double index, Sesso sesso);
// A weight or height as typed, read as the program reads numbers; a mistyped
// one fails (Invalid) with the sentence that names it.
Result<double> typed(const QString &text);
} // namespace Bmi
