// Merging another diary into one: two diaries of 100,000 cards (206 MB each),
// the other holding 1% changed cards and 1% new ones, made once for the run.
// Beside the figure, in the same run: `cat` of both files.
//
//   BM_CatBoth            cat of the two diaries to /dev/null (the baseline)
//   BM_CompareAndShow     both read under their locks, matched card by card, and
//                         the merge screen shown with every row
//                         (x_cat: this time over cat's of the same run, cat_ms)
#include "BenchDiaries.h"
#include "BenchWindowsMain.h"
#include "diaries/Unisci.h"
#include "merge/MergeSession.h"
#include "storage/Formats.h"

#include <QAbstractItemView>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {
constexpr qint64 kCards = 100000;

TScheda card(qint64 k, const char *who) {
    TScheda s;
    s[Scheda::Paziente] = QStringLiteral("Rossi Mario");
    s[Scheda::Data] = Formats::date(QDate(1990, 1, 1).addDays(k));
    s[Scheda::Peso] = QString::number(70 + k % 20);
    s[Scheda::Colazione] = QStringLiteral("caffè d'orzo, 30 g di fette biscottate");
    s[Scheda::Note] = QString::fromLatin1(who);
    return s;
}

// Ours: a card a day. Theirs: the same, every 100th card changed and one new
// card after every 100th.
QString ours() {
    return benchDiary("Rossi.dia", kCards, [](qint64 k) { return card(k, "casa"); });
}
QString theirs() {
    return benchDiary("altro.dia", kCards, [](qint64 k) {
        if (k % 100 == 1)
            return card(kCards + k, "studio, nuova");
        return card(k, k % 100 == 0 ? "studio" : "casa");
    });
}

double runCat(const QStringList &files) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("cat"), files);
    p.waitForFinished(-1);
    return double(t.nsecsElapsed()) / 1e9;
}

void BM_CatBoth(benchmark::State &st) {
    const QStringList files{ours(), theirs()};
    for (auto _ : st)
        st.SetIterationTime(runCat(files));
    st.SetBytesProcessed(st.iterations() * 2 * kCards * Scheda::kSize);
}

void BM_CompareAndShow(benchmark::State &st) {
    const QString diary = ours(), other = theirs();
    const QString folder = QFileInfo(diary).absolutePath() + u'/';
    const double cat = runCat({diary, other});
    double total = 0;
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        Merge::Session session;
        QString problem;
        if (!session.compare(folder, QStringLiteral("Rossi"), {other, {}, {}}, &problem))
            st.SkipWithError(qPrintable(problem));
        TfrmUnisci screen(session, other);
        screen.show();
        QApplication::processEvents();
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        st.SetIterationTime(seconds);
        total += seconds;
        const auto *list = screen.findChild<QAbstractItemView *>(QStringLiteral("tblElenco"));
        if (list->model()->rowCount() != 2 * kCards / 100)
            st.SkipWithError("not every conflict and new card is listed");
    }
    st.counters["cat_ms"] = cat * 1000;
    st.counters["x_cat"] = total / double(st.iterations()) / cat;
    st.SetBytesProcessed(st.iterations() * 2 * kCards * Scheda::kSize);
}
} // namespace

BENCHMARK(BM_CatBoth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CompareAndShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) {
    return benchWindowsMain(argc, argv, [] {
        ours();
        theirs();
    });
}
