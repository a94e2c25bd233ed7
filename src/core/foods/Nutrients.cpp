#include "foods/Nutrients.h"

#include "foods/FoodTable.h"
#include "storage/Numbers.h"

#include <cmath>

namespace {
// Sums of products land a hair off the decimal they stand for (0,15 is held
// as 0,1499999...); the nudge lets such ties round as written.
double roundTo(double value, double scale) {
    const double v = value * scale;
    return std::round(v + std::copysign(1e-7 * std::max(1.0, std::fabs(v)), v)) / scale;
}
} // namespace

Nutrients NutrientMath::forGrams(const Food &food, double grams) {
    const double k = grams / 100.0;
    Nutrients n{food.proteine * k, food.grassi * k, food.carbo * k, food.kcal * k};
    const struct {
        double per100;
        double *into;
        Nutrients::Extra bit;
    } extras[] = {{food.fibre, &n.fibre, Nutrients::Fibre},
                  {food.zuccheri, &n.zuccheri, Nutrients::Zuccheri},
                  {food.saturi, &n.saturi, Nutrients::Saturi},
                  {food.sodio, &n.sodio, Nutrients::Sodio}};
    for (const auto &e : extras) {
        if (std::isnan(e.per100))
            n.unknown |= e.bit;
        else
            *e.into = e.per100 * k;
    }
    return n;
}

QString NutrientMath::oneDecimal(double value) {
    return Numbers::general(roundTo(value, 10) + 0.0);
}

QString NutrientMath::whole(double value) {
    return QString::number(static_cast<qint64>(roundTo(value, 1)));
}

std::optional<double> NutrientMath::readQuantity(QStringView text) {
    const auto v = Numbers::read(text);
    if (!v || !(*v > 0) || *v > kMostGrams)
        return std::nullopt;
    return v;
}
