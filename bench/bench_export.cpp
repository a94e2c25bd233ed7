// The export of a large diary: reading it into the grid, opening the window on
// it and writing the spreadsheet, beside the time to read the same file raw
// and the write beside a synced copy of a file of its size.
// peak_MB is the process's peak resident memory during the benchmark, which the
// diary's size on disk (diary_MB) plus 100 MB must not exceed.
#include "BenchDiaries.h"
#include "BenchMeasures.h"
#include "BenchWindowsMain.h"
#include "export/ExpDiario.h"
#include "export/ExportGrid.h"
#include "export/Spreadsheet.h"
#include "storage/DiaryFile.h"
#include "storage/SafeIo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {
constexpr qint64 kCards = 100000;

QString diary() { return benchDiary("grande.dia", kCards, fullCard); }

void report(benchmark::State &st) {
    st.counters["diary_MB"] = QFileInfo(diary()).size() / 1048576.0;
    st.counters["peak_MB"] = benchStatusMB("VmHWM");
    st.SetBytesProcessed(st.iterations() * QFileInfo(diary()).size());
}

void BM_ReadRaw(benchmark::State &st) {
    const QString path = diary();
    QByteArray block(1 << 20, Qt::Uninitialized);
    benchResetPeak();
    for (auto _ : st) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        qint64 total = 0;
        for (qint64 n; (n = f.read(block.data(), block.size())) > 0;)
            total += n;
        benchmark::DoNotOptimize(total);
    }
    report(st);
}

void BM_GridLoad(benchmark::State &st) {
    const QString path = diary();
    benchResetPeak();
    for (auto _ : st) {
        ExportGrid grid;
        grid.load(path);
        benchmark::DoNotOptimize(grid.rowCount());
    }
    report(st);
}

// What the user waits for between the click and a usable window: creation,
// filling and the first paint of the grid.
void BM_WindowOpen(benchmark::State &st) {
    const QString path = diary();
    benchResetPeak();
    double heldMB = 0;
    for (auto _ : st) {
        const double before = benchStatusMB("VmRSS");
        TfrmExpDiario w(path);
        w.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.grab());
        heldMB = benchStatusMB("VmRSS") - before;
    }
    report(st);
    st.counters["held_MB"] = heldMB;
}

// The export's limit: copying a file of the export's size. Arg 1: the copy
// is synced to the disk before it counts as done, as the export is.
void BM_CopyExportSize(benchmark::State &st) {
    const QString dir = QFileInfo(diary()).dir().path();
    const QString src = dir + "/copia_sorgente.xls", dst = dir + "/copia.xls";
    {
        ExportGrid grid;
        grid.load(diary());
        Spreadsheet::write(src, grid);
    }
    QByteArray block(1 << 20, Qt::Uninitialized);
    benchResetPeak();
    for (auto _ : st) {
        QFile in(src), out(dst);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
        for (qint64 n; (n = in.read(block.data(), block.size())) > 0;)
            out.write(block.constData(), n);
        if (st.range(0))
            ::fsync(out.handle());
        out.close();
    }
    report(st);
    st.counters["xls_MB"] = QFileInfo(src).size() / 1048576.0;
}

void BM_Export(benchmark::State &st) {
    const QString path = diary();
    const QString out = QFileInfo(path).dir().filePath("Diario_Alimentare.xls");
    benchResetPeak();
    ExportGrid grid;
    grid.load(path);
    for (auto _ : st)
        benchmark::DoNotOptimize(Spreadsheet::write(out, grid));
    report(st);
    st.counters["xls_MB"] = QFileInfo(out).size() / 1048576.0;
}
// The export beside its limits, each iteration timing the three in turn so a
// change of the machine's load touches all of them alike. The time is the
// export's; copy_ms is a synced copy of a file of its size to a new name (the
// folder synced too, as a new name needs), the previous copy removed outside
// the time; copy_over_ms the same bytes written over the previous copy, as cp
// does, which frees that copy's blocks in the truncation. x_copy and
// x_copy_over: the export's time over each.
void BM_ExportBesideCopy(benchmark::State &st) {
    const QString path = diary();
    const QDir dir = QFileInfo(path).dir();
    const QString out = dir.filePath("Diario_Alimentare.xls"), src = dir.filePath("sorgente.xls"),
                  fresh = dir.filePath("copia_nuova.xls"), over = dir.filePath("copia_sopra.xls");
    ExportGrid grid;
    grid.load(path);
    Spreadsheet::write(src, grid);
    QByteArray block(1 << 20, Qt::Uninitialized);
    const auto copy = [&](const QString &to) {
        QFile in(src), dst(to);
        in.open(QIODevice::ReadOnly);
        dst.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
        for (qint64 n; (n = in.read(block.data(), block.size())) > 0;)
            dst.write(block.constData(), n);
        ::fsync(dst.handle());
    };
    const auto ms = [](const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; };
    // Each name holds a file of the export's size before the first round, as
    // after an earlier export.
    copy(fresh);
    copy(over);
    copy(out);
    double copyMs = 0, overMs = 0, exportMs = 0;
    for (auto _ : st) {
        QFile::remove(fresh);
        QElapsedTimer t;
        t.start();
        copy(fresh);
        SafeIo::syncFolder(fresh);
        copyMs += ms(t);
        t.start();
        copy(over);
        overMs += ms(t);
        t.start();
        const bool ok = Spreadsheet::write(out, grid);
        const double e = ms(t);
        exportMs += e;
        if (!ok)
            st.SkipWithError("export failed");
        st.SetIterationTime(e / 1e3);
    }
    const double n = double(st.iterations());
    st.counters["copy_ms"] = copyMs / n;
    st.counters["copy_over_ms"] = overMs / n;
    st.counters["x_copy"] = exportMs / copyMs;
    st.counters["x_copy_over"] = exportMs / overMs;
    st.counters["xls_MB"] = QFileInfo(out).size() / 1048576.0;
    for (const QString &f : {src, fresh, over})
        QFile::remove(f);
}
} // namespace

BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GridLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CopyExportSize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportBesideCopy)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

int main(int argc, char **argv) {
    // The diary is made once, outside every measurement.
    return benchWindowsMain(argc, argv, [] { diary(); });
}
