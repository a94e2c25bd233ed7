// Navigation and save read or write one record whatever the diary's size.
#include "BenchDiaries.h"
#include "storage/DiaryFile.h"

#include <QFile>
#include <QTemporaryDir>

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
    return benchDiary(QString("d%1.dia").arg(cards), cards, [](qint64) { return sampleCard(); });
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
} // namespace

BENCHMARK(BM_First)->Arg(10)->Arg(100000);
BENCHMARK(BM_Last)->Arg(10)->Arg(100000);
BENCHMARK(BM_SaveOver)->Arg(10)->Arg(100000);
BENCHMARK(BM_Append)->Arg(10)->Arg(100000);
BENCHMARK_MAIN();
