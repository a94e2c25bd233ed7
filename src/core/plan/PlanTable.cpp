/*
 * Builds the printable tables of a prescription: one per distinct day plan, with a row for each
 * meal giving its share of the day's kilocalories and grams, plus a total row at 100 %. Identical
 * day plans share one table, whose weekday list grows as they recur.
 */
#include "plan/PlanTable.h"

namespace PlanTable {
namespace {
Row rowOf(const MealPlan::DayPlan &d, const QString &name, double share) {
    // Example: 1800 kcal at a 30 % share gives 540. A nutrient with no grams in the plan stays
    // empty in the row.
    Row r{name, share, d.kcal * share / 100, {}};
    for (int n = 0; n < MealPlan::kNutrients; ++n)
        if (const auto g = d.grams(n))
            r.grams[std::size_t(n)] = *g * share / 100;
    return r;
}
} // namespace

QList<Table> tables(const MealPlan::Prescription &p) {
    QList<Table> out;
    QList<const MealPlan::DayPlan *> plans;
    for (int day = 0; day < (p.byWeekday ? MealPlan::kDays : 1); ++day) {
        const MealPlan::DayPlan &d = p.days[std::size_t(day)];
        qsizetype at = 0;
        while (at < plans.size() && !(*plans[at] == d))
            ++at;
        if (at == plans.size()) {
            plans << &d;
            Table t;
            for (int m = 0; m < MealPlan::kMeals; ++m)
                t.rows << rowOf(d, MealPlan::mealName(m), d.shares[std::size_t(m)]);
            t.total = rowOf(d, QStringLiteral("Totale"), 100);
            out << t;
        }
        out[at].weekdays << day;
    }
    // A plan for every day is read once and then given all seven weekdays, so daysText names it
    // "Tutti i giorni".
    if (!p.byWeekday)
        for (int day = 1; day < MealPlan::kDays; ++day)
            out[0].weekdays << day;
    return out;
}

QString daysText(const Table &t) {
    if (t.weekdays.size() == MealPlan::kDays)
        return QStringLiteral("Tutti i giorni");
    QStringList names;
    for (int d : t.weekdays)
        names << MealPlan::weekdayName(d);
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

const MealPlan::Prescription *toPrint(const MealPlan::History &h, const QDate &today) {
    if (const MealPlan::Prescription *now = h.on(today))
        return now;
    return h.prescriptions.isEmpty() ? nullptr : &h.prescriptions.front();
}
} // namespace PlanTable
