/*
 * Holds a diary card against the plan in force on its date and puts the results into Italian
 * words. judge finds the day plan through the history and pairs each of the card's values with its
 * target: the kilocalories of each meal, the day's total and the grams of each nutrient. Each
 * resulting Figure takes its verdict from verdict, and judgeTyped only empties the total first.
 * text, words and mark render one Figure, count and countLine tally the on-plan days of a series,
 * and kcalSteps groups the plan's daily kilocalories into runs.
 */
#include "plan/PlanJudgement.h"

#include "storage/Formats.h"
#include "storage/Numbers.h"

#include <cmath>

namespace PlanJudgement {
namespace {
using Trend::has;
using Trend::kNone;

// A field's number; an empty field counts as nothing eaten.
double amountOf(const TScheda &card, int field) {
    const QString t = Formats::trim(card[field]);
    if (t.isEmpty())
        return 0;
    // An unreadable number becomes kNone, so its figure's verdict is Unknown; only a blank or
    // all-space field reads as 0.
    return Numbers::read(t).value_or(kNone);
}

// The verdict is worked out here from the two numbers, so every Figure built in this file carries
// the verdict of its own values.
Figure figure(double eaten, double target) { return {eaten, target, verdict(eaten, target)}; }
} // namespace

Verdict verdict(double eaten, double target) {
    if (!has(eaten) || !has(target))
        return Verdict::Unknown;
    // A hair of room, so a bound typed as such (1620 for 1800) counts as within.
    if (std::fabs(eaten - target) <= kTolerance * target + 1e-9)
        return Verdict::OnPlan;
    // Outside the band the sign decides: for a target of 1800 the band is 180, so 1980 is still on
    // plan, 1619 is Under and 1981 is Over.
    return eaten < target ? Verdict::Under : Verdict::Over;
}

// When the card's date finds no prescription, the Card comes back with a null plan and every
// figure left Unknown.
Card judge(const MealPlan::History &history, const TScheda &card) {
    Card out;
    const QDate date = Trend::parseDate(Formats::trim(card[Scheda::Data]).toLatin1());
    const MealPlan::Prescription *p = history.on(date);
    if (!p)
        return out;
    // Both plan and the prescription it comes from live inside history, so the Card is only good
    // while history is unchanged.
    out.plan = &p->on(date);
    out.from = p->from;
    double sum = 0;
    for (int m = 0; m < MealPlan::kMeals; ++m) {
        const double eaten = amountOf(card, Scheda::ColKcal + m);
        out.meals[std::size_t(m)] = figure(eaten, out.plan->mealKcal(m));
        sum += eaten;
    }
    // A filled total field wins over the meals' sum even when the two disagree; judgeTyped clears
    // the field to force the sum.
    const double total =
        Formats::trim(card[Scheda::TotKcal]).isEmpty() ? sum : amountOf(card, Scheda::TotKcal);
    out.day = figure(total, out.plan->kcal);
    constexpr int kFirst[MealPlan::kNutrients] = {Scheda::ColProteine, Scheda::ColGrassi,
                                                  Scheda::ColCarbo};
    for (int n = 0; n < MealPlan::kNutrients; ++n) {
        double grams = 0;
        for (int m = 0; m < MealPlan::kMeals; ++m)
            grams += amountOf(card, kFirst[n] + m);
        // A nutrient the plan gives no grams for has no target, so its figure stays Unknown
        // whatever was eaten.
        out.nutrients[std::size_t(n)] = figure(grams, out.plan->grams(n).value_or(kNone));
    }
    return out;
}

Card judgeTyped(const MealPlan::History &history, const TScheda &card) {
    TScheda typed = card;
    typed[Scheda::TotKcal].clear();
    return judge(history, typed);
}

QString text(const Figure &f, const QString &unit, int decimals) {
    const auto n = [decimals](double v) { return MealPlan::shown(v, decimals); };
    if (!has(f.target))
        return has(f.eaten) ? n(f.eaten) + u' ' + unit : QString();
    if (!has(f.eaten))
        return QStringLiteral("piano: %1 %2").arg(n(f.target), unit);
    // Example: 2100 eaten against 1800 gives rest -300, so the line reads "2100 di 1800 kcal: 300
    // in più (sopra il piano)", because 300 exceeds the 180 band.
    const double rest = f.remaining();
    QString where;
    switch (f.verdict) {
    case Verdict::OnPlan:
        where = QStringLiteral("nel piano");
        break;
    case Verdict::Under:
        where = QStringLiteral("sotto il piano");
        break;
    case Verdict::Over:
        where = QStringLiteral("sopra il piano");
        break;
    case Verdict::Unknown:
        break;
    }
    return QStringLiteral("%1 di %2 %3: %4 (%5)")
        .arg(n(f.eaten), n(f.target), unit,
             rest >= 0 ? QStringLiteral("restano %1").arg(n(rest))
                       : QStringLiteral("%1 in più").arg(n(-rest)),
             where);
}

QString mark(Verdict v) {
    switch (v) {
    case Verdict::OnPlan:
        return QStringLiteral("\u2713 nel piano");
    case Verdict::Under:
        return QStringLiteral("\u25BC sotto");
    case Verdict::Over:
        return QStringLiteral("\u25B2 oltre");
    case Verdict::Unknown:
        break;
    }
    return {};
}

Words words(const Figure &f, const QString &unit, int decimals) {
    const auto n = [&](double v) { return MealPlan::shown(v, decimals) + u' ' + unit; };
    if (!has(f.target))
        return {};
    if (!has(f.eaten))
        return {QStringLiteral("piano: %1").arg(n(f.target)), {}, {}};
    const double rest = f.remaining();
    // Example: 1950 against 1800 gives "1950 di 1800 kcal", "oltre di 150 kcal" and "✓ nel piano":
    // the rest piece shows the excess while the mark still counts 150 as within the band.
    return {QStringLiteral("%1 di %2").arg(MealPlan::shown(f.eaten, decimals), n(f.target)),
            rest >= 0 ? QStringLiteral("rimangono %1").arg(n(rest))
                      : QStringLiteral("oltre di %1").arg(n(-rest)),
            mark(f.verdict)};
}

Count count(const MealPlan::History &history, const Trend::Series &series, const QDate &from,
            const QDate &to) {
    Count c;
    for (const Trend::Day &d : series.days) {
        if (d.date < from || d.date > to)
            continue;
        ++c.withCard;
        const MealPlan::DayPlan *plan = history.dayOn(d.date);
        if (!plan)
            continue;
        ++c.withPlan;
        // A day with no kilocalories gets an Unknown verdict and so is never counted as on plan.
        if (verdict(d.kcal, plan->kcal) == Verdict::OnPlan)
            ++c.onPlan;
    }
    return c;
}

QString countLine(const Count &c) {
    QString line =
        QStringLiteral("Giorni nel piano: %1 su %2 con una scheda").arg(c.onPlan).arg(c.withCard);
    if (c.withPlan < c.withCard)
        line += c.withCard - c.withPlan == 1
                    ? QStringLiteral(" (1 senza un piano in vigore)")
                    : QStringLiteral(" (%1 senza un piano in vigore)").arg(c.withCard - c.withPlan);
    return line;
}

QList<Step> kcalSteps(const MealPlan::History &history, const QDate &from, const QDate &to) {
    QList<Step> steps;
    if (!from.isValid() || !to.isValid())
        return steps;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        const MealPlan::DayPlan *plan = history.dayOn(d);
        if (!plan)
            continue;
        // A day extends the last step only when it directly follows it and has the same
        // kilocalories. A day without a plan leaves a gap, so 1800 on days 1 to 3, no plan on day
        // 4 and 1800 on day 5 give two steps.
        if (!steps.isEmpty() && steps.back().to == d.addDays(-1) && steps.back().kcal == plan->kcal)
            steps.back().to = d;
        else
            steps.append({d, d, plan->kcal});
    }
    return steps;
}
} // namespace PlanJudgement
