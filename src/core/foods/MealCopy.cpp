#include "foods/MealCopy.h"

#include "storage/DiaryFile.h"
#include "storage/Formats.h"
#include "storage/Numbers.h"
#include "trend/Trend.h"
#include "workspace/Calcoli.h"

#include <algorithm>
#include <limits>

namespace {
bool validMeal(int m) { return m >= 0 && m < MealMemory::kMeals; }
} // namespace

QList<MealCopy::Listed> MealCopy::lastCards(const QString &diaryPath, int count) {
    QList<Listed> out;
    DiaryFile diary;
    if (count <= 0 || !diary.open(diaryPath, DiaryFile::Mode::ReadExisting))
        return out;
    const qint64 n = diary.count();
    diary.forEach(std::max<qint64>(0, n - count), n, [&](qint64 k, const char *record) {
        out.append({k, TScheda::fromBytes(record)});
        return true;
    });
    std::reverse(out.begin(), out.end());
    return out;
}

MealCopy::Listed MealCopy::latestBefore(const QString &diaryPath, const QDate &date) {
    Listed best;
    DiaryFile diary;
    if (!diary.open(diaryPath, DiaryFile::Mode::ReadExisting))
        return best;
    QDate bestDate;
    // Cards need not stand in date order: one typed in late sits at the end.
    diary.forEach(0, std::numeric_limits<qint64>::max(), [&](qint64 k, const char *record) {
        const QDate d = Trend::parseDate(Scheda::fieldBytes(record, Scheda::Data));
        if (d.isValid() && d < date && (!bestDate.isValid() || d >= bestDate)) {
            bestDate = d;
            best = {k, TScheda::fromBytes(record)};
        }
        return true;
    });
    return best;
}

MealCopy::Listed MealCopy::onDate(const QString &diaryPath, const QDate &date) {
    Listed found;
    DiaryFile diary;
    if (!date.isValid() || !diary.open(diaryPath, DiaryFile::Mode::ReadExisting))
        return found;
    diary.forEach(0, std::numeric_limits<qint64>::max(), [&](qint64 k, const char *record) {
        if (Trend::parseDate(Scheda::fieldBytes(record, Scheda::Data)) == date)
            found = {k, TScheda::fromBytes(record)};
        return true;
    });
    return found;
}

QList<int> MealCopy::filled(const TScheda &to, const QList<int> &meals) {
    QList<int> out;
    for (int m : meals) {
        if (!validMeal(m))
            continue;
        const std::array<int, 5> f = MealMemory::fields(m);
        bool held = !Formats::trim(to[f[0]]).isEmpty();
        for (int i = 1; i < 5 && !held; ++i) {
            const QString t = Formats::trim(to[f[i]]);
            const auto v = Numbers::read(t);
            held = !t.isEmpty() && !(v && *v == 0);
        }
        if (held)
            out.append(m);
    }
    return out;
}

void MealCopy::copy(const TScheda &from, const CardMeals &fromMeals, TScheda &to,
                    CardMeals &toMeals, const QList<int> &meals) {
    for (int m : meals) {
        if (!validMeal(m))
            continue;
        for (int f : MealMemory::fields(m))
            to[f] = from[f];
        toMeals[m] = fromMeals[m];
    }
    std::array<QString, 5> kcal;
    for (int m = 0; m < MealMemory::kMeals; ++m) {
        const QString k = Formats::trim(to[Scheda::ColKcal + m]);
        kcal[m] = k.isEmpty() ? QStringLiteral("0") : k;
    }
    to[Scheda::TotKcal] = Calcoli::totaleKcal(kcal);
}
