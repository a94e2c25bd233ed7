// The search window on diaries of 1,000, 10,000 and 100,000 cards: opening it,
// searching, calling a card back, preparing and drawing the printed list, beside
// the time to read the diary file raw. Memory: heap held by the open window.
// Past 10,000 cards the window shows its first rows and lists the rest after.
#include "BenchDiaries.h"
#include "BenchMeasures.h"
#include "BenchWindowsMain.h"
#include "lists/RiepDiario.h"
#include "lists/SummaryList.h"
#include "lists/SummaryModel.h"
#include "lists/reports/Report.h"
#include "storage/DiaryFile.h"
#include "workspace/Diario.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

namespace {
TScheda sampleCard(qint64 k) {
    TScheda s;
    s[Scheda::Paziente] = "Rossi Mario";
    s[Scheda::Peso] = QString::number(60 + k % 40);
    s[Scheda::Data] = QStringLiteral("%1/%2/%3")
                          .arg(k % 28 + 1, 2, 10, QChar('0'))
                          .arg(k / 28 % 12 + 1, 2, 10, QChar('0'))
                          .arg(2000 + k / 336);
    s[Scheda::Obiettivo] = "68";
    s[Scheda::Differenza] = QString::number(60 + k % 40 - 68);
    s[Scheda::TotKcal] = QString::number(1500 + k % 900);
    s[Scheda::Colazione] = "latte e biscotti";
    s[Scheda::Pranzo] = "pasta al pomodoro, insalata";
    s[Scheda::Note] = QStringLiteral("giornata %1, ").arg(k) + QString("bene ").repeated(k % 12);
    return s;
}

// Arg 0: the number of cards; arg 1: 1 for full cards, whose summary
// lines run past the printed page.
QString diaryOf(const benchmark::State &st) {
    const qint64 cards = st.range(0);
    if (st.range(1))
        return benchDiary(QString("full%1.dia").arg(cards), cards, fullCard);
    return benchDiary(QString("d%1.dia").arg(cards), cards, sampleCard);
}

double diaryMB(const benchmark::State &st) {
    return QFileInfo(diaryOf(st)).size() / (1024.0 * 1024.0);
}

TfrmDiario &workspaceOn(const QString &path) {
    static TfrmDiario ws;
    ws.setDiary(path, "Diario di prova", path + ".ini");
    return ws;
}

double heapMB() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024 * 1024);
}

void BM_RawRead(benchmark::State &st) {
    const QString path = diaryOf(st);
    for (auto _ : st) {
        unsigned sum = 0;
        DiaryFile::forEachRecord(path, [&](qint64, const char *r) {
            sum += static_cast<unsigned char>(r[0]);
            return true;
        });
        benchmark::DoNotOptimize(sum);
    }
}

void BM_LoadEntries(benchmark::State &st) {
    const QString path = diaryOf(st);
    for (auto _ : st) {
        SummaryList list;
        list.load(path);
        benchmark::DoNotOptimize(list.size());
    }
}

// The window made and drawn with its first rows, as the user sees it appear;
// rest_ms is what listing the rest of a long diary takes after that, and
// heap_MB what the window holds once every row is in.
void BM_OpenSearchWindow(benchmark::State &st) {
    TfrmDiario &ws = workspaceOn(diaryOf(st));
    double heldMB = 0, restMs = 0;
    for (auto _ : st) {
        const double before = heapMB();
        auto *w = new TfrmRiepDiario(&ws);
        w->show();
        QApplication::processEvents();
        st.PauseTiming();
        QElapsedTimer rest;
        rest.start();
        static_cast<SummaryModel *>(w->findChild<QListView *>("lstRecords")->model())->waitLoaded();
        restMs = double(rest.nsecsElapsed()) / 1e6;
        heldMB = heapMB() - before;
        w->close();
        delete w;
        QApplication::processEvents();
        st.ResumeTiming();
    }
    st.counters["rest_ms"] = restMs;
    st.counters["heap_MB"] = heldMB;
    st.counters["diary_MB"] = diaryMB(st);
}

// Trova on an open window: a key found in no entry (every entry tested) and a
// find-next that moves a few entries on.
void trova(benchmark::State &st, const QString &key) {
    TfrmDiario &ws = workspaceOn(diaryOf(st));
    TfrmRiepDiario w(&ws);
    w.show();
    QApplication::processEvents();
    w.findChild<QLineEdit *>("txtTrova")->setText(key);
    for (auto _ : st)
        w.btnTrovaClick();
    w.close();
}
void BM_TrovaNoMatch(benchmark::State &st) { trova(st, "zucchine"); }
void BM_TrovaNext(benchmark::State &st) { trova(st, "peso: kg 99"); }

// The double click: the diary read again and the card written into the workspace.
void BM_CallBack(benchmark::State &st) {
    TfrmDiario &ws = workspaceOn(diaryOf(st));
    for (auto _ : st) {
        st.PauseTiming();
        auto *w = new TfrmRiepDiario(&ws);
        w->show();
        QListView *list = w->findChild<QListView *>("lstRecords");
        list->setCurrentIndex(list->model()->index(list->model()->rowCount() / 2, 0));
        st.ResumeTiming();
        w->lstRecordsDblClick();
        st.PauseTiming();
        delete w;
        st.ResumeTiming();
    }
}

// Stampa up to the print dialog: the list report filled and laid out, as
// the first print of an open window does it, the entries already listed.
// held_MB is the heap the filled and laid-out report keeps once prepared,
// peak_MB how far the process's peak rose meanwhile; both beside the diary.
template <class Fill> void prepareList(benchmark::State &st, const Fill &fill) {
    SummaryList list;
    list.load(diaryOf(st));
    double heldMB = 0, peakMB = 0, before = 0, rss = 0;
    std::size_t pages = 0;
    // Outside the timing: what the heap and the process hold before.
    const auto settle = [&] {
        malloc_trim(0);
        before = heapMB();
        rss = benchStatusMB("VmRSS");
        benchResetPeak();
    };
    settle();
    for (auto _ : st) {
        auto r = std::make_unique<Report>(":/reports/riepilogo.json");
        ReportObject &memo = r->memo("txtRiepilogo");
        fill(list, memo);
        memo.setHeight(memo.lineCount() * 12.822);
        r->band("MasterData").setHeight(memo.height() + 10);
        r->prepare();
        pages = r->preparedPages().size();
        st.PauseTiming();
        heldMB = heapMB() - before;
        peakMB = benchStatusMB("VmHWM") - rss;
        r.reset();
        settle();
        st.ResumeTiming();
    }
    const double diary = diaryMB(st);
    st.counters["pages"] = double(pages);
    st.counters["diary_MB"] = diary;
    st.counters["held_MB"] = heldMB;
    st.counters["peak_MB"] = peakMB;
    st.counters["held/diary"] = heldMB / diary;
    st.counters["peak/diary"] = peakMB / diary;
}

// As the list windows print: the memo reads the list's own entries and each
// page keeps where its lines start and are cut.
void BM_PrepareListReport(benchmark::State &st) {
    prepareList(st,
                [](const SummaryList &list, ReportObject &memo) { memo.setLines(linesOf(list)); });
}

// The former way, beside it: every entry copied into the memo as text, each
// page holding its lines cut.
void BM_PrepareListReportCopied(benchmark::State &st) {
    prepareList(st, [](const SummaryList &list, ReportObject &memo) { list.texts(memo.lines); });
}

// The pages drawn into a PDF file after the layout: lines read where they
// are kept are decoded and cut as each page is drawn, the copied ones were
// ready. Arg 2: 1 for the lines shared, 0 copied.
void BM_PrintListPdf(benchmark::State &st) {
    SummaryList list;
    list.load(diaryOf(st));
    Report r(":/reports/riepilogo.json");
    ReportObject &memo = r.memo("txtRiepilogo");
    if (st.range(2))
        memo.setLines(linesOf(list));
    else
        list.texts(memo.lines);
    memo.setHeight(memo.lineCount() * 12.822);
    r.band("MasterData").setHeight(memo.height() + 10);
    r.prepare();
    QTemporaryDir dir;
    for (auto _ : st)
        benchmark::DoNotOptimize(r.printToPdf(dir.filePath("lista.pdf")));
    st.counters["pages"] = double(r.preparedPages().size());
}

// Ordinary diaries of three sizes, in the order the run reports them.
void sizes(benchmark::internal::Benchmark *b) {
    for (const int cards : {1000, 10000, 100000})
        b->Args({cards, 0});
    b->Unit(benchmark::kMillisecond);
}
// The same, then the largest with full cards.
void sizesAndFull(benchmark::internal::Benchmark *b) {
    sizes(b);
    b->Args({100000, 1});
}
} // namespace

BENCHMARK(BM_RawRead)->Apply(sizesAndFull);
BENCHMARK(BM_LoadEntries)->Apply(sizesAndFull);
BENCHMARK(BM_OpenSearchWindow)->Apply(sizesAndFull);
BENCHMARK(BM_TrovaNoMatch)->Apply(sizes);
BENCHMARK(BM_TrovaNext)->Apply(sizes);
BENCHMARK(BM_CallBack)->Apply(sizes);
BENCHMARK(BM_PrepareListReport)->Apply(sizesAndFull);
BENCHMARK(BM_PrepareListReportCopied)->Apply(sizesAndFull);
BENCHMARK(BM_PrintListPdf)
    ->Args({10000, 0, 1})
    ->Args({10000, 0, 0})
    ->Args({10000, 1, 1})
    ->Args({10000, 1, 0})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return benchWindowsMain(argc, argv); }
