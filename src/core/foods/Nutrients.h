#pragma once

#include <QString>
#include <QStringView>

#include <optional>

struct Food;

// Proteins, fats and carbohydrates in grams and energy in kilocalories of an
// amount of food, kept unrounded: rounding happens once, when shown or written.
// Fibre, sugars and saturated fat (g) and sodium (mg) are the sums of what is
// known: a part whose food lacks one of them sets its bit in `unknown`, so a
// total can say it covers only some of the foods.
struct Nutrients {
    enum Extra : unsigned { Fibre = 1, Zuccheri = 2, Saturi = 4, Sodio = 8 };

    double proteine = 0;
    double grassi = 0;
    double carbo = 0;
    double kcal = 0;
    double fibre = 0;
    double zuccheri = 0;
    double saturi = 0;
    double sodio = 0;     // mg
    unsigned unknown = 0; // Extra bits

    // Salt in grams: sodium x 2.5, as food labels give it.
    double sale() const { return sodio * 2.5 / 1000; }
    bool complete(Extra e) const { return !(unknown & e); }

    Nutrients &operator+=(const Nutrients &o) {
        proteine += o.proteine;
        grassi += o.grassi;
        carbo += o.carbo;
        kcal += o.kcal;
        fibre += o.fibre;
        zuccheri += o.zuccheri;
        saturi += o.saturi;
        sodio += o.sodio;
        unknown |= o.unknown;
        return *this;
    }
};

namespace NutrientMath {
// Above this quantity a food is added only once the user confirms it: a
// portion count typed as grams lands here, no meal does.
inline constexpr double kAskAboveGrams = 5000;
// The most a quantity may be, typed or read back from a file.
inline constexpr double kMostGrams = 100000;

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
