// The remembered meals of a diary of ten years (one card a day, three meals
// composed with "Alimenti"): the usual foods of a meal and the foods of one
// meal opened again, beside the raw read of the diary and its meals file; the
// last 14 cards for "Copia da..." at 100,000 cards beside the raw read of their
// bytes.
#include "BenchDiaries.h"
#include "MealCards.h"
#include "foods/MealCopy.h"
#include "foods/MealMemory.h"
#include "storage/DiaryFile.h"
#include "storage/Formats.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {
constexpr int kDays = 3653;
const QDate kToday(2024, 12, 31);

Food food(int i) {
    Food f;
    f.ndb = 1000 + i;
    f.name = QStringLiteral("Alimento numero %1").arg(i);
    f.kcal = 50 + i * 7 % 400;
    f.proteine = i % 20;
    f.grassi = i % 15;
    f.carbo = i % 60;
    f.sodio = i * 3;
    return f;
}

// Day d's meals: three to five foods each, a usual core and some variety.
CardMeals mealsOf(int d) {
    CardMeals m;
    for (int meal : {0, 2, 4}) {
        m[meal].emplace();
        const int base = meal * 20;
        m[meal]->lines.append({food(base), 50});
        m[meal]->lines.append({food(base + 1 + d % 3), 30.0 + d % 4 * 10});
        for (int k = 0; k < d % 3 + 1; ++k)
            m[meal]->lines.append({food(base + 5 + (d + k * 7) % 15), 10.0 + k * 5});
    }
    return m;
}

TScheda cardOf(int d, const CardMeals &meals) {
    TScheda c =
        MealCards::withMeals(MealCards::dated(Formats::date(kToday.addDays(d - kDays + 1))), meals);
    c[Scheda::Paziente] = QStringLiteral("Mario Rossi");
    return c;
}

// The ten-year diary and its meals file, made once.
const QString &tenYears() {
    static const QString path = [] {
        MealMemory memory;
        const QString p = benchDiary("dieci_anni.dia", kDays, [&memory](qint64 d) {
            const CardMeals m = mealsOf(int(d));
            const TScheda c = cardOf(int(d), m);
            memory.remember(c, m);
            return c;
        });
        QFile f(MealMemory::pathOf(p));
        if (f.open(QIODevice::WriteOnly))
            f.write(memory.bytes());
        return p;
    }();
    return path;
}

QByteArray readWhole(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_RawReadDiaryAndMeals(benchmark::State &st) {
    const QString &diary = tenYears();
    for (auto _ : st) {
        benchmark::DoNotOptimize(readWhole(diary));
        benchmark::DoNotOptimize(readWhole(MealMemory::pathOf(diary)));
    }
}
BENCHMARK(BM_RawReadDiaryAndMeals)->Unit(benchmark::kMillisecond);

void BM_UsualFoods(benchmark::State &st) {
    const QString &diary = tenYears();
    for (auto _ : st)
        benchmark::DoNotOptimize(MealMemory::usualFoods(diary, 0, kToday));
}
BENCHMARK(BM_UsualFoods)->Unit(benchmark::kMillisecond);

void BM_OpenRememberedMeal(benchmark::State &st) {
    const QString &diary = tenYears();
    const TScheda last = cardOf(kDays - 1, mealsOf(kDays - 1));
    for (auto _ : st)
        benchmark::DoNotOptimize(MealMemory::forCard(diary, last));
}
BENCHMARK(BM_OpenRememberedMeal)->Unit(benchmark::kMillisecond);

QString cards(qint64 n) {
    return benchDiary(QStringLiteral("c%1.dia").arg(n), n,
                      [](qint64 k) { return cardOf(int(k % kDays), mealsOf(int(k % kDays))); });
}

// The floor: the bytes of the last 14 cards, read as they lie.
void BM_RawReadLast14(benchmark::State &st) {
    const QString path = cards(st.range(0));
    for (auto _ : st) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            st.SkipWithError("no diary");
        const qint64 n = f.size() / Scheda::kSize;
        f.seek((n - std::min<qint64>(n, 14)) * Scheda::kSize);
        benchmark::DoNotOptimize(f.readAll());
    }
}
BENCHMARK(BM_RawReadLast14)->Arg(14)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LastCards(benchmark::State &st) {
    const QString path = cards(st.range(0));
    for (auto _ : st)
        benchmark::DoNotOptimize(MealCopy::lastCards(path));
}
BENCHMARK(BM_LastCards)->Arg(14)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
