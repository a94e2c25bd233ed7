#pragma once

#include "plan/MealPlan.h"
#include "storage/Scheda.h"
#include "trend/Trend.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

// A card held against the plan that was in force on its day: what each meal,
// the day and each nutrient should be, what they are, and what remains. A
// figure within 10 % of its target, either way, is on plan.
namespace PlanJudgement {
inline constexpr double kTolerance = 0.10;

enum class Verdict { Unknown, Under, OnPlan, Over };

// Where a value stands against its target.
Verdict verdict(double eaten, double target);

struct Figure {
    double eaten = Trend::kNone;  // none when the card's field is not a number
    double target = Trend::kNone; // none when the plan does not prescribe it
    Verdict verdict = Verdict::Unknown;
    double remaining() const { return target - eaten; } // negative: over the target
};

struct Card {
    const MealPlan::DayPlan *plan = nullptr; // none: the card's day has no plan
    QDate from;                              // the day its prescription started
    std::array<Figure, MealPlan::kMeals> meals;
    Figure day; // kilocalories: the total, or the five meals added when it is empty
    std::array<Figure, MealPlan::kNutrients> nutrients; // grams, the five meals added
};

// The card's date picks the plan; a card without a real date has none. The
// returned plan points into `history`.
Card judge(const MealPlan::History &history, const TScheda &card);

// The card being typed on the workspace: its day's total is the meals added,
// as saving the card will compute it, whatever the total field still holds.
Card judgeTyped(const MealPlan::History &history, const TScheda &card);

// A figure as a line: "1650 di 1800 kcal: restano 150 (nel piano)", the
// numbers rounded to `decimals`.
QString text(const Figure &f, const QString &unit, int decimals = 0);

// The same figure in the short pieces the workspace shows beside the fields:
// "1650 di 1800 kcal", "rimangono 150 kcal" or "oltre di 300 kcal", and the
// mark of its verdict, a sign and a word so it does not rest on colour alone
// ("✓ nel piano", "▼ sotto", "▲ oltre"). Empty pieces when the figure is not
// known.
struct Words {
    QString amount;
    QString rest;
    QString mark;
};
Words words(const Figure &f, const QString &unit, int decimals = 0);
QString mark(Verdict v);

// Days of a period [from, to] with a card (the days of the trend series),
// those with a plan in force, and those on plan: their kilocalories within
// 10 % of the plan's. A day without kilocalories is not on plan.
struct Count {
    int withCard = 0;
    int withPlan = 0;
    int onPlan = 0;
};
Count count(const MealPlan::History &history, const Trend::Series &series, const QDate &from,
            const QDate &to);
// "Giorni nel piano: 3 su 6 con una scheda", naming the days without a plan
// in force when there are some.
QString countLine(const Count &c);

// The plan's daily kilocalories over the days [from, to], as stretches of days
// that share one figure, in date order; the days before the first
// prescription are in none.
struct Step {
    QDate from, to;
    double kcal = 0;
};
QList<Step> kcalSteps(const MealPlan::History &history, const QDate &from, const QDate &to);
} // namespace PlanJudgement
