/*
 * Turns a diary file into a date-ordered series of days with weight, target, kilocalories and a
 * seven-day moving average, then sums up a period of it in Italian lines. load reads the two
 * halves of the file at once, each into its own Builder, and appends the second to the first so
 * file order holds. finish sorts the cards by day and merges the cards of one day. summarize finds
 * the period by binary search over the sorted days, counted back from the last day on or before
 * today.
 */
#include "trend/Trend.h"

#include "lists/InHalves.h"
#include "storage/DiaryFile.h"
#include "storage/Formats.h"
#include "storage/Numbers.h"
#include "storage/Scheda.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace Trend {
namespace {
constexpr int kWindowDays = 7;

// Field texts that matter here are digits, ",", "/" and signs: bytes and
// Latin-1 characters agree on them, and any other byte makes no number.
double number(const char *record, int field) {
    // An empty field is no value rather than a number that failed to read.
    const QByteArrayView b = Scheda::fieldBytes(record, field);
    if (b.isEmpty())
        return kNone;
    return Numbers::readLatin1(b).value_or(kNone);
}

// Zero and negative numbers count as no value, so a weight of 0 never reaches the chart or the
// averages.
double positive(double v) { return has(v) && v > 0 ? v : kNone; }

int digits(QByteArrayView t, qsizetype from, qsizetype n) {
    int v = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        // Any byte that is not a digit, a sign included, makes the part invalid; -1 is outside
        // every range accepted below.
        if (t[i] < '0' || t[i] > '9')
            return -1;
        v = v * 10 + (t[i] - '0');
    }
    return v;
}

QString signedKg(double v) {
    const QString s = kg(v);
    // A plus sign marks gains; zero, which kg never prints as "-0,0", stays without a sign.
    return s.startsWith(u'-') || s == QLatin1String("0,0") ? s : u'+' + s;
}
} // namespace

qint64 Series::weighings() const {
    return std::count_if(days.begin(), days.end(), [](const Day &d) { return has(d.weight); });
}

QDate parseDate(QByteArrayView t) {
    // Only the fixed form dd/mm/yyyy is taken: "1/2/2024" is refused by its length.
    if (t.size() != 10 || t[2] != '/' || t[5] != '/')
        return {};
    const int d = digits(t, 0, 2), m = digits(t, 3, 2), y = digits(t, 6, 4);
    // Year 0 is refused here; month and day ranges are left for QDate to check.
    if (d < 0 || m < 0 || y < 1)
        return {};
    return QDate(y, m, d); // invalid for 31/02 and the like
}

double kcalOf(const char *record) {
    using namespace Scheda;
    // A total that is present wins even when it is unreadable, and then the day has no
    // kilocalories.
    if (!fieldBytes(record, TotKcal).isEmpty())
        return positive(number(record, TotKcal));
    double sum = 0;
    for (int f = ColKcal; f <= CenKcal; ++f) {
        if (fieldBytes(record, f).isEmpty())
            continue;
        const double v = number(record, f);
        // One unreadable meal makes the sum unknown rather than too small, while empty meals count
        // as nothing: 300, empty, 700 gives 1000.
        if (!has(v))
            return kNone;
        sum += v;
    }
    return positive(sum);
}

void Builder::add(qint64 k, const char *record) {
    // Every card read is counted, whether it is skipped or not.
    ++count_;
    const QByteArrayView dateText = Scheda::fieldBytes(record, Scheda::Data);
    if (dateText.isEmpty()) {
        ++skipped_.noDate;
        return;
    }
    const QDate date = parseDate(dateText);
    if (!date.isValid()) {
        ++skipped_.badDate;
        return;
    }
    const double weight = positive(number(record, Scheda::Peso));
    // A card without a weight is still kept, since it can carry kilocalories and a position.
    if (!has(weight))
        ++skipped_.noWeight;
    // k is zero-based, the stored position one-based; the target is read only beside a weight.
    cards_.push_back({date.toJulianDay(), k + 1, weight,
                      has(weight) ? positive(number(record, Scheda::Obiettivo)) : kNone,
                      kcalOf(record)});
}

void Builder::append(Builder &&later) {
    cards_.insert(cards_.end(), later.cards_.begin(), later.cards_.end());
    later.cards_ = {};
    count_ += later.count_;
    skipped_.noDate += later.skipped_.noDate;
    skipped_.badDate += later.skipped_.badDate;
    skipped_.noWeight += later.skipped_.noWeight;
}

Series Builder::finish() {
    Series s;
    s.cards = count_;
    s.skipped = skipped_;
    // Stable, so within a day the file order stays and the last card wins.
    // Most diaries are kept day by day: nothing to sort then.
    if (!std::is_sorted(cards_.begin(), cards_.end(),
                        [](const Card &a, const Card &b) { return a.day < b.day; }))
        std::stable_sort(cards_.begin(), cards_.end(),
                         [](const Card &a, const Card &b) { return a.day < b.day; });
    // One allocation of the right size: a long diary has a day per card.
    std::size_t dayCount = 0;
    // Counts the distinct days of the sorted cards: a card starts a day when its day differs from
    // the one before.
    for (std::size_t i = 0; i < cards_.size(); ++i)
        dayCount += i == 0 || cards_[i].day != cards_[i - 1].day;
    s.days.reserve(dayCount);
    for (const Card &c : cards_) {
        // The cards are sorted, so a card either belongs to the last day or starts a new one.
        if (s.days.empty() || s.days.back().date.toJulianDay() != c.day)
            s.days.push_back({QDate::fromJulianDay(c.day)});
        Day &d = s.days.back();
        if (has(c.weight)) {
            // A later weighed card of the same day replaces the earlier one, which is counted as
            // skipped.
            if (has(d.weight))
                ++s.skipped.sameDay;
            d.weight = c.weight;
            d.target = c.target;
            d.position = c.position;
        } else if (!has(d.weight)) {
            d.position = c.position;
        }
        // Kilocalories come from the last card of the day that has them, whatever its weight.
        if (has(c.kcal))
            d.kcal = c.kcal;
    }
    cards_.clear();
    cards_.shrink_to_fit();
    movingAverage(s.days);
    return s;
}

Series load(const QString &diaryPath, const std::atomic_bool *stop) {
    // Without a stop flag reading always goes on; only the flag itself is read, so relaxed order
    // is enough.
    const auto going = [stop] { return !stop || !stop->load(std::memory_order_relaxed); };
    // The callback returns whether to go on; the range fails when the read fails or was stopped.
    const auto read = [&](Builder &b, qint64 first, qint64 end) {
        return DiaryFile::forEachRecord(diaryPath, first, end,
                                        [&](qint64 k, const char *record) {
                                            b.add(k, record);
                                            return going();
                                        })
                   .ok() &&
               going();
    };
    // A partial card at the end of the file is not counted here.
    const qint64 cards = QFileInfo(diaryPath).size() / Scheda::kSize;
    Builder halves[2];
    bool ok[2] = {true, true};
    if (cards <= 0) { // also creates a missing diary, as every opener does
        ok[0] = read(halves[0], 0, std::numeric_limits<qint64>::max());
    } else {
        // The two halves of the diary are read at once and joined in file order.
        inHalves(cards, [&](qsizetype first, qsizetype end) {
            // The range starting at 0 is the first half, any other the second.
            const int h = first == 0 ? 0 : 1;
            halves[h].reserve(end - first);
            ok[h] = read(halves[h], first, end);
        });
    }
    // The second half goes after the first, keeping file order, so the stable sort keeps the order
    // of cards of one day.
    halves[0].append(std::move(halves[1]));
    Series s = halves[0].finish();
    // readOk is false when either half failed or was stopped; the series still holds what was
    // read.
    s.readOk = ok[0] && ok[1];
    return s;
}

void movingAverage(std::vector<Day> &days) {
    // Weighed days only: w[j] its day number, x[j] its weight, p[j] the sum
    // over earlier weighings of weight times the days it held.
    std::vector<qint64> w;
    // p starts with 0, so p[j] sums the weight-days of the weighings before j.
    std::vector<double> p{0};
    std::vector<std::size_t> at;
    w.reserve(days.size());
    p.reserve(days.size() + 1);
    at.reserve(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (!has(days[i].weight))
            continue;
        const qint64 day = days[i].date.toJulianDay();
        // A weight holds on every day until the next weighing: 80 on day 10, then a weighing on
        // day 13, adds 3 × 80.
        if (!w.empty())
            p.push_back(p.back() + double(day - w.back()) * days[at.back()].weight);
        w.push_back(day);
        at.push_back(i);
    }
    std::size_t lo = 0;
    for (std::size_t j = 0; j < w.size(); ++j) {
        // lo moves to the first weighing within the seven days ending at w[j]; w grows, so lo only
        // moves forward.
        while (w[lo] <= w[j] - kWindowDays)
            ++lo;
        const double x = days[at[j]].weight;
        // The mean over the days from w[lo] to w[j], each day taking the last weight known: 80 on
        // day 10 and 78 on day 13 give (240 + 78) / 4 = 79.5.
        days[at[j]].average = (p[j] - p[lo] + x) / double(w[j] - w[lo] + 1);
    }
}

Summary summarize(const Series &series, Period period, const QDate &today) {
    Summary s;
    const std::vector<Day> &days = series.days;
    if (days.empty())
        return s;
    const auto byDate = [](const Day &d, const QDate &x) { return d.date < x; };
    // The last day on or before today anchors the period; when every day is after today, the last
    // day anchors it.
    const auto notAfter = std::upper_bound(days.begin(), days.end(), today,
                                           [](const QDate &x, const Day &d) { return x < d.date; });
    const QDate anchor = notAfter == days.begin() ? days.back().date : (notAfter - 1)->date;
    switch (period) {
    case Period::Days30:
        s.from = anchor.addDays(-29);
        break;
    case Period::Days90:
        s.from = anchor.addDays(-89);
        break;
    case Period::Year:
        // A year back plus one day: an anchor of 15/03/2024 gives 16/03/2023.
        s.from = anchor.addYears(-1).addDays(1);
        break;
    case Period::All:
        s.from = days.front().date;
        break;
    }
    // All runs to the last day, even past today; the other periods end at the anchor.
    s.to = period == Period::All ? days.back().date : anchor;
    // begin is the first day not before from, end one past the last day not after to; daysWithCard
    // counts days with a card, not calendar days.
    s.begin = int(std::lower_bound(days.begin(), days.end(), s.from, byDate) - days.begin());
    s.end = int(std::upper_bound(days.begin(), days.end(), s.to,
                                 [](const QDate &x, const Day &d) { return x < d.date; }) -
                days.begin());
    s.daysWithCard = s.end - s.begin;
    double kcalSum = 0;
    const Day *firstDay = nullptr, *lastDay = nullptr;
    for (int i = s.begin; i < s.end; ++i) {
        const Day &d = days[i];
        if (has(d.kcal)) {
            kcalSum += d.kcal;
            ++s.kcalDays;
        }
        if (!has(d.weight))
            continue;
        // The first weighing sets every extreme; later ones replace them only when strictly lower
        // or higher, so a tie keeps the earlier date.
        if (++s.weighings == 1) {
            s.first = s.lowest = s.highest = d.weight;
            s.firstDate = s.lowestDate = s.highestDate = d.date;
            firstDay = &d;
        }
        if (d.weight < s.lowest) {
            s.lowest = d.weight;
            s.lowestDate = d.date;
        }
        if (d.weight > s.highest) {
            s.highest = d.weight;
            s.highestDate = d.date;
        }
        lastDay = &d;
    }
    if (lastDay) {
        s.last = lastDay->weight;
        s.lastDate = lastDay->date;
        s.change = s.last - s.first;
        const qint64 span = s.firstDate.daysTo(s.lastDate);
        // A single weighing day gives no rate, and perWeek stays unset.
        if (span > 0) {
            s.perWeek = s.change / double(span) * 7;
            // The rate of the moving average, steadier than the rate between two single weighings.
            s.averagePerWeek = (lastDay->average - firstDay->average) / double(span) * 7;
        }
        // The target is the one on the last weighing of the period.
        s.target = lastDay->target;
        if (has(s.target))
            s.toTarget = s.last - s.target;
    }
    if (s.kcalDays > 0)
        s.averageKcal = kcalSum / s.kcalDays;
    return s;
}

QString kg(double value) {
    // Never "-0,0" for a value that rounds to nothing.
    if (std::round(value * 10) == 0)
        value = 0;
    // Italian decimal comma: 72.46 gives "72,5".
    return QString::number(value, 'f', 1).replace(u'.', u',');
}

QStringList summaryLines(const Summary &s) {
    QStringList out;
    // A summary of an empty series has no valid from and gives no lines.
    if (!s.from.isValid())
        return out;
    out << QStringLiteral("Periodo: dal %1 al %2").arg(Formats::date(s.from), Formats::date(s.to))
        << QStringLiteral("Giorni con una scheda: %1").arg(s.daysWithCard);
    if (s.weighings == 0) {
        out << QStringLiteral("Nessun peso registrato nel periodo.");
    } else {
        const auto at = [](double v, const QDate &d) {
            return QStringLiteral("%1 kg il %2").arg(kg(v), Formats::date(d));
        };
        out << QStringLiteral("Primo peso: ") + at(s.first, s.firstDate)
            << QStringLiteral("Ultimo peso: ") + at(s.last, s.lastDate);
        QString change = QStringLiteral("Variazione: %1 kg").arg(signedKg(s.change));
        // The weekly rate is left out when all weighings fall on one day.
        if (has(s.perWeek))
            change += QStringLiteral(" (%1 kg a settimana)").arg(signedKg(s.perWeek));
        out << change << QStringLiteral("Peso minimo: ") + at(s.lowest, s.lowestDate)
            << QStringLiteral("Peso massimo: ") + at(s.highest, s.highestDate)
            << (has(s.toTarget)
                    ? QStringLiteral("Distanza dall'obiettivo (%1 kg): %2 kg")
                          .arg(kg(s.target), signedKg(s.toTarget))
                    : QStringLiteral("Distanza dall'obiettivo: obiettivo non indicato"));
    }
    // The mean is shown rounded to whole kilocalories.
    out << (s.kcalDays > 0 ? QStringLiteral("Media giornaliera: %1 kcal (su %2 giorni)")
                                 .arg(qRound64(s.averageKcal))
                                 .arg(s.kcalDays)
                           : QStringLiteral("Media giornaliera: nessuna kcal registrata"));
    return out;
}

QString skippedLine(const Skipped &s) {
    QStringList parts;
    // Zero counts are left out; n == 1 alone picks the singular.
    const auto part = [&parts](qint64 n, const char *one, const char *many) {
        if (n > 0)
            parts << QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
    };
    part(s.noDate, "senza data", "senza data");
    part(s.badDate, "con data non valida", "con data non valida");
    part(s.noWeight, "senza peso", "senza peso");
    part(s.sameDay, "sostituita da una scheda successiva dello stesso giorno",
         "sostituite da una scheda successiva dello stesso giorno");
    if (parts.isEmpty())
        return {};
    return QStringLiteral("Schede non disegnate: ") + parts.join(QStringLiteral(", "));
}
} // namespace Trend
