// Deleting a card rewrites the whole diary as a new file; its cost is that of
// copying the diary once, measured here beside a plain copy of the same file.
#include "BenchDiaries.h"
#include "storage/CardRemoval.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {
TScheda sampleCard(qint64 k) {
    TScheda s;
    s[Scheda::Paziente] = "Mario Rossi";
    s[Scheda::Data] = QStringLiteral("%1/07/2014").arg(k % 28 + 1, 2, 10, QChar('0'));
    s[Scheda::Colazione] = "pane e latte";
    return s;
}

QString diaryOf(qint64 cards) {
    return benchDiary(QString("r%1.dia").arg(cards), cards, sampleCard);
}

// A fresh copy of the diary to delete from, made outside the timing.
QString working(const QString &source) {
    const QString path = source + ".work";
    QFile::remove(path);
    QFile::copy(source, path);
    return path;
}

void BM_RemoveMiddleCard(benchmark::State &st) {
    const QString source = diaryOf(st.range(0));
    for (auto _ : st) {
        st.PauseTiming();
        const QString path = working(source);
        st.ResumeTiming();
        if (CardRemoval::removeCard(path, st.range(0) / 2) != CardRemoval::Result::Removed)
            st.SkipWithError("removal failed");
    }
    st.SetBytesProcessed(st.iterations() * st.range(0) * Scheda::kSize);
}

// Baseline: the same bytes copied by Qt into a new file beside the diary.
void BM_RawCopy(benchmark::State &st) {
    const QString source = diaryOf(st.range(0));
    const QString copy = source + ".copy";
    for (auto _ : st) {
        st.PauseTiming();
        QFile::remove(copy);
        st.ResumeTiming();
        if (!QFile::copy(source, copy))
            st.SkipWithError("copy failed");
    }
    st.SetBytesProcessed(st.iterations() * st.range(0) * Scheda::kSize);
}
} // namespace

BENCHMARK(BM_RawCopy)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemoveMiddleCard)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
