#pragma once

#include <QString>
#include <QStringView>

#include <optional>

struct Food;

// Proteins, fats and carbohydrates in grams and energy in kilocalories of an
// amount of food, kept unrounded: rounding happens once, when shown or written.
struct Nutrients {
    double proteine = 0;
    double grassi = 0;
    double carbo = 0;
    double kcal = 0;

    Nutrients &operator+=(const Nutrients &o) {
        proteine += o.proteine;
        grassi += o.grassi;
        carbo += o.carbo;
        kcal += o.kcal;
        return *this;
    }
};

namespace NutrientMath {
// Above this quantity a food is added only once the user confirms it: a
// portion count typed as grams lands here, no meal does.
inline constexpr double kAskAboveGrams = 5000;

// What the given grams of a food hold (its values are per 100 g).
Nutrients forGrams(const Food &food, double grams);

// At most one decimal, "," as separator, no ",0": 12,46 -> "12,5", 3,04 -> "3".
// Halves round away from zero in decimal terms, so 1,15 gives "1,2" even though
// the double just below it is what the machine holds.
QString oneDecimal(double value);
// Whole, digits only: 99,5 -> "100".
QString whole(double value);

// A quantity typed by the user: the program's number form, above 0 and at most
// 100 kg. Empty when it is not one.
std::optional<double> readQuantity(QStringView text);
} // namespace NutrientMath
