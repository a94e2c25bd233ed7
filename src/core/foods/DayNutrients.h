#pragma once

#include "foods/MealMemory.h"

#include <QDate>
#include <QHash>
#include <QString>

// Fibre, sugars, saturated fat and salt of a day, from the foods of its meals
// composed with "Alimenti". The card keeps only proteins, fats, carbohydrates
// and kilocalories, so a meal typed by hand adds nothing here: the figures then
// cover part of the day and say so.
struct DayNutrients {
    // What leaves the figures short of the whole day.
    enum Gap : unsigned {
        TypedMeal = 1,    // a meal, or part of one, typed by hand
        MissingValue = 2, // a food without one of the four values in the table
    };

    Nutrients sum;     // only fibre, zuccheri, saturi and sodio count
    bool any = false;  // a meal of the card is held by its remembered foods
    unsigned gaps = 0; // Gap bits

    // A remembered meal counts while the card's meal is still exactly what its
    // foods give (as the meals file ties them); one changed by hand since is
    // typed by hand.
    static DayNutrients of(const TScheda &card, const CardMeals &meals);

    // "Fibre 21 g · Zuccheri 48 g · Grassi saturi 14 g · Sale 5,2 g", with a
    // note in brackets when the figures are partial; empty without any.
    QString text() const;

    // Every dated card of the diary that holds a remembered meal, by its day
    // (strict dd/MM/yyyy); for a day of several cards, the last of them. The
    // meals file and the diary are each read once; a problem with the meals
    // file in *problem (the days are then those that could be read).
    static QHash<QDate, DayNutrients> ofDiary(const QString &diaryPath, QString *problem = nullptr);
};
