#include "workspace/Calcoli.h"

#include "storage/Numbers.h"

#include <cmath>

namespace {
// A result too large for a double (only reachable with exponents) is no result.
QString form(double v) { return std::isfinite(v) ? Numbers::general(v) : QString(); }
} // namespace

QString Calcoli::differenza(const QString &peso, const QString &obiettivo) {
    const auto a = Numbers::read(peso);
    const auto b = Numbers::read(obiettivo);
    if (!a || !b)
        return {};
    return form(*a - *b);
}

QString Calcoli::totaleKcal(const std::array<QString, 5> &kcal) {
    double sum = 0;
    for (const QString &k : kcal) {
        const auto v = Numbers::read(k);
        if (!v)
            return {};
        sum += *v;
    }
    return form(sum);
}
