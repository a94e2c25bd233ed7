/*
 * Reduces what the trend charts draw: the weight line keeps the extremes of each stretch of time,
 * and the kilocalorie bars become means over stretches. Both split the time range into equal
 * buckets and walk the date-ordered input once with one cursor j, so each bucket takes the
 * consecutive entries that come before its end.
 */
#include "trend/ChartPoints.h"

#include <algorithm>

namespace Trend {
namespace {
constexpr std::size_t kMaxLinePoints = 2000;
constexpr int kLineBuckets = 800;
constexpr std::size_t kMaxBars = 400;
constexpr int kBarBuckets = 200;
} // namespace

std::vector<int> lineDays(const std::vector<Day> &days, const std::vector<int> &drawn) {
    if (drawn.size() <= kMaxLinePoints)
        return drawn;
    std::vector<int> shown;
    // drawn has more than 2,000 entries here, so front and back exist; span counts days inclusive.
    const qint64 first = days[std::size_t(drawn.front())].date.toJulianDay();
    const qint64 span = days[std::size_t(drawn.back())].date.toJulianDay() - first + 1;
    std::size_t j = 0;
    for (int b = 0; b < kLineBuckets && j < drawn.size(); ++b) {
        // Bucket b ends at first + span*(b+1)/800: with a span of 1600, bucket 0 holds days first
        // and first+1. The last bucket ends at first + span, one past the last day, so every entry
        // is taken.
        const qint64 end = first + span * (b + 1) / kLineBuckets;
        int lo = -1, hi = -1;
        for (; j < drawn.size() && days[std::size_t(drawn[j])].date.toJulianDay() < end; ++j) {
            const int i = drawn[j];
            if (lo < 0 || days[std::size_t(i)].weight < days[std::size_t(lo)].weight)
                lo = i;
            if (hi < 0 || days[std::size_t(i)].weight > days[std::size_t(hi)].weight)
                hi = i;
        }
        if (lo >= 0) {
            // Both extremes, smaller index first, keep the line in date order; there is only one
            // point when the lowest and the highest are the same day.
            shown.push_back(std::min(lo, hi));
            if (lo != hi)
                shown.push_back(std::max(lo, hi));
        }
    }
    return shown;
}

KcalBars kcalBars(const std::vector<Day> &days, const Summary &period) {
    KcalBars out;
    std::vector<KcalBar> &bars = out.bars;
    for (int i = period.begin; i < period.end; ++i)
        if (has(days[std::size_t(i)].kcal))
            bars.push_back({chartX(days[std::size_t(i)].date), days[std::size_t(i)].kcal});
    // A daily bar is 80% of a day wide, leaving a gap between neighbours.
    out.width = kDayMs * 0.8;
    if (bars.size() <= kMaxBars)
        return out;
    // Too many days for a bar each: a bar is the mean of a stretch of days.
    const qreal first = chartX(period.from), span = chartX(period.to) + kDayMs - first;
    std::vector<KcalBar> merged;
    std::size_t j = 0;
    for (int b = 0; b < kBarBuckets; ++b) {
        const qreal end = first + span * (b + 1) / kBarBuckets;
        double sum = 0;
        int n = 0;
        for (; j < bars.size() && bars[j].x < end; ++j, ++n)
            sum += bars[j].kcal;
        if (n > 0)
            merged.push_back({end - span / kBarBuckets / 2, sum / n});
    }
    bars.swap(merged);
    out.width = span / kBarBuckets * 0.8;
    return out;
}
} // namespace Trend
