#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

// The weight and calorie trend of a diary: one entry per day, read from the
// cards in one pass, then cut to a period and summed up.
namespace Trend {
inline constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
inline bool has(double v) { return !std::isnan(v); }

struct Day {
    QDate date;
    double weight = kNone;  // of the last card of the day with a weight above 0
    double target = kNone;  // of that same card; none when empty, 0 or not a number
    double average = kNone; // the 7-day moving average, on days with a weight
    double kcal = kNone;    // of the last card of the day with kilocalories above 0
    qint64 position = 0;    // 1-based card of the weight, else of the kilocalories
};

// Cards left out of the weight chart, and why. A card counts once, under the
// first reason that applies.
struct Skipped {
    qint64 noDate = 0;   // date field empty
    qint64 badDate = 0;  // not a real day in dd/MM/yyyy
    qint64 noWeight = 0; // weight empty, 0, negative or not a number
    qint64 sameDay = 0;  // a later card of the same day holds the weight
    qint64 total() const { return noDate + badDate + noWeight + sameDay; }
};

struct Series {
    std::vector<Day> days; // in date order, one per day that has a card
    Skipped skipped;
    qint64 cards = 0;
    bool readOk = true; // false when the diary could not be read to its end
    qint64 weighings() const;
};

// Collects raw records (Scheda::kSize bytes) in file order.
class Builder {
public:
    void reserve(qint64 cards) { cards_.reserve(std::size_t(std::max<qint64>(cards, 0))); }
    void add(qint64 k, const char *record);
    // Takes in the cards a builder read from a later part of the diary.
    void append(Builder &&later);
    // Sorts, keeps the last card of each day and computes the moving average.
    Series finish();

private:
    struct Card {
        qint64 day;
        qint64 position;
        double weight, target, kcal;
    };
    std::vector<Card> cards_;
    Skipped skipped_;
    qint64 count_ = 0;
};

// Reads the diary once, in blocks. A missing file is created empty, as every
// opener of the diary does. A raised stop ends the reading early (not readOk).
Series load(const QString &diaryPath, const std::atomic_bool *stop = nullptr);

// The strict day form dd/MM/yyyy of a real calendar day; invalid otherwise.
QDate parseDate(QByteArrayView text);

// The day's kilocalories: the total, or the five meals added when the total
// is empty; none when not a number or not above 0.
double kcalOf(const char *record);

// Over the days with a weight in the 7 days ending at a day: each weight
// counts for the days until the next weighing (or the day itself for the
// last), so the average follows time, not how often one weighed. Weighings
// before the window do not reach into it, so a gap of weeks starts afresh.
void movingAverage(std::vector<Day> &days);

enum class Period { Days30, Days90, Year, All };

struct Summary {
    QDate from, to; // the period's days; invalid when the diary has no day
    int begin = 0;  // the period's days are days[begin, end)
    int end = 0;
    int daysWithCard = 0;
    int weighings = 0;
    QDate firstDate, lastDate, lowestDate, highestDate;
    double first = kNone, last = kNone, lowest = kNone, highest = kNone;
    double change = kNone;  // last minus first
    double perWeek = kNone; // change over the days between them, times 7
    // The pace of the 7-day moving average: its change from the first to the
    // last weighing, over the days between them, times 7. Steadier than
    // perWeek, which two single weighings decide.
    double averagePerWeek = kNone;
    double target = kNone;   // of the card of the last weight
    double toTarget = kNone; // last weight minus that target
    double averageKcal = kNone;
    int kcalDays = 0;
};

// The period ends on the last day with a card that is not after today (the
// last day of all when every card is after today) and starts 29, 89 days or
// one year earlier; All takes every day.
Summary summarize(const Series &series, Period period, const QDate &today);

// Numbers as the windows show them: one decimal, "," as separator.
QString kg(double value);
// The summary as lines of text, the same on screen and on paper.
QStringList summaryLines(const Summary &s);
// Why cards are missing from the chart, e.g. "3 schede senza data"; empty
// when every card is drawn.
QString skippedLine(const Skipped &s);
} // namespace Trend
