// The trend window on a diary of 100,000 cards (216 MB): reading the series,
// opening the window and switching the period, beside the time to read the
// same file raw. held_MB is the resident memory the first open window adds
// (run it alone, --benchmark_filter=WindowOpen, for a clean figure), to be
// read against points_MB, what the per-day series itself takes.
#include "BenchDiaries.h"
#include "BenchMeasures.h"
#include "BenchWindowsMain.h"
#include "storage/Formats.h"
#include "trend/Andamento.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {
constexpr qint64 kCards = 100000;

// A card a day, a few days without a weight, every twentieth card a second
// one for the same day.
TScheda card(qint64 k) {
    TScheda s;
    const qint64 day = k - k / 20;
    s[Scheda::Paziente] = "Mario Rossi";
    s[Scheda::Data] = Formats::date(QDate(1760, 1, 1).addDays(day));
    s[Scheda::Peso] =
        k % 13 == 0 ? QString("0")
                    : QString::number(80 + 8 * std::sin(day / 90.0), 'f', 1).replace('.', ',');
    s[Scheda::Obiettivo] = QString::number(70 + day / 5000);
    s[Scheda::TotKcal] = QString::number(1500 + (k * 37) % 900);
    s[Scheda::Note] = "pasta e fagioli";
    return s;
}

// NUTREVO_BENCH_DIARY names another diary to time, e.g. one of 1,000,000
// cards written by make_diary.
QString diary() {
    const QString other = qEnvironmentVariable("NUTREVO_BENCH_DIARY");
    return other.isEmpty() ? benchDiary("andamento.dia", kCards, card) : other;
}

void BM_ReadRaw(benchmark::State &st) {
    const QString path = diary();
    for (auto _ : st)
        benchmark::DoNotOptimize(benchReadRaw(path));
    st.SetBytesProcessed(st.iterations() * QFileInfo(path).size());
}

void BM_SeriesLoad(benchmark::State &st) {
    const QString path = diary();
    for (auto _ : st)
        benchmark::DoNotOptimize(Trend::load(path).days.size());
    st.SetBytesProcessed(st.iterations() * QFileInfo(path).size());
}

// From the command to a painted window, and what the open window keeps. The
// memory probes and closing the window are outside the timing, as in the
// search window's benchmark. A diary this long is read after the window
// shows: charts_ms is the time from the command to the charts drawn.
void BM_WindowOpen(benchmark::State &st) {
    const QString path = diary();
    TrendSource source{path, "Mario Rossi", false, {}};
    double held = 0, peak = 0, chartsMs = 0;
    std::size_t days = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const double before = benchStatusMB("VmRSS");
        benchResetPeak();
        st.ResumeTiming();
        QElapsedTimer charts;
        charts.start();
        auto w = std::make_unique<TfrmAndamento>(source);
        w->show();
        QApplication::processEvents();
        st.PauseTiming();
        while (w->reading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        chartsMs = double(charts.nsecsElapsed()) / 1e6;
        // The first opening only: later ones reuse the memory the first freed.
        if (days == 0) {
            held = benchStatusMB("VmRSS") - before;
            peak = benchStatusMB("VmHWM") - before;
        }
        days = w->series().days.size();
        w.reset();
        QApplication::processEvents();
        st.ResumeTiming();
    }
    st.counters["charts_ms"] = chartsMs;
    st.counters["held_MB"] = held;
    st.counters["peak_over_MB"] = peak;
    st.counters["points_MB"] = double(days * sizeof(Trend::Day)) / 1048576.0;
    st.counters["days"] = double(days);
    st.SetBytesProcessed(st.iterations() * QFileInfo(path).size());
}

// One period switch on the open window, repainted; Arg is the period.
void BM_PeriodSwitch(benchmark::State &st) {
    static TfrmAndamento *w = nullptr;
    if (!w) {
        w = new TfrmAndamento(TrendSource{diary(), "Mario Rossi", false, {}});
        w->show();
        QApplication::processEvents();
    }
    const auto target = Trend::Period(st.range(0));
    for (auto _ : st) {
        w->setPeriod(Trend::Period::Days30);
        w->setPeriod(target);
        benchmark::DoNotOptimize(w->grab());
    }
    st.counters["points"] = w->summary().weighings;
}
} // namespace

BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SeriesLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PeriodSwitch)
    ->Arg(int(Trend::Period::Days90))
    ->Arg(int(Trend::Period::Year))
    ->Arg(int(Trend::Period::All))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

int main(int argc, char **argv) {
    // The diary is made once, outside every measurement.
    return benchWindowsMain(argc, argv, [] { diary(); });
}
