#include "foods/DayNutrients.h"

#include "storage/DiaryFile.h"
#include "storage/Formats.h"
#include "storage/Numbers.h"
#include "trend/Trend.h"

#include <QSet>

namespace {
// A field the user left as a new card has it: empty, or a number field at 0.
bool filled(const QString &text) {
    const QString t = Formats::trim(text);
    if (t.isEmpty())
        return false;
    const std::optional<double> n = Numbers::read(t);
    return !n || *n != 0;
}

bool filled(const MealTexts &t) {
    return filled(t.foods) || filled(t.proteine) || filled(t.grassi) || filled(t.carbo) ||
           filled(t.kcal);
}

MealTexts mealOf(const TScheda &card, int meal) {
    const std::array<int, 5> f = MealMemory::fields(meal);
    return {card[f[0]], card[f[1]], card[f[2]], card[f[3]], card[f[4]]};
}

constexpr unsigned kFour =
    Nutrients::Fibre | Nutrients::Zuccheri | Nutrients::Saturi | Nutrients::Sodio;

// The meals of `held` are those the card holds as their foods give them.
DayNutrients summed(const TScheda &card, const std::array<const RememberedMeal *, 5> &held) {
    DayNutrients day;
    for (int m = 0; m < MealMemory::kMeals; ++m) {
        if (const RememberedMeal *r = held[std::size_t(m)]) {
            day.any = true;
            const Nutrients n = MealApply::total(r->lines);
            day.sum += n;
            if (n.unknown & kFour)
                day.gaps |= DayNutrients::MissingValue;
            if (filled(r->typed))
                day.gaps |= DayNutrients::TypedMeal;
        } else if (filled(mealOf(card, m))) {
            day.gaps |= DayNutrients::TypedMeal;
        }
    }
    return day;
}
} // namespace

DayNutrients DayNutrients::of(const TScheda &card, const CardMeals &meals) {
    const QByteArray record = card.toBytes();
    std::array<const RememberedMeal *, 5> held{};
    for (int m = 0; m < MealMemory::kMeals; ++m) {
        const auto &remembered = meals[std::size_t(m)];
        if (remembered && MealMemory::holds(card, record, m, *remembered))
            held[std::size_t(m)] = &*remembered;
    }
    return summed(card, held);
}

QString DayNutrients::text() const {
    if (!any)
        return {};
    const auto g = [](double v) { return NutrientMath::oneDecimal(v) + QStringLiteral(" g"); };
    QString out = QStringLiteral("Fibre %1 · Zuccheri %2 · Grassi saturi %3 · Sale %4")
                      .arg(g(sum.fibre), g(sum.zuccheri), g(sum.saturi), g(sum.sale()));
    QStringList notes;
    if (gaps & TypedMeal)
        notes << QStringLiteral("solo i pasti composti con Alimenti");
    if (gaps & MissingValue)
        notes << QStringLiteral("alcuni alimenti senza dati");
    if (!notes.isEmpty())
        out += QStringLiteral(" (%1)").arg(notes.join(QStringLiteral("; ")));
    return out;
}

QHash<QDate, DayNutrients> DayNutrients::ofDiary(const QString &diaryPath, QString *problem) {
    QHash<QDate, DayNutrients> days;
    // The dates with remembered meals, gathered while the file is read.
    QSet<QString> dates;
    MealMemory memory;
    memory.load(MealMemory::pathOf(diaryPath), [&dates](const QString &date, int) {
        dates.insert(date);
        return true;
    });
    if (problem)
        *problem = memory.problem();
    // Without a remembered meal the diary need not be read at all.
    if (dates.isEmpty())
        return days;
    DiaryFile::forEachRecord(diaryPath, [&](qint64, const char *record) {
        if (!dates.contains(Scheda::readField(record, Scheda::Data)))
            return true;
        // A meal found by its tie is what its foods give: the file keeps no other.
        std::array<const RememberedMeal *, 5> held{};
        bool found = false;
        for (int m = 0; m < MealMemory::kMeals; ++m) {
            held[std::size_t(m)] = memory.find(m, MealMemory::tie(record, m));
            found = found || held[std::size_t(m)];
        }
        const QDate date = Trend::parseDate(Scheda::fieldBytes(record, Scheda::Data));
        if (found && date.isValid())
            days.insert(date, summed(TScheda::fromBytes(record), held));
        return true;
    });
    return days;
}
