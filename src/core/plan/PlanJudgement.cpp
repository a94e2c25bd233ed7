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
    return Numbers::read(t).value_or(kNone);
}

Figure figure(double eaten, double target) { return {eaten, target, verdict(eaten, target)}; }
} // namespace

Verdict verdict(double eaten, double target) {
    if (!has(eaten) || !has(target))
        return Verdict::Unknown;
    // A hair of room, so a bound typed as such (1620 for 1800) counts as within.
    if (std::fabs(eaten - target) <= kTolerance * target + 1e-9)
        return Verdict::OnPlan;
    return eaten < target ? Verdict::Under : Verdict::Over;
}

Card judge(const MealPlan::History &history, const TScheda &card) {
    Card out;
    const QDate date = Trend::parseDate(Formats::trim(card[Scheda::Data]).toLatin1());
    const MealPlan::Prescription *p = history.on(date);
    if (!p)
        return out;
    out.plan = &p->on(date);
    out.from = p->from;
    double sum = 0;
    for (int m = 0; m < MealPlan::kMeals; ++m) {
        const double eaten = amountOf(card, Scheda::ColKcal + m);
        out.meals[std::size_t(m)] = figure(eaten, out.plan->mealKcal(m));
        sum += eaten;
    }
    const double total =
        Formats::trim(card[Scheda::TotKcal]).isEmpty() ? sum : amountOf(card, Scheda::TotKcal);
    out.day = figure(total, out.plan->kcal);
    constexpr int kFirst[MealPlan::kNutrients] = {Scheda::ColProteine, Scheda::ColGrassi,
                                                  Scheda::ColCarbo};
    for (int n = 0; n < MealPlan::kNutrients; ++n) {
        double grams = 0;
        for (int m = 0; m < MealPlan::kMeals; ++m)
            grams += amountOf(card, kFirst[n] + m);
        out.nutrients[std::size_t(n)] = figure(grams, out.plan->grams(n).value_or(kNone));
    }
    return out;
}

QString text(const Figure &f, const QString &unit, int decimals) {
    const auto n = [decimals](double v) { return MealPlan::shown(v, decimals); };
    if (!has(f.target))
        return has(f.eaten) ? n(f.eaten) + u' ' + unit : QString();
    if (!has(f.eaten))
        return QStringLiteral("piano: %1 %2").arg(n(f.target), unit);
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
        if (verdict(d.kcal, plan->kcal) == Verdict::OnPlan)
            ++c.onPlan;
    }
    return c;
}
} // namespace PlanJudgement
