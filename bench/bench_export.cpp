// The export of a large diary: reading it into the grid, opening the window on
// it and writing the spreadsheet, beside the time to read the same file raw.
// peak_MB is the process's peak resident memory during the benchmark, which the
// diary's size on disk (diary_MB) plus 100 MB must not exceed.
#include "BenchDiaries.h"
#include "BenchMeasures.h"
#include "BenchWindowsMain.h"
#include "export/ExpDiario.h"
#include "export/ExportGrid.h"
#include "export/Spreadsheet.h"
#include "storage/DiaryFile.h"

#include <QApplication>
#include <QDir>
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
} // namespace

BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GridLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CopyExportSize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv) {
    // The diary is made once, outside every measurement.
    return benchWindowsMain(argc, argv, [] { diary(); });
}
