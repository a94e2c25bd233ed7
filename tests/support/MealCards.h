#pragma once

#include "foods/MealMemory.h"

#include <QString>

// Cards with remembered meals for the tests and the writer process: each meal is
// what "Applica" makes of its lines, so the card holds it as a user would.
namespace MealCards {
inline Food food(const QString &name, double kcal, double p, double f, double c) {
    Food x;
    x.name = name;
    x.kcal = kcal;
    x.proteine = p;
    x.grassi = f;
    x.carbo = c;
    return x;
}

inline Food bread() {
    Food f = food(QStringLiteral("Pane comune"), 266, 8.85, 3.33, 50.61);
    f.ndb = 18064;
    f.fibre = 2.7;
    f.zuccheri = 5.34;
    f.saturi = 0.698;
    f.sodio = 491;
    return f;
}

// A breakfast of its own for (tag, i): bread of 40 + i grams and a food named
// after the tag.
inline RememberedMeal breakfast(const QString &tag, int i) {
    RememberedMeal r;
    r.lines = {{bread(), 40.0 + i}, {food(tag, 52, 0.26, 0.17, 13.81), 100}};
    return r;
}

// Writes each remembered meal into the card as "Applica" would.
inline TScheda withMeals(TScheda card, const CardMeals &meals) {
    for (int m = 0; m < MealMemory::kMeals; ++m) {
        if (!meals[m])
            continue;
        const MealTexts t = meals[m]->texts().texts;
        const std::array<int, 5> f = MealMemory::fields(m);
        const QString *texts[] = {&t.foods, &t.proteine, &t.grassi, &t.carbo, &t.kcal};
        for (int i = 0; i < 5; ++i)
            card[f[i]] = *texts[i];
    }
    return card;
}

inline TScheda dated(const QString &date) {
    TScheda c;
    c[Scheda::Data] = date;
    return c;
}

// The card of (tag, i) with its breakfast remembered.
inline CardMeals breakfastOnly(const QString &tag, int i) {
    CardMeals m;
    m[0] = breakfast(tag, i);
    return m;
}
} // namespace MealCards
