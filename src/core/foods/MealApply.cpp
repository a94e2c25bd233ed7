#include "foods/MealApply.h"

#include "storage/Formats.h"
#include "storage/Numbers.h"
#include "storage/Scheda.h"

QString MealLine::text() const {
    return food.name.trimmed() + u' ' + NutrientMath::oneDecimal(grams) + QStringLiteral(" g");
}

Nutrients MealApply::total(const QList<MealLine> &lines) {
    Nutrients sum;
    for (const MealLine &l : lines)
        sum += l.nutrients();
    return sum;
}

int MealApply::foodsWidth() { return Scheda::fields()[Scheda::Colazione].width; }

MealApply::Result MealApply::apply(const MealTexts &meal, const QList<MealLine> &lines,
                                   bool replaceText) {
    Result r;
    const Nutrients add = total(lines);

    QStringList parts;
    for (const MealLine &l : lines)
        parts << l.text();
    QString foods = Formats::trim(meal.foods);
    if (!parts.isEmpty()) {
        if (!foods.isEmpty())
            foods += (foods.endsWith(u',') || foods.endsWith(u';')) ? QStringLiteral(" ")
                                                                    : QStringLiteral(", ");
        foods += parts.join(QStringLiteral(", "));
    }
    if (foods.size() > foodsWidth()) {
        r.outcome = Outcome::FoodsTooLong;
        return r;
    }

    struct Slot {
        const QString &held;
        double added;
        bool wholeNumber;
        const char *label;
        int width;
        QString out;
    };
    const auto &w = Scheda::fields();
    Slot numbers[] = {
        {meal.proteine, add.proteine, false, "Proteine", w[Scheda::ColProteine].width, {}},
        {meal.grassi, add.grassi, false, "Grassi", w[Scheda::ColGrassi].width, {}},
        {meal.carbo, add.carbo, false, "Carboidrati", w[Scheda::ColCarbo].width, {}},
        {meal.kcal, add.kcal, true, "kcal", w[Scheda::ColKcal].width, {}},
    };
    for (Slot &s : numbers) {
        double base = 0;
        const QString held = Formats::trim(s.held);
        if (!held.isEmpty()) {
            const auto v = Numbers::read(held);
            if (v)
                base = *v;
            else
                r.textFields << QString::fromLatin1(s.label);
        }
        const double sum = base + s.added;
        s.out = s.wholeNumber ? NutrientMath::whole(sum) : NutrientMath::oneDecimal(sum);
        if (s.out.size() > s.width) {
            r.outcome = Outcome::NumberTooLong;
            return r;
        }
    }
    if (!r.textFields.isEmpty() && !replaceText) {
        r.outcome = Outcome::NeedsConfirmation;
        return r;
    }
    r.texts = {foods, numbers[0].out, numbers[1].out, numbers[2].out, numbers[3].out};
    return r;
}
