// Navigation and save read or write one record whatever the diary's size.
#include "BenchDiaries.h"
#include "storage/DiaryFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {
TScheda sampleCard() {
    TScheda s;
    s[Scheda::Paziente] = "Mario Rossi";
    s[Scheda::Data] = "14/07/2014";
    s[Scheda::Colazione] = "pane e latte";
    return s;
}

QString diaryOf(qint64 cards) {
    const QString path =
        benchDiary(QString("d%1.dia").arg(cards), cards, [](qint64) { return sampleCard(); });
    // On disk before timing: the first synced save must not pay for writing
    // the whole freshly made diary.
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        ::fsync(f.handle());
    return path;
}

void BM_First(benchmark::State &st) {
    const QString path = diaryOf(st.range(0));
    TScheda s;
    for (auto _ : st) {
        DiaryFile f;
        f.open(path);
        f.read(0, s);
    }
}

void BM_Last(benchmark::State &st) {
    const QString path = diaryOf(st.range(0));
    TScheda s;
    for (auto _ : st) {
        DiaryFile f;
        f.open(path);
        f.read(f.count() - 1, s);
    }
}

void BM_SaveOver(benchmark::State &st) {
    const QString path = diaryOf(st.range(0));
    const TScheda s = sampleCard();
    for (auto _ : st) {
        DiaryFile f;
        f.open(path);
        f.write(f.count() / 2, s);
    }
}

void BM_Append(benchmark::State &st) {
    const QString path = diaryOf(st.range(0));
    const TScheda s = sampleCard();
    for (auto _ : st) {
        DiaryFile f;
        f.open(path);
        f.write(f.count(), s);
        st.PauseTiming();
        f.close();
        QFile::resize(path, st.range(0) * Scheda::kSize); // back to its size
        st.ResumeTiming();
    }
}
// The save as it was before the lock and the journal: open, one positioned
// write, no sync. The baseline for the two saves below.
void BM_SaveOld(benchmark::State &st) {
    const QString path = diaryOf(st.range(0));
    const QByteArray raw = sampleCard().toBytes();
    for (auto _ : st) {
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.seek((f.size() / Scheda::kSize / 2) * Scheda::kSize);
        f.write(raw);
        f.flush();
    }
}

// The workspace's save of a changed card: lock, check against the loaded
// card, journal synced, card written and synced, journal removed.
void BM_SaveChecked(benchmark::State &st) {
    const QString path = diaryOf(st.range(0));
    const TScheda s = sampleCard();
    const QByteArray loaded = s.toBytes();
    const qint64 k = st.range(0) / 2;
    for (auto _ : st)
        DiaryFile::save(path, k, s, loaded);
}

// The workspace's save of a new card: lock, count, append, sync.
void BM_SaveNew(benchmark::State &st) {
    const QString path = diaryOf(st.range(0));
    const TScheda s = sampleCard();
    for (auto _ : st) {
        DiaryFile::save(path, -1, s);
        st.PauseTiming();
        QFile::resize(path, st.range(0) * Scheda::kSize);
        st.ResumeTiming();
    }
}
} // namespace

BENCHMARK(BM_SaveOld)->Arg(10)->Arg(100000)->UseRealTime();
BENCHMARK(BM_SaveChecked)->Arg(10)->Arg(100000)->UseRealTime();
BENCHMARK(BM_SaveNew)->Arg(10)->Arg(100000)->UseRealTime();
BENCHMARK(BM_First)->Arg(10)->Arg(100000);
BENCHMARK(BM_Last)->Arg(10)->Arg(100000);
BENCHMARK(BM_SaveOver)->Arg(10)->Arg(100000);
BENCHMARK(BM_Append)->Arg(10)->Arg(100000);
BENCHMARK_MAIN();
