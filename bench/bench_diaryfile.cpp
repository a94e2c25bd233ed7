// Navigation and save read or write one record whatever the diary's size.
#include "BenchDiaries.h"
#include "storage/DiaryFile.h"
#include "workspace/DiarySession.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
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
// A new card's save as the workspace makes it, at any size: the question
// about a second card of one day answered from the dates the session keeps.
// Paired with the machine's limit for the same bytes, a synced append of one
// record. Both grow one diary per size (not a .dia, so no day's copy of it is
// made); the session, reading it after the appends, sees it as it is.
QString growingDiary(qint64 cards) {
    const QString path =
        benchDiary(QString("n%1.diario").arg(cards), cards, [](qint64) { return sampleCard(); });
    QFile f(path); // on disk before timing, as in diaryOf()
    if (f.open(QIODevice::ReadOnly))
        ::fsync(f.handle());
    return path;
}

void BM_AppendSynced(benchmark::State &st) {
    const QString path = growingDiary(st.range(0));
    const QByteArray raw = sampleCard().toBytes();
    for (auto _ : st) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        const off_t end = ::lseek(fd, 0, SEEK_END);
        if (::pwrite(fd, raw.constData(), size_t(raw.size()), end) != raw.size() ||
            ::fsync(fd) != 0)
            st.SkipWithError("append failed");
        ::close(fd);
    }
}

void BM_SessionSaveNew(benchmark::State &st) {
    const QString path = growingDiary(st.range(0));
    DiarySession session;
    session.setDiary(path, QStringLiteral("Bench"), QString());
    session.start();
    TScheda card = sampleCard();
    // The dates are read while the user works: not part of a save.
    session.newCard(card, card[Scheda::Data]);
    if (session.save(card).outcome != DiarySession::Outcome::DuplicateDate)
        st.SkipWithError("dates not read");
    QDate day(2030, 1, 1);
    for (auto _ : st) {
        card = session.newCard(card, day.toString(QStringLiteral("dd/MM/yyyy")));
        card[Scheda::Paziente] = QStringLiteral("Mario Rossi");
        day = day.addDays(1);
        if (session.save(card).outcome != DiarySession::Outcome::Inserted)
            st.SkipWithError("not inserted");
    }
}
// The same save answering the question by reading the whole diary, as a
// single question without a session does.
void BM_SaveNewReadingDates(benchmark::State &st) {
    const QString path = growingDiary(st.range(0));
    TScheda card = sampleCard();
    QDate day(2040, 1, 1);
    for (auto _ : st) {
        card[Scheda::Data] = day.toString(QStringLiteral("dd/MM/yyyy"));
        day = day.addDays(1);
        if (CardDates::firstWithDate(path, card[Scheda::Data]) != 0 ||
            DiaryFile::save(path, -1, card).outcome != DiaryFile::Outcome::Saved)
            st.SkipWithError("not inserted");
    }
}
} // namespace

BENCHMARK(BM_AppendSynced)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(30)->UseRealTime();
BENCHMARK(BM_SessionSaveNew)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(30)->UseRealTime();
BENCHMARK(BM_SaveNewReadingDates)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(BM_SaveOld)->Arg(10)->Arg(100000)->UseRealTime();
BENCHMARK(BM_SaveChecked)->Arg(10)->Arg(100000)->UseRealTime();
BENCHMARK(BM_SaveNew)->Arg(10)->Arg(100000)->UseRealTime();
BENCHMARK(BM_First)->Arg(10)->Arg(100000);
BENCHMARK(BM_Last)->Arg(10)->Arg(100000);
BENCHMARK(BM_SaveOver)->Arg(10)->Arg(100000);
BENCHMARK(BM_Append)->Arg(10)->Arg(100000);
BENCHMARK_MAIN();
