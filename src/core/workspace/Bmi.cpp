/*
 * Computes the body mass index and turns it into a category message for a woman or a man, all in
 * long double. index divides the weight by the square of the height in metres, and rounded cuts
 * the result to two decimals. categoryIndex counts how many of one sex's bounds the unrounded
 * index reaches, and category uses that count to pick the message from that sex's list. sessoOf
 * maps the sex letter, and typed reads a typed number or fails with Invalid.
 */
#include "workspace/Bmi.h"

#include "storage/Numbers.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {
// Each sex has its own bounds; a row applies from its bound up to the next one.
struct Bound {
    // The bound for a woman and the bound for a man.
    long double donna, uomo;
};
// Each column rises from row to row, so the number of bounds an index reaches is also the row it
// falls in.
constexpr std::array<Bound, 9> kBounds = {{
    {17.5L, 17.5L},
    {19.1L, 20.7L},
    {25.8L, 26.4L},
    {27.3L, 27.8L},
    {32.3L, 31.1L},
    {35.0L, 35.0L},
    {40.0L, 40.0L},
    {50.0L, 50.0L},
    {60.0L, 60.0L},
}};
// Below the first bound, then one message per bound.
constexpr std::array<const char *, 10> kDonna = {"SEI ANORESSICA!",
                                                 "SEI SOTTOPESO!",
                                                 "IL TUO PESO E' NELLA NORMA!",
                                                 "SEI LEGGERMENTE SOVRAPPESO!",
                                                 "SEI SOVRAPPESO!",
                                                 "SEI OBESA!",
                                                 "SEI GRAVEMENTE OBESA!",
                                                 "SEI PATOLOGICAMENTE OBESA!",
                                                 "SEI SUPER-OBESA!",
                                                 "LA TUA OBESITA' E' GRAVISSIMA!"};
// Ten messages for nine bounds: categoryIndex gives 0 to 9, so any result is a valid index here.
constexpr std::array<const char *, 10> kUomo = {"SEI ANORESSICO!",
                                                "SEI SOTTOPESO!",
                                                "IL TUO PESO E' NELLA NORMA!",
                                                "SEI LEGGERMENTE SOVRAPPESO!",
                                                "SEI SOVRAPPESO!",
                                                "SEI OBESO!",
                                                "SEI GRAVEMENTE OBESO!",
                                                "SEI PATOLOGICAMENTE OBESO!",
                                                "SEI SUPER-OBESO!",
                                                "LA TUA OBESITA' E' GRAVISSIMA!"};
} // namespace

double Bmi::index(double weightKg, double heightCm) {
    // 175 cm gives 1.75 m and a square of 3.0625, so 70 kg gives about 22.857.
    const long double metres = static_cast<long double>(heightCm) / 100.0L;
    return static_cast<double>(static_cast<long double>(weightKg) / (metres * metres));
}

double Bmi::rounded(double index) {
    // Adding 0.5 before the cut rounds half up: 22.857 gives 2285.7 + 0.5 = 2286.2, kept as 2286,
    // so 22.86.
    const long double scaled = static_cast<long double>(index) * 100.0L + 0.5L;
    // From 2^63 on a double has no fraction to round; the whole-number cut
    // would overflow, so the index stays as it is.
    if (!(std::fabs(scaled) < 9.2e18L))
        return index;
    const auto whole = static_cast<std::int64_t>(scaled);
    return static_cast<double>(static_cast<long double>(whole) / 100.0L);
}

int Bmi::categoryIndex(double index, Sesso sesso) {
    const long double i = index;
    int row = 0;
    // Counts every bound at or below the index. For a woman, 26.0 reaches 17.5, 19.1 and 25.8, so
    // the row is 3, "slightly overweight". A NaN reaches none and gives 0.
    for (const Bound &b : kBounds)
        if (i >= (sesso == Sesso::Donna ? b.donna : b.uomo))
            ++row;
    return row;
}

QString Bmi::category(double index, Sesso sesso) {
    const auto row = std::size_t(categoryIndex(index, sesso));
    return QString::fromLatin1(sesso == Sesso::Donna ? kDonna[row] : kUomo[row]);
}

std::optional<Bmi::Sesso> Bmi::sessoOf(QChar c) {
    // Only capital letters match, so a lower-case letter gives none.
    if (c == u'F' || c == u'D')
        return Sesso::Donna;
    if (c == u'M' || c == u'U')
        return Sesso::Uomo;
    return std::nullopt;
}

Result<double> Bmi::typed(const QString &text) {
    if (const auto v = Numbers::read(text))
        return {*v, {}};
    // A failed reading carries 0 as its value, so callers must check the status.
    return {0,
            {SafeIo::Problem::Invalid,
             QStringLiteral("'%1' is not a valid floating point value").arg(text)}};
}
