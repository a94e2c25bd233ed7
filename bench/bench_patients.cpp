// The patients overview on a practice's folder: 50 and 500 diaries of five
// years each (1,826 cards, 3.9 MB a diary; 2 GB at 500), made once for the
// run. Beside each figure, in the same run: `cat` of the same files.
//
//   BM_Cat/N             cat of the N diaries to /dev/null (the baseline)
//   BM_FirstOpening/N    no cache: every diary read, the cache written
//                        (x_cat: this time over cat's of the same run, cat_ms)
//   BM_SecondOpening/N   nothing changed: the cache read, every file stamped
//   BM_WindowReopening/N    the window of the running program shown again
//   BM_WindowAfterRestart/N the window made afresh and filled from the cache file
//
// held_B_per_diary is what the rows keep for each diary once read.
#include "BenchMeasures.h"
#include "BenchWindowsMain.h"
#include "patients/FiguresCache.h"
#include "patients/FolderScan.h"
#include "patients/Pazienti.h"
#include "storage/Formats.h"
#include "storage/ProgramFolder.h"
#include "storage/Scheda.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace {
constexpr int kCards = 1826; // five years, a card a day

// One diary's bytes: a weight falling and rising by turns, a target, the
// day's kilocalories, a few days without a card.
QByteArray diaryBytes() {
    QByteArray out;
    const QDate first(2020, 1, 1);
    for (int d = 0, written = 0; written < kCards; ++d) {
        if (d % 17 == 5)
            continue;
        TScheda s;
        s[Scheda::Paziente] = QStringLiteral("Paziente");
        s[Scheda::Sesso] = QStringLiteral("F");
        s[Scheda::Statura] = QStringLiteral("165");
        s[Scheda::Data] = Formats::date(first.addDays(d));
        s[Scheda::Peso] =
            QString::number(80 + 6 * std::sin(d / 120.0) + (d % 7) * 0.1, 'f', 1).replace('.', ',');
        s[Scheda::Obiettivo] = QStringLiteral("68");
        s[Scheda::TotKcal] = QString::number(1500 + (d * 37) % 900);
        s[Scheda::Colazione] = QStringLiteral("caffè, fette biscottate e marmellata");
        s[Scheda::Pranzo] = QStringLiteral("pasta al pomodoro, insalata");
        s[Scheda::Cena] = QStringLiteral("pesce, verdure, pane");
        out += s.toBytes();
        ++written;
    }
    return out;
}

// The folder of N diaries, each with its subject file, made once.
QString folder(int n) {
    static QTemporaryDir root;
    static std::map<int, QString> made;
    if (auto it = made.find(n); it != made.end())
        return it->second;
    static const QByteArray bytes = diaryBytes();
    const QString dir = root.filePath(QString::number(n)) + '/';
    QDir().mkpath(dir);
    for (int i = 0; i < n; ++i) {
        const QString name = QStringLiteral("Dieta - Paziente %1").arg(i, 3, 10, QChar('0'));
        QFile f(dir + name + ".dia");
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the bench diaries");
        QFile ini(dir + name + ".ini");
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Dati Personali]\r\nSesso=F\r\nStatura=165\r\n");
        // Written long ago: the cache takes no file for one changing now.
        f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
        ini.setFileTime(QDateTime::currentDateTime().addDays(-1),
                        QFileDevice::FileModificationTime);
    }
    return made[n] = dir;
}

QStringList diaries(const QString &dir) {
    QStringList out;
    for (const QString &n : QDir(dir).entryList({"*.dia"}, QDir::Files, QDir::Name))
        out << dir + n;
    return out;
}

double runCat(const QStringList &files) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("cat"), files);
    p.waitForFinished(-1);
    return t.nsecsElapsed() / 1e9;
}

void BM_Cat(benchmark::State &st) {
    const QStringList files = diaries(folder(int(st.range(0))));
    for (auto _ : st)
        st.SetIterationTime(runCat(files));
    st.SetBytesProcessed(st.iterations() * qint64(files.size()) * kCards * Scheda::kSize);
}

void BM_FirstOpening(benchmark::State &st) {
    const int n = int(st.range(0));
    const QString dir = folder(n);
    const QString cache = dir + FiguresCache::kFileName;
    const QDate today(2025, 1, 1);
    // cat of the same files in the same run, just before: the baseline.
    const double cat = runCat(diaries(dir));
    double held = 0, total = 0;
    for (auto _ : st) {
        QFile::remove(cache);
        QElapsedTimer t;
        t.start();
        Patients::FolderScan scan(dir, today);
        scan.plan(FiguresCache::load(cache));
        scan.read();
        FiguresCache::save(cache, FiguresCache::format(scan.rows()));
        const double seconds = t.nsecsElapsed() / 1e9;
        st.SetIterationTime(seconds);
        total += seconds;
        if (scan.pending() != 0 || int(scan.rows().size()) != n)
            st.SkipWithError("not every diary was read");
        qint64 bytes = 0;
        for (const Patients::Figures &f : scan.rows())
            bytes += qint64(sizeof f) + 2 * (f.name.capacity() + f.paziente.capacity() +
                                             f.problem.capacity() + f.subjectNote.capacity());
        held = double(bytes) / n;
    }
    st.counters["cat_ms"] = cat * 1000;
    st.counters["x_cat"] = total / double(st.iterations()) / cat;
    st.counters["held_B_per_diary"] = held;
    st.SetBytesProcessed(st.iterations() * qint64(n) * kCards * Scheda::kSize);
}

void BM_SecondOpening(benchmark::State &st) {
    const int n = int(st.range(0));
    const QString dir = folder(n);
    const QString cache = dir + FiguresCache::kFileName;
    const QDate today(2025, 1, 1);
    {
        Patients::FolderScan scan(dir, today);
        scan.plan({});
        scan.read();
        FiguresCache::save(cache, FiguresCache::format(scan.rows()));
    }
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        Patients::FolderScan scan(dir, today);
        scan.plan(FiguresCache::load(cache));
        if (scan.pending() != 0)
            st.SkipWithError("the cache did not answer");
        scan.read();
        st.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

// Shows the window and lets it fill itself, as it does once it is painted.
void showFilled(TfrmPazienti &w) {
    w.show();
    auto *table = w.findChild<QAbstractItemView *>(QStringLiteral("tblPazienti"));
    while (table->model()->rowCount() == 0 ||
           table->model()->index(0, 1).data().toString() == QLatin1String("Lettura in corso..."))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
}

// The window of a running program shown again: the rows it holds are stamped
// against the files.
void BM_WindowReopening(benchmark::State &st) {
    const QString dir = folder(int(st.range(0)));
    ProgramFolder::setOverride(dir);
    TfrmPazienti w;
    showFilled(w);
    for (auto _ : st) {
        st.PauseTiming();
        w.hide();
        QApplication::processEvents();
        st.ResumeTiming();
        QElapsedTimer t;
        t.start();
        showFilled(w);
        st.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    ProgramFolder::setOverride({});
}

// The first opening after the program starts again: the window built and
// filled from the cache file.
void BM_WindowAfterRestart(benchmark::State &st) {
    const QString dir = folder(int(st.range(0)));
    ProgramFolder::setOverride(dir);
    {
        TfrmPazienti warm; // the cache written
        showFilled(warm);
    }
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        TfrmPazienti w;
        showFilled(w);
        st.SetIterationTime(t.nsecsElapsed() / 1e9);
        st.PauseTiming();
        w.hide();
        st.ResumeTiming();
    }
    ProgramFolder::setOverride({});
}

} // namespace

BENCHMARK(BM_Cat)->Arg(50)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstOpening)
    ->Arg(50)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SecondOpening)
    ->Arg(50)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_WindowReopening)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_WindowAfterRestart)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char **argv) {
    // The diaries are made, and read once into the page cache, outside every measurement.
    return benchWindowsMain(argc, argv, [] {
        for (int n : {50, 500})
            runCat(diaries(folder(n)));
    });
}
