/*
 * Builds a visit report's figures from a diary's records over a period, and keeps the end date of
 * the last report in a small file beside the diary. A Collector takes records in file order
 * through add and feeds each one to the trend builder, so moving averages also see weighings
 * before the period. It keeps notes and eaten amounts only for cards dated inside [from, to].
 * finish then clips the trend series to the period, finds the weight change, and averages eaten
 * amounts against the plan. compute and load both feed one Collector, from cards held in memory or
 * from the diary file, and lines turns the Figures into Italian report text.
 */
#include "plan/VisitReport.h"

#include "storage/DiaryCompanions.h"
#include "storage/DiaryFile.h"
#include "storage/Formats.h"
#include "storage/Numbers.h"
#include "storage/SafeIo.h"

#include <QDir>

#include <cmath>

namespace VisitReport {
namespace {
using Trend::has;
using Trend::kNone;

// parseLastReport requires the first non-blank line, once trimmed, to equal this text exactly.
constexpr QByteArrayView kMagic = "NUTREVO-RESOCONTO 1";
// The UTF-8 byte order mark: parseLastReport skips it if present, and formatLastReport never
// writes it.
constexpr QByteArrayView kBom = "\xEF\xBB\xBF";

// A mean of what was added, none of nothing.
struct Sum {
    double total = 0;
    int count = 0;
    void add(double v) {
        // Values that fail has are skipped, so count is only the days that had the figure.
        if (has(v)) {
            total += v;
            ++count;
        }
    }
    // Adding 1800 and 2200 gives 2000; with nothing added the mean is kNone, not a division by
    // zero.
    double mean() const { return count ? total / count : kNone; }
};

QString native(const QString &path) { return QDir::toNativeSeparators(path); }
} // namespace

Collector::Collector(const MealPlan::History &plan, const QDate &from, const QDate &to)
    : plan_(plan), from_(from), to_(to) {}

void Collector::add(qint64 k, const char *record) {
    // Fed before the date check, so cards outside the period or with a bad date still shape the
    // moving average.
    trend_.add(k, record);
    const QDate date = Trend::parseDate(Scheda::fieldBytes(record, Scheda::Data));
    if (!date.isValid() || date < from_ || date > to_)
        return;
    const TScheda card = TScheda::fromBytes(record);
    const QString note = Formats::trim(card[Scheda::Note]);
    if (!note.isEmpty())
        notes_[date] << note;
    // As the charts do: the day's last card with kilocalories is the day's.
    const double kcal = Trend::kcalOf(record);
    if (!has(kcal))
        return;
    Eaten e;
    e.kcal = kcal;
    // Each nutrient's first meal column; the other meals follow in consecutive columns at
    // kFirst[n] + m.
    constexpr int kFirst[MealPlan::kNutrients] = {Scheda::ColProteine, Scheda::ColGrassi,
                                                  Scheda::ColCarbo};
    for (int n = 0; n < MealPlan::kNutrients; ++n) {
        double grams = 0;
        // A blank cell adds 0. A cell that does not read as a number adds kNone, and the loop adds
        // no more meals once the sum fails has.
        for (int m = 0; m < MealPlan::kMeals && has(grams); ++m) {
            const QString t = Formats::trim(card[kFirst[n] + m]);
            grams += t.isEmpty() ? 0 : Numbers::read(t).value_or(kNone);
        }
        e.grams[std::size_t(n)] = grams;
    }
    // Overwrites any earlier entry for this date, so the last card with kilocalories wins.
    eaten_[date] = e;
}

Figures Collector::finish() {
    Figures f;
    f.from = from_;
    f.to = to_;
    // Both ends count: from 01/03 to 07/03 gives 6 + 1 = 7 days. An invalid from, or a to before
    // from, gives 0.
    f.days = from_.isValid() && to_ >= from_ ? int(from_.daysTo(to_)) + 1 : 0;
    const Trend::Series series = trend_.finish();
    for (const Trend::Day &d : series.days) {
        if (d.date < from_ || d.date > to_)
            continue;
        f.chart.push_back(d);
        if (!has(d.weight))
            continue;
        // first is set only once, while last, lastDate and target are overwritten each time,
        // ending at the latest weighing in the period.
        if (!has(f.first)) {
            f.first = d.weight;
            f.firstDate = d.date;
        }
        f.last = d.weight;
        f.lastDate = d.date;
        f.target = d.target;
    }
    // Counts every chart day in the period, weighed or not.
    f.daysWithCard = int(f.chart.size());
    if (has(f.first)) {
        f.change = f.last - f.first;
        // Needs two different days, which avoids dividing by zero. For example, -1.2 kg over 14
        // days gives -0.6 kg a week.
        if (f.firstDate < f.lastDate)
            f.perWeek = f.change / double(f.firstDate.daysTo(f.lastDate)) * 7;
    }
    Sum kcal, kcalPlan;
    std::array<Sum, MealPlan::kNutrients> grams, gramsPlan;
    // Only days with kilocalories are in eaten_. Plan figures are averaged only over those days
    // that have a plan.
    for (auto it = eaten_.cbegin(); it != eaten_.cend(); ++it) {
        kcal.add(it->kcal);
        const MealPlan::DayPlan *plan = plan_.dayOn(it.key());
        if (plan)
            kcalPlan.add(plan->kcal);
        for (int n = 0; n < MealPlan::kNutrients; ++n) {
            grams[std::size_t(n)].add(it->grams[std::size_t(n)]);
            if (plan)
                gramsPlan[std::size_t(n)].add(plan->grams(n).value_or(kNone));
        }
    }
    f.kcalDays = kcal.count;
    f.kcal = {kcal.mean(), kcalPlan.mean()};
    for (std::size_t n = 0; n < f.nutrients.size(); ++n)
        f.nutrients[n] = {grams[n].mean(), gramsPlan[n].mean()};
    // Judged against the whole series, not only the clipped chart.
    f.onPlan = PlanJudgement::count(plan_, series, from_, to_);
    for (auto it = notes_.cbegin(); it != notes_.cend(); ++it)
        for (const QString &text : it.value())
            f.notes << Note{it.key(), text};
    return f;
}

Figures compute(const QList<TScheda> &cards, const MealPlan::History &plan, const QDate &from,
                const QDate &to) {
    Collector c(plan, from, to);
    // A card's position in the list serves as its record key.
    qint64 k = 0;
    for (const TScheda &card : cards)
        c.add(k++, card.toBytes().constData());
    return c.finish();
}

Result<Figures> load(const QString &diaryPath, const MealPlan::History &plan, const QDate &from,
                     const QDate &to) {
    Collector c(plan, from, to);
    // Returning true asks for every record in turn.
    Status s = DiaryFile::forEachRecord(diaryPath, [&c](qint64 k, const char *record) {
        c.add(k, record);
        return true;
    });
    // finish runs whatever the status, so the figures come back together with it.
    return {c.finish(), std::move(s)};
}

QStringList lines(const Figures &f) {
    using MealPlan::shown;
    QStringList out;
    out << QStringLiteral("Periodo: dal %1 al %2 (%3 giorni)")
               .arg(Formats::date(f.from), Formats::date(f.to))
               .arg(f.days);
    out << QStringLiteral("Giorni con una scheda: %1 su %2").arg(f.daysWithCard).arg(f.days);
    if (has(f.first)) {
        out << QStringLiteral("Peso: da %1 kg (%2) a %3 kg (%4)")
                   .arg(Trend::kg(f.first), Formats::date(f.firstDate), Trend::kg(f.last),
                        Formats::date(f.lastDate));
        // Only a change above 0.05 gets an explicit plus sign.
        const QString sign = f.change > 0.05 ? QStringLiteral("+") : QString();
        QString change = QStringLiteral("Variazione: %1%2 kg").arg(sign, Trend::kg(f.change));
        if (has(f.perWeek))
            change +=
                QStringLiteral(", %1%2 kg a settimana")
                    .arg(f.perWeek > 0.05 ? QStringLiteral("+") : QString(), Trend::kg(f.perWeek));
        out << change;
        if (has(f.target)) {
            // Within 0.05 kg of the target counts as reached.
            const double away = std::fabs(f.last - f.target);
            out << QStringLiteral("Obiettivo: %1 kg (%2)")
                       .arg(Trend::kg(f.target),
                            away < 0.05 ? QStringLiteral("raggiunto")
                                        : QStringLiteral("mancano %1 kg").arg(Trend::kg(away)));
        }
    } else {
        out << QStringLiteral("Peso: nessuna pesata nel periodo");
    }
    const auto pair = [](const Average &a, const QString &unit) {
        // A missing figure prints as "-".
        const QString eaten = has(a.eaten) ? shown(a.eaten) + u' ' + unit : QStringLiteral("-");
        const QString plan = has(a.plan) ? shown(a.plan) + u' ' + unit : QStringLiteral("-");
        return QStringLiteral("%1 (piano %2)").arg(eaten, plan);
    };
    out << QStringLiteral("Media al giorno, su %1 giorni con le chilocalorie:").arg(f.kcalDays);
    out << QStringLiteral("Chilocalorie: %1").arg(pair(f.kcal, QStringLiteral("kcal")));
    for (int n = 0; n < MealPlan::kNutrients; ++n)
        out << QStringLiteral("%1: %2").arg(MealPlan::nutrientName(n),
                                            pair(f.nutrients[std::size_t(n)], QStringLiteral("g")));
    out << PlanJudgement::countLine(f.onPlan);
    return out;
}

QString pathOf(const QString &diaryPath) {
    return DiaryCompanions::beside(diaryPath, DiaryCompanions::kReport);
}

LastReport lastReport(const QString &diaryPath) {
    const QString path = pathOf(diaryPath);
    QByteArray text;
    const SafeIo::Problem p = SafeIo::readCapped(path, SafeIo::kSmallFileCap, text);
    // A missing file is not an error: the result has an invalid end and no message.
    if (p == SafeIo::Problem::Missing)
        return {};
    if (p != SafeIo::Problem::None)
        return {{}, SafeIo::message(p, path)};
    // A file that reads but does not parse is reported, and the report then starts from the first
    // card.
    const std::optional<QDate> end = parseLastReport(text);
    if (!end)
        return {{},
                QStringLiteral("Il file \"%1\" è danneggiato: il resoconto parte dalla prima "
                               "scheda del diario.")
                    .arg(native(path))};
    return {*end, {}};
}

std::optional<QDate> parseLastReport(const QByteArray &text) {
    QByteArrayView rest(text);
    if (rest.startsWith(kBom))
        rest = rest.sliced(kBom.size());
    QList<QByteArray> lines;
    // A copy is made so it can be split. The CR of CR LF is dropped, and blank lines anywhere are
    // ignored.
    for (QByteArray line : QByteArray(rest.data(), rest.size()).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    QDate end;
    // There must be exactly two non-blank lines. The date starts after the 8 bytes of "fino al ".
    if (lines.size() == 2 && lines[0] == kMagic && lines[1].startsWith("fino al "))
        end = Trend::parseDate(lines[1].mid(8).trimmed());
    if (!end.isValid())
        return std::nullopt;
    return end;
}

QByteArray formatLastReport(const QDate &end) {
    // Writes CR LF line ends, which parseLastReport reads back.
    return kMagic.toByteArray() + "\r\nfino al " + Formats::date(end).toLatin1() + "\r\n";
}

QDate defaultFrom(const QDate &lastEnd, const QDate &firstCard, const QDate &to) {
    // A lastEnd of 31/03 gives 01/04. If to is 31/03, from would come after to and is set to to.
    QDate from = lastEnd.isValid() ? lastEnd.addDays(1) : firstCard;
    if (!from.isValid() || from > to)
        from = to;
    return from;
}

bool saveLastReport(const QString &diaryPath, const QDate &end, QString *message) {
    // Under the diary's exclusive lock, as every writer of its files.
    DiaryFile lock;
    // The lock is held until the function returns, so the replace below runs under it. A missing
    // diary fails here.
    if (!lock.open(diaryPath, DiaryFile::Mode::WriteExisting)) {
        *message = SafeIo::message(lock.status().problem(), diaryPath);
        return false;
    }
    const QString path = pathOf(diaryPath);
    const QByteArray bytes = formatLastReport(end);
    // The write succeeds only if every byte is written.
    const SafeIo::Problem p = SafeIo::replace(
        path, [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); });
    if (p == SafeIo::Problem::None)
        return true;
    *message = p == SafeIo::Problem::Link || p == SafeIo::Problem::NotRegular
                   ? SafeIo::message(p, path)
                   : QStringLiteral("Impossibile salvare la data del resoconto nel file \"%1\".")
                         .arg(native(path));
    return false;
}
} // namespace VisitReport
