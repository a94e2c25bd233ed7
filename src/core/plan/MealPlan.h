#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// A dietitian's prescription for a diary: the day's kilocalories, proteins,
// fats and carbohydrates (each in grams or in percent of the kilocalories) and
// the share of each of the five meals. A prescription holds from its date
// until the next one, so a new one never rewrites how earlier days are judged;
// it may differ by weekday.
namespace MealPlan {
inline constexpr int kMeals = 5; // colazione, spuntino, pranzo, merenda, cena
inline constexpr int kDays = 7;  // Monday first, as QDate::dayOfWeek() - 1
inline constexpr double kMaxKcal = 10000;

enum Nutrient { Proteine, Grassi, Carboidrati, kNutrients };
// kcal per gram.
inline constexpr std::array<double, kNutrients> kKcalPerGram{4, 9, 4};

// How a nutrient is prescribed: the unit the dietitian chose is kept, the
// other one follows from the day's kilocalories.
struct Amount {
    enum class Unit { None, Grams, Percent };
    Unit unit = Unit::None;
    double value = 0;
    bool operator==(const Amount &) const = default;
};

struct DayPlan {
    double kcal = 0;
    std::array<Amount, kNutrients> nutrients{};
    std::array<double, kMeals> shares{20, 10, 35, 10, 25}; // percent of the day

    // Of a nutrient; none when it is not prescribed.
    std::optional<double> grams(int nutrient) const;
    std::optional<double> percent(int nutrient) const;
    double mealKcal(int meal) const { return kcal * shares[std::size_t(meal)] / 100; }
    bool operator==(const DayPlan &) const = default;
};

struct Prescription {
    QDate from;
    bool byWeekday = false; // else days[0] holds for every day
    std::array<DayPlan, kDays> days{};

    const DayPlan &on(const QDate &date) const;
    // Gives every other weekday the plan of weekday `day` (0 = Monday).
    void copyToOtherDays(int day);
    bool operator==(const Prescription &) const = default;
};

// The prescriptions of a diary, in the order of their dates, none sharing one.
struct History {
    QList<Prescription> prescriptions;

    // The prescription in force on a day; none before the first one.
    const Prescription *on(const QDate &date) const;
    const DayPlan *dayOn(const QDate &date) const;
    bool operator==(const History &) const = default;
};

// What is wrong with a plan, in an Italian sentence that starts with
// "Attenzione:", and where.
struct Issue {
    enum class Field { Kcal, Nutrient, Share, From };
    Field field = Field::Kcal;
    int index = 0;         // the nutrient or meal
    int prescription = -1; // in a history
    int day = 0;           // of a prescription by weekday
    QString message;
};

// Reading the fields of the window: a number in the program's form, checked.
// An empty text of a nutrient is "not prescribed".
std::optional<double> readKcal(const QString &text, Issue *issue);
std::optional<Amount> readAmount(int nutrient, const QString &text, Amount::Unit unit,
                                 Issue *issue);
std::optional<double> readShare(int meal, const QString &text, Issue *issue);
// A real day in dd/MM/yyyy, not before the diary's first card (when it has one).
std::optional<QDate> readFrom(const QString &text, const QDate &firstCard, Issue *issue);

// The rules a whole day's plan keeps: kilocalories above 0 up to kMaxKcal,
// nutrients not negative and no percentage above 100, the three nutrients
// together at most the day's kilocalories, shares from 0 to 100 adding to 100.
std::optional<Issue> check(const DayPlan &day);
// Every day of every prescription, and their dates: valid, distinct, in order.
std::optional<Issue> check(const History &history);

// Italian names, for texts.
QString mealName(int meal);   // "Colazione"
QString nutrientName(int n);  // "Proteine"
QString weekdayName(int day); // "Lunedì"
// A figure as the windows show it: rounded to `decimals`, in the program's
// number form ("," for decimals, none when whole).
QString shown(double value, int decimals = 0);
} // namespace MealPlan
