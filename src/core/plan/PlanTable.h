#pragma once

#include "plan/MealPlan.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The plan as the patient takes it home: for each distinct day plan of a
// prescription, a row a meal with its share, kilocalories and grams of each
// nutrient (the day's grams split by the meal's share), and the day's totals.
namespace PlanTable {
struct Row {
    QString name;     // the meal, or "Totale"
    double share = 0; // percent of the day
    double kcal = 0;
    // None when the plan does not prescribe the nutrient.
    std::array<std::optional<double>, MealPlan::kNutrients> grams{};
};

struct Table {
    QList<int> weekdays; // 0 = Monday; all seven when the plan holds every day
    QList<Row> rows;     // the five meals
    Row total;
};

// One table when every day shares a plan; else one per distinct plan, in the
// order of its first weekday.
QList<Table> tables(const MealPlan::Prescription &p);

// The days a table holds, in words: "Tutti i giorni", "Lunedì, Mercoledì e
// Venerdì".
QString daysText(const Table &t);

// The prescription to print on a day: the one in force, else the first to
// come; none when the plan is empty.
const MealPlan::Prescription *toPrint(const MealPlan::History &h, const QDate &today);
} // namespace PlanTable
