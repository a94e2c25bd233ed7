#pragma once

#include "trend/Trend.h"

#include <QDate>

#include <vector>

// What the trend charts draw of a period: the chart has no more pixels than a
// few hundred points across, so a long period is reduced before it is drawn.
namespace Trend {
inline constexpr qint64 kDayMs = qint64(24) * 60 * 60 * 1000;

// A day's place on the charts' time axis: its start, UTC, in ms since the epoch.
inline qreal chartX(const QDate &d) { return qreal(d.startOfDay(Qt::UTC).toMSecsSinceEpoch()); }

// The days the weight line draws, of the days with a weight (drawn, indexes
// of days in date order): all of them up to 2,000; above, the lowest and the
// highest weight of each of 800 equal stretches of time, in date order.
std::vector<int> lineDays(const std::vector<Day> &days, const std::vector<int> &drawn);

struct KcalBar {
    qreal x; // the bar's middle on the time axis
    double kcal;
};
struct KcalBars {
    std::vector<KcalBar> bars;
    qreal width = 0;
};
// The kilocalories of the period's days as bars: a bar a day up to 400 days
// with kilocalories; above, the mean of each of 200 equal stretches of the
// period.
KcalBars kcalBars(const std::vector<Day> &days, const Summary &period);
} // namespace Trend
