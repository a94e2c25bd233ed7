// The daily copy of a diary beside `cp` of the same file followed by a sync,
// at three sizes: the copy itself (on the worker thread), the time the window
// is held when it starts one, and a day on which the diary equals the newest
// copy (compared, not copied).
#include "BenchDiaries.h"
#include "storage/Backups.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {
const QDate kDay(2024, 5, 1);

QString diaryOf(qint64 cards) {
    const QString path =
        benchDiary(QString("d%1.dia").arg(cards), cards, [](qint64 k) { return fullCard(k); });
    // On disk before timing, so no figure pays for writing the fresh diary.
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        ::fsync(f.handle());
    return path;
}

QString folderOf(const QString &diary) { return QFileInfo(diary).absolutePath() + '/'; }
QString nameOf(const QString &diary) { return QFileInfo(diary).completeBaseName(); }

void dropCopies(const QString &diary) {
    QDir(Backups::folderOf(folderOf(diary), nameOf(diary))).removeRecursively();
}

void report(benchmark::State &st, const QString &diary) {
    st.SetBytesProcessed(st.iterations() * QFileInfo(diary).size());
    st.counters["diary_MB"] = QFileInfo(diary).size() / 1048576.0;
}

// The limit: the same bytes copied by cp and synced to the disk.
void BM_CpSync(benchmark::State &st) {
    const QString diary = diaryOf(st.range(0));
    const QString copy = folderOf(diary) + "cp-copy.dia";
    for (auto _ : st) {
        QProcess::execute("cp", {diary, copy});
        QFile f(copy);
        f.open(QIODevice::ReadOnly);
        ::fsync(f.handle());
        st.PauseTiming();
        QFile::remove(copy);
        st.ResumeTiming();
    }
    report(st, diary);
}

// The whole copy: shared lock, copy (clone where the file system has one),
// sync, rename, on the thread that makes it.
void BM_DailyCopy(benchmark::State &st) {
    const QString diary = diaryOf(st.range(0));
    for (auto _ : st) {
        benchmark::DoNotOptimize(Backups::daily(folderOf(diary), nameOf(diary), kDay));
        st.PauseTiming();
        dropCopies(diary);
        st.ResumeTiming();
    }
    report(st, diary);
}

// What the workspace waits for when it opens the diary: starting the copy.
void BM_DailyHeld(benchmark::State &st) {
    const QString diary = diaryOf(st.range(0));
    for (auto _ : st) {
        QFuture<QString> copy = Backups::startDaily(folderOf(diary), nameOf(diary), kDay);
        st.PauseTiming();
        copy.waitForFinished();
        dropCopies(diary);
        st.ResumeTiming();
    }
    report(st, diary);
}

// A day on which the diary holds what the newest copy holds: read and
// compared, nothing written.
void BM_DailyUnchanged(benchmark::State &st) {
    const QString diary = diaryOf(st.range(0));
    Backups::daily(folderOf(diary), nameOf(diary), kDay);
    for (auto _ : st)
        benchmark::DoNotOptimize(Backups::daily(folderOf(diary), nameOf(diary), kDay.addDays(1)));
    dropCopies(diary);
    report(st, diary);
}

// 10,000, 100,000 and 1,000,000 full cards (21 MB, 207 MB and 2.1 GB), each
// figure taken three times, the clock on the wall.
void sizes(benchmark::internal::Benchmark *b) {
    for (qint64 cards : {10000, 100000, 1000000})
        b->Arg(cards);
    b->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
}
} // namespace

BENCHMARK(BM_CpSync)->Apply(sizes);
BENCHMARK(BM_DailyCopy)->Apply(sizes);
BENCHMARK(BM_DailyHeld)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DailyUnchanged)->Apply(sizes);
BENCHMARK_MAIN();
