// The food table: loading the installed table and one keystroke's search on
// it, each beside a baseline measured in the same run (reading the file's
// bytes alone; a plain lower-case substring scan of every name).
#include "foods/FoodSearch.h"
#include "foods/FoodTable.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {
const FoodTable &table() {
    static FoodTable t = [] {
        FoodTable f;
        QString error;
        if (!f.load(QStringLiteral(NUTREVO_FOOD_TABLE), &error))
            qFatal("cannot load %s: %s", NUTREVO_FOOD_TABLE, qPrintable(error));
        return f;
    }();
    return t;
}

// What each keystroke of a user typing two searches asks for, then two whole
// words that also look for their other number and one with a preposition.
const char *const kQueries[] = {"p",          "pa",       "par",        "parm",
                                "parmi",      "pomodori", "pomodori c", "olio",
                                "olio extra", "pomodoro", "mela",       "petto di pollo"};

void BM_ReadTableBytes(benchmark::State &state) {
    for (auto _ : state) {
        QFile f(QStringLiteral(NUTREVO_FOOD_TABLE));
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}
BENCHMARK(BM_ReadTableBytes)->Unit(benchmark::kMillisecond);

void BM_LoadTable(benchmark::State &state) {
    for (auto _ : state) {
        FoodTable t;
        benchmark::DoNotOptimize(t.load(QStringLiteral(NUTREVO_FOOD_TABLE)));
    }
    state.counters["foods"] = double(table().foods().size());
}
BENCHMARK(BM_LoadTable)->Unit(benchmark::kMillisecond);

// The same table as it was before fibre, sugars, saturated fat and sodium
// (version 1: F records without the four), parsed from memory as the table is.
void BM_ParseTableWithoutTheFour(benchmark::State &state) {
    QFile f(QStringLiteral(NUTREVO_FOOD_TABLE));
    f.open(QIODevice::ReadOnly);
    QByteArray old;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("NUTREVO-ALIMENTI")) {
            old += "NUTREVO-ALIMENTI 1\n";
            continue;
        }
        if (line.isEmpty())
            continue;
        QList<QByteArray> fields = line.split('\t');
        if (fields[0] == "F" && fields.size() == 11)
            fields.remove(6, 4);
        old += fields.join('\t') + '\n';
    }
    state.counters["bytes"] = double(old.size());
    for (auto _ : state) {
        FoodTable t;
        benchmark::DoNotOptimize(t.parse(old));
    }
}
BENCHMARK(BM_ParseTableWithoutTheFour)->Unit(benchmark::kMillisecond);

void BM_ParseTable(benchmark::State &state) {
    QFile f(QStringLiteral(NUTREVO_FOOD_TABLE));
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    state.counters["bytes"] = double(bytes.size());
    for (auto _ : state) {
        FoodTable t;
        benchmark::DoNotOptimize(t.parse(bytes));
    }
}
BENCHMARK(BM_ParseTable)->Unit(benchmark::kMillisecond);

// Opening the window folds every name once for the search.
void BM_BuildSearch(benchmark::State &state) {
    for (auto _ : state) {
        FoodSearch s(&table());
        benchmark::DoNotOptimize(s.size());
    }
    state.counters["entries"] = double(FoodSearch(&table()).size());
}
BENCHMARK(BM_BuildSearch)->Unit(benchmark::kMillisecond);

void BM_NaiveScanKeystroke(benchmark::State &state) {
    QStringList names;
    for (const Food &f : table().foods())
        names << f.name;
    for (const ItalianName &n : table().italianNames())
        names << n.name;
    const QString q = QString::fromLatin1(kQueries[state.range(0)]);
    for (auto _ : state) {
        int hits = 0;
        for (const QString &n : names)
            hits += n.toLower().contains(q);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_NaiveScanKeystroke)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State &state) {
    const FoodSearch s(&table());
    const QString q = QString::fromLatin1(kQueries[state.range(0)]);
    qsizetype hits = 0;
    for (auto _ : state) {
        const QList<int> r = s.search(q);
        hits = r.size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_SearchKeystroke)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
