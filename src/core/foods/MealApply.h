#pragma once

#include "foods/FoodTable.h"
#include "foods/Nutrients.h"

#include <QList>
#include <QString>
#include <QStringList>

// A food added to the meal being composed, with its quantity in grams.
struct MealLine {
    Food food;
    double grams = 0;

    Nutrients nutrients() const { return NutrientMath::forGrams(food, grams); }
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
