#include "plan/MealPlan.h"

#include "storage/Formats.h"
#include "storage/Numbers.h"
#include "trend/Trend.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace MealPlan {
namespace {
// Shares typed with decimals (33,3 + 33,3 + 33,4) add up exactly enough;
// nutrients given in whole grams may pass the day's kcal by rounding.
constexpr double kShareSlack = 0.005;
constexpr double kNutrientSlack = 0.005;

const char *const kMealNames[] = {"Colazione", "Spuntino", "Pranzo", "Merenda", "Cena"};
const char *const kOfMeal[] = {"della colazione", "dello spuntino", "del pranzo", "della merenda",
                               "della cena"};
const char *const kNutrientNames[] = {"Proteine", "Grassi", "Carboidrati"};
const char *const kOfNutrient[] = {"delle proteine", "dei grassi", "dei carboidrati"};
const char *const kWeekdays[] = {"Lunedì",  "Martedì", "Mercoledì", "Giovedì",
                                 "Venerdì", "Sabato",  "Domenica"};

template <typename T> std::optional<T> fail(Issue *issue, Issue found) {
    if (issue)
        *issue = std::move(found);
    return std::nullopt;
}

QString of(int nutrient) { return QString::fromUtf8(kOfNutrient[nutrient]); }
} // namespace

std::optional<double> DayPlan::grams(int n) const {
    const Amount &a = nutrients[std::size_t(n)];
    switch (a.unit) {
    case Amount::Unit::Grams:
        return a.value;
    case Amount::Unit::Percent:
        return a.value / 100 * kcal / kKcalPerGram[std::size_t(n)];
    case Amount::Unit::None:
        break;
    }
    return std::nullopt;
}

std::optional<double> DayPlan::percent(int n) const {
    const Amount &a = nutrients[std::size_t(n)];
    switch (a.unit) {
    case Amount::Unit::Percent:
        return a.value;
    case Amount::Unit::Grams:
        if (kcal > 0)
            return a.value * kKcalPerGram[std::size_t(n)] / kcal * 100;
        break;
    case Amount::Unit::None:
        break;
    }
    return std::nullopt;
}

const DayPlan &Prescription::on(const QDate &date) const {
    return byWeekday && date.isValid() ? days[std::size_t(date.dayOfWeek() - 1)] : days[0];
}

void Prescription::copyToOtherDays(int day) {
    const DayPlan source = days[std::size_t(day)];
    days.fill(source);
}

const Prescription *History::on(const QDate &date) const {
    if (!date.isValid())
        return nullptr;
    // The last one that started on or before the day.
    const auto after =
        std::upper_bound(prescriptions.begin(), prescriptions.end(), date,
                         [](const QDate &d, const Prescription &p) { return d < p.from; });
    return after == prescriptions.begin() ? nullptr : &*(after - 1);
}

const DayPlan *History::dayOn(const QDate &date) const {
    const Prescription *p = on(date);
    return p ? &p->on(date) : nullptr;
}

std::optional<double> readKcal(const QString &text, Issue *issue) {
    const auto found = [&](const char *message) {
        return fail<double>(issue, {Issue::Field::Kcal, 0, -1, 0, QString::fromUtf8(message)});
    };
    if (Formats::trim(text).isEmpty())
        return found("Attenzione: indicare le chilocalorie al giorno.");
    const auto v = Numbers::read(text);
    if (!v)
        return found("Attenzione: le chilocalorie al giorno vanno indicate con un numero, per "
                     "esempio 1800.");
    if (*v <= 0)
        return found("Attenzione: le chilocalorie al giorno devono essere più di 0.");
    if (*v > kMaxKcal)
        return found("Attenzione: le chilocalorie al giorno non possono essere più di 10000.");
    return v;
}

std::optional<Amount> readAmount(int nutrient, const QString &text, Amount::Unit unit,
                                 Issue *issue) {
    const auto found = [&](const QString &message) {
        return fail<Amount>(issue, {Issue::Field::Nutrient, nutrient, -1, 0, message});
    };
    if (Formats::trim(text).isEmpty() || unit == Amount::Unit::None)
        return Amount{};
    const auto v = Numbers::read(text);
    if (!v)
        return found(QStringLiteral("Attenzione: il valore %1 va indicato con un numero (usare la "
                                    "virgola per i decimali).")
                         .arg(of(nutrient)));
    if (*v < 0)
        return found(
            QStringLiteral("Attenzione: il valore %1 non può essere negativo.").arg(of(nutrient)));
    if (unit == Amount::Unit::Percent && *v > 100)
        return found(QStringLiteral("Attenzione: il valore %1 non può superare il 100 % delle "
                                    "chilocalorie.")
                         .arg(of(nutrient)));
    return Amount{unit, *v};
}

std::optional<double> readShare(int meal, const QString &text, Issue *issue) {
    const auto found = [&](const QString &message) {
        return fail<double>(issue, {Issue::Field::Share, meal, -1, 0, message});
    };
    const QString of = QString::fromUtf8(kOfMeal[meal]);
    // A meal left empty has no share of the day.
    if (Formats::trim(text).isEmpty())
        return 0.0;
    const auto v = Numbers::read(text);
    if (!v)
        return found(QStringLiteral("Attenzione: la quota %1 va indicata con un numero.").arg(of));
    if (*v < 0)
        return found(QStringLiteral("Attenzione: la quota %1 non può essere negativa.").arg(of));
    if (*v > 100)
        return found(QStringLiteral("Attenzione: la quota %1 non può superare il 100 %.").arg(of));
    return v;
}

std::optional<QDate> readFrom(const QString &text, const QDate &firstCard, Issue *issue) {
    const auto found = [&](const QString &message) {
        return fail<QDate>(issue, {Issue::Field::From, 0, -1, 0, message});
    };
    const QString t = Formats::trim(text);
    if (t.isEmpty())
        return found(QStringLiteral("Attenzione: indicare la data da cui vale il piano "
                                    "(gg/mm/aaaa)."));
    const QDate d = Trend::parseDate(t.toLatin1());
    if (!d.isValid())
        return found(QStringLiteral("Attenzione: \"%1\" non è una data valida: scriverla come "
                                    "gg/mm/aaaa, per esempio 01/03/2024.")
                         .arg(t));
    if (firstCard.isValid() && d < firstCard)
        return found(QStringLiteral("Attenzione: il piano non può valere da un giorno precedente "
                                    "la prima scheda del diario (%1).")
                         .arg(Formats::date(firstCard)));
    return d;
}

std::optional<Issue> check(const DayPlan &day) {
    Issue issue;
    if (!readKcal(Numbers::general(day.kcal), &issue))
        return issue;
    double nutrientKcal = 0;
    for (int n = 0; n < kNutrients; ++n) {
        const Amount &a = day.nutrients[std::size_t(n)];
        if (a.unit != Amount::Unit::None &&
            !readAmount(n, Numbers::general(a.value), a.unit, &issue))
            return issue;
        nutrientKcal += day.grams(n).value_or(0) * kKcalPerGram[std::size_t(n)];
    }
    if (nutrientKcal > day.kcal * (1 + kNutrientSlack))
        return Issue{Issue::Field::Nutrient, 0, -1, 0,
                     QStringLiteral("Attenzione: proteine, grassi e carboidrati insieme danno %1 "
                                    "kcal, più delle %2 kcal al giorno del piano.")
                         .arg(shown(nutrientKcal), shown(day.kcal))};
    for (int m = 0; m < kMeals; ++m)
        if (!readShare(m, Numbers::general(day.shares[std::size_t(m)]), &issue))
            return issue;
    const double sum = std::accumulate(day.shares.begin(), day.shares.end(), 0.0);
    if (std::fabs(sum - 100) > kShareSlack)
        return Issue{Issue::Field::Share, 0, -1, 0,
                     QStringLiteral("Attenzione: le quote dei cinque pasti sommano a %1 %: "
                                    "devono fare 100 %.")
                         .arg(shown(sum, 2))};
    return std::nullopt;
}

std::optional<Issue> check(const History &history) {
    for (int i = 0; i < history.prescriptions.size(); ++i) {
        const Prescription &p = history.prescriptions[i];
        const auto at = [&](Issue issue, int day) {
            issue.prescription = i;
            issue.day = day;
            return std::optional<Issue>(std::move(issue));
        };
        if (!p.from.isValid())
            return at({Issue::Field::From, 0, -1, 0,
                       QStringLiteral("Attenzione: indicare la data da cui vale il piano "
                                      "(gg/mm/aaaa).")},
                      0);
        if (i > 0 && p.from <= history.prescriptions[i - 1].from)
            return at({Issue::Field::From, 0, -1, 0,
                       p.from == history.prescriptions[i - 1].from
                           ? QStringLiteral("Attenzione: due prescrizioni valgono dallo stesso "
                                            "giorno (%1).")
                                 .arg(Formats::date(p.from))
                           : QStringLiteral("Attenzione: le prescrizioni non sono in ordine di "
                                            "data.")},
                      0);
        for (int d = 0; d < (p.byWeekday ? kDays : 1); ++d)
            if (auto issue = check(p.days[std::size_t(d)]))
                return at(std::move(*issue), d);
    }
    return std::nullopt;
}

QString mealName(int meal) { return QString::fromUtf8(kMealNames[meal]); }
QString nutrientName(int n) { return QString::fromUtf8(kNutrientNames[n]); }
QString weekdayName(int day) { return QString::fromUtf8(kWeekdays[day]); }

QString shown(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return Numbers::general(std::round(value * scale) / scale);
}
} // namespace MealPlan
