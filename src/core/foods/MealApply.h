#pragma once

#include "foods/FoodTable.h"
#include "foods/Nutrients.h"

#include <QList>
#include <QString>
#include <QStringList>

// A food added to the meal being composed, with its quantity in grams.
struct MealLine {
    MealLine() = default;
    MealLine(Food f, double g, QString portion = {}, double portionGrams = 0)
        : food(std::move(f)), grams(g), unit(std::move(portion)), unitGrams(portionGrams) {}

    Food food;
    double grams = 0;
    // The portion the quantity was chosen in (a measure's label, "1 tazza") and
    // its grams; empty and 0 for a quantity in grams.
    QString unit;
    double unitGrams = 0;
    // Read back from a file, the food is no longer in the table or among the
    // personal foods: its values are those stored with the line.
    bool gone = false;

    Nutrients nutrients() const { return NutrientMath::forGrams(food, grams); }
    // How many portions, or grams when none was chosen.
    double quantity() const { return unitGrams > 0 ? grams / unitGrams : grams; }
    // "Pasta di semola 80 g"
    QString text() const;
};

// The five texts of one meal on the card.
struct MealTexts {
    QString foods, proteine, grassi, carbo, kcal;
};

// Adds the composed lines to a meal's texts: the foods text gets the lines
// appended after what it held; each number becomes what it held (when it is a
// number in the program's form; empty counts as 0) plus the lines' amounts,
// kilocalories whole, the others with at most one decimal.
namespace MealApply {
enum class Outcome {
    Applied,
    FoodsTooLong,      // the foods text would pass its width: nothing written
    NumberTooLong,     // a sum would pass its field's width: nothing written
    NeedsConfirmation, // a number field holds text; ask before replacing it
};

struct Result {
    Outcome outcome = Outcome::Applied;
    MealTexts texts;        // the new texts when applied
    QStringList textFields; // labels of the fields that hold text, not numbers
};

Nutrients total(const QList<MealLine> &lines);

// With replaceText, a number field that holds text is replaced by the lines'
// amounts alone instead of asking.
Result apply(const MealTexts &meal, const QList<MealLine> &lines, bool replaceText = false);

// The width of the foods text.
int foodsWidth();
} // namespace MealApply
