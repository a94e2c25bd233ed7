/*
 * Checks that a diary of fixed-size card records, each Scheda::kSize bytes, survives locking,
 * crashes and concurrent edits. Helpers build journals by hand, read inode numbers and count torn
 * cards by comparing a card's first and last fields. Some tests change files in temporary folders
 * and then open them through DiaryFile, comparing bytes before and after. Others start the
 * NUTREVO_DIARY_DRIVER program as separate processes that append, delete, tear or get killed, and
 * then read the lines those processes print. The 300 ms lock timeout is set once, and tests that
 * need longer waits raise it and set it back.
 */
#include "Fixtures.h"

#include "FileSizeLimit.h"

#include "diaries/DiaryFiles.h"
#include "storage/DiaryFile.h"
#include "storage/RemovalLog.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Outcome = DiaryFile::Outcome;

namespace {
// The digest covers every byte of the body, so changing any earlier line or the checksum itself
// makes the journal fail its check.
QByteArray withSha(const QByteArray &body) {
    return body + "sha256=" + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() +
           "\r\n";
}

// The journal an interrupted overwrite of card k leaves, made here by hand:
// version 1, or version 2 tied to a file's inode number and size.
QByteArray journalFor(const QByteArray &k, const QByteArray &old) {
    // Version 1 carries only the 0-based card index and the hex of its old record, with nothing
    // tying it to a particular file.
    return withSha("NUTREVO-JOURNAL 1\r\ncard=" + k + "\r\nold=" + old.toHex() + "\r\n");
}
// Version 2 also names the inode and byte size of the diary it was written for, so the tests can
// make a journal that belongs to another file or to a file of another length.
QByteArray journalFor(const QByteArray &k, const QByteArray &old, quint64 inode, qint64 size) {
    return withSha("NUTREVO-JOURNAL 2\r\ncard=" + k + "\r\nold=" + old.toHex() + "\r\ninode=" +
                   QByteArray::number(inode) + "\r\nsize=" + QByteArray::number(size) + "\r\n");
}

// Gives 0 when stat fails, so a journal built for a missing path carries inode 0.
quint64 inodeOf(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// The first set-aside name; journalApplied also checks that no "-2" name appears after a later
// save.
QString setAsideOf(const QString &diary) { return DiaryFile::journalPath(diary) + ".scartato-1"; }

// Reads one field out of a raw record, as written by toBytes.
QString mark(const QByteArray &record, int field) {
    return Scheda::readField(record.constData(), field);
}

// Every whole card of the diary, checked for a tear: first and last field agree.
QList<QString> marksOf(const QString &path, int *torn) {
    QList<QString> out;
    *torn = 0;
    DiaryFile::forEachRecord(path, [&](qint64, const char *rec) {
        const QString a = Scheda::readField(rec, Scheda::Paziente);
        if (a != Scheda::readField(rec, Scheda::Note))
            ++*torn;
        out << a;
        return true;
    });
    return out;
}
} // namespace

// Saves under the lock, the journal and its recovery, and real processes
// writing one diary at once or being killed while they write.
class TestDiaryLock : public QObject {
    Q_OBJECT
private slots:
    // lockedDiaryWritesNothing relies on this value when it expects two refused saves to take at
    // least 2 × 300 ms.
    void initTestCase() { SafeIo::setLockTimeout(300); }
    void journalApplied_data();
    void journalApplied();
    void tornHalfCardPutBack();
    void readerArrivingBeforeJournalRecovers();
    void openWaitsThroughDeletions();
    void failedAppendLeavesNoBytes();
    void savesFindTheirCard_data();
    void savesFindTheirCard();
    void writersWithDeletionsLoseNothing_data();
    void writersWithDeletionsLoseNothing();
    void saveOutcomes();
    void lockedDiaryWritesNothing();
    void removeCard();
    void journalInTheWaySetAside();
    void wholeDiaryDeletion();
    void twoProcessesLoseNothing();
    void killedWriterTearsNothing();

private:
    QTemporaryDir dir_;
};

// The three outcomes a journal can have when the diary is opened: put back into the diary, deleted
// as incomplete, or renamed to setAsideOf.
enum class Journal { Applied, Removed, SetAside };
Q_DECLARE_METATYPE(Journal)

void TestDiaryLock::journalApplied_data() {
    QTest::addColumn<QByteArray>("card");  // the card= value
    QTest::addColumn<QString>("form");     // "v1", "v2", or what else stands there
    QTest::addColumn<Journal>("expected"); // what becomes of it
    // Valid journals of card 1 (0-based) put its old record back.
    QTest::newRow("v2 first card") << QByteArray("0") << "v2" << Journal::Applied;
    QTest::newRow("v2 last card") << QByteArray("2") << "v2" << Journal::Applied;
    QTest::newRow("v1 still read") << QByteArray("1") << "v1" << Journal::Applied;
    // Cut short by a crash: the diary was never touched, nothing to put back.
    QTest::newRow("torn") << QByteArray("1") << "torn" << Journal::Removed;
    // Anything else changes no byte of the diary and is set aside.
    QTest::newRow("count") << QByteArray("3") << "v2" << Journal::SetAside;
    QTest::newRow("count+1") << QByteArray("4") << "v2" << Journal::SetAside;
    QTest::newRow("10^9") << QByteArray("1000000000") << "v1" << Journal::SetAside;
    QTest::newRow("2^62") << QByteArray("4611686018427387904") << "v1" << Journal::SetAside;
    QTest::newRow("2^63-1") << QByteArray("9223372036854775807") << "v2" << Journal::SetAside;
    QTest::newRow("2^64") << QByteArray("18446744073709551616") << "v1" << Journal::SetAside;
    // A negative value and trailing letters are both refused as the card number.
    QTest::newRow("negative") << QByteArray("-1") << "v2" << Journal::SetAside;
    QTest::newRow("non-number") << QByteArray("1x") << "v2" << Journal::SetAside;
    // The size field claims one card more than the diary really holds.
    QTest::newRow("wrong size") << QByteArray("1") << "size" << Journal::SetAside;
    // One hex digit of the checksum is changed, so the body no longer matches it.
    QTest::newRow("wrong checksum") << QByteArray("1") << "sha" << Journal::SetAside;
    // The inode of the temporary folder stands in for another file's identity.
    QTest::newRow("another diary's") << QByteArray("1") << "other" << Journal::SetAside;
    // 70 KiB of blanks are added after the checksum line, which is expected to make the journal
    // too large to be taken.
    QTest::newRow("too large") << QByteArray("1") << "large" << Journal::SetAside;
    // The last three rows place something at the journal path that is not a regular file.
    QTest::newRow("link") << QByteArray("1") << "link" << Journal::SetAside;
    QTest::newRow("FIFO") << QByteArray("1") << "fifo" << Journal::SetAside;
    QTest::newRow("folder") << QByteArray("1") << "folder" << Journal::SetAside;
}

void TestDiaryLock::journalApplied() {
    QFETCH(QByteArray, card);
    QFETCH(QString, form);
    QFETCH(Journal, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("j.dia"), jpath = DiaryFile::journalPath(path);
    Fixtures::writeDiary(path, 3);
    const QByteArray before = Fixtures::readAll(path);
    // QByteArray::toLongLong returns 0 for "1x", "-1"-style failures and overflow, but k is used
    // only in rows expected to be Applied, where the card value is a valid index.
    const qint64 k = card.toLongLong();
    // The bytes the journal says to put back. They differ from the diary's card, so an applied
    // journal is visible in the bytes.
    const QByteArray old = Fixtures::card(7).toBytes(); // the card as it was before the save
    const quint64 inode = inodeOf(path);
    const qint64 size = before.size();
    // Every form except "v1" starts from a valid version-2 journal and is then spoiled below.
    QByteArray j = form == "v1" ? journalFor(card, old) : journalFor(card, old, inode, size);
    // The checksum line is "sha256=", then 64 hex digits, then CRLF, 73 bytes in all. Chopping 40
    // bytes cuts inside the hex digits, as a crash in the middle of writing would.
    if (form == "torn")
        j.chop(40);
    else if (form == "size")
        j = journalFor(card, old, inode, size + Scheda::kSize);
    else if (form == "sha")
        j.replace(j.size() - 4, 1, j.at(j.size() - 4) == '0' ? "1" : "0");
    else if (form == "other")
        j = journalFor(card, old, inodeOf(dir.path()), size);
    else if (form == "large")
        j += QByteArray(70 * 1024, ' ');
    // The link points to a journal that is valid in itself, so only the fact that the entry is a
    // link can lead to it being set aside.
    if (form == "link") {
        Fixtures::writeFile(dir.filePath("elsewhere"), journalFor(card, old, inode, size));
        QVERIFY(QFile::link(dir.filePath("elsewhere"), jpath));
    } else if (form == "fifo") {
        // Opening a FIFO for reading blocks until a writer appears. The open below can return only
        // if the entry is set aside without being read.
        QCOMPARE(::mkfifo(QFile::encodeName(jpath).constData(), 0600), 0);
    } else if (form == "folder") {
        QVERIFY(QDir().mkdir(jpath));
    } else {
        Fixtures::writeFile(jpath, j);
    }

    DiaryFile f;
    QVERIFY(f.open(path, DiaryFile::Mode::Read));
    // recovered() reports the 1-based card put back. For example, card "2" gives 3, and every row
    // that is not applied gives 0.
    QCOMPARE(f.recovered(), expected == Journal::Applied ? k + 1 : 0);
    QCOMPARE(f.setAside(), expected == Journal::SetAside ? setAsideOf(path) : QString());
    f.close();
    QByteArray after = before;
    // Only the one record at byte k × kSize is expected to change. For k = 2, that is bytes
    // 2·kSize up to 3·kSize.
    if (expected == Journal::Applied)
        after.replace(k * Scheda::kSize, Scheda::kSize, old);
    QCOMPARE(Fixtures::readAll(path), after);
    // exists() follows links, so isSymLink is needed to show that no dangling link is left at the
    // journal name.
    QVERIFY(!QFileInfo::exists(jpath) && !QFileInfo(jpath).isSymLink());
    // Set aside as it was, never opened through: a link stays a link.
    QCOMPARE(QFileInfo::exists(setAsideOf(path)) || QFileInfo(setAsideOf(path)).isSymLink(),
             expected == Journal::SetAside);
    if (form == "link")
        QVERIFY(QFileInfo(setAsideOf(path)).isSymLink());
    // Every later open and save goes on as usual.
    QCOMPARE(DiaryFile::save(path, 0, Fixtures::card(9)).outcome, Outcome::Saved);
    QVERIFY(!QFileInfo::exists(dir.filePath("j.dia.journal.scartato-2")));
}

void TestDiaryLock::tornHalfCardPutBack() {
    const QString path = dir_.filePath("torn.dia");
    Fixtures::writeDiary(path, 3);
    const QByteArray before = Fixtures::readAll(path);
    // Half of card 2 already new, torn at the page boundary.
    QByteArray diary = before;
    // This assumes kSize < 4096 < 2·kSize. Bytes from 4096 up to the end of card index 1 take the
    // matching tail of card 9, starting at offset 4096 − kSize inside that card, as if only the
    // second page of the write reached the disk.
    diary.replace(4096, Scheda::kSize * 2 - 4096,
                  Fixtures::card(9).toBytes().mid(4096 - Scheda::kSize));
    Fixtures::writeFile(path, diary);
    Fixtures::writeFile(
        DiaryFile::journalPath(path),
        journalFor("1", before.mid(Scheda::kSize, Scheda::kSize), inodeOf(path), before.size()));
    DiaryFile f;
    QVERIFY(f.open(path, DiaryFile::Mode::Read));
    // The journal names index 1, reported as the 1-based card 2, and the whole diary is expected
    // back byte for byte.
    QCOMPARE(f.recovered(), 2);
    f.close();
    QCOMPARE(Fixtures::readAll(path), before);
}

void TestDiaryLock::readerArrivingBeforeJournalRecovers() {
    const QString path = dir_.filePath("late.dia");
    Fixtures::writeDiary(path, 3);
    const QByteArray before = Fixtures::readAll(path);
    SafeIo::setLockTimeout(30000);
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The driver is expected to print "locked" once it holds the lock, wait for "go", and then die
    // in the middle of overwriting card index 1.
    writer.start(NUTREVO_DIARY_DRIVER, {path, "tear", "1"});
    QVERIFY(writer.waitForReadyRead(30000));
    QCOMPARE(writer.readLine().trimmed(), QByteArray("locked"));
    // The reader looks before the writer has written its journal, and waits for the lock.
    QByteArray seen;
    qint64 recovered = -1;
    // The open runs on its own thread, so it can block on the lock while the main thread tells the
    // writer to go.
    QThread *reader = QThread::create([&] {
        DiaryFile f;
        if (f.open(path, DiaryFile::Mode::Read) && f.readRaw(1, seen))
            recovered = f.recovered();
    });
    reader->start();
    writer.write("go\n");
    QVERIFY(writer.waitForFinished(30000));
    // CrashExit shows the writer died instead of finishing, so the reader's open has to find and
    // apply the journal it left.
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    QVERIFY(reader->wait(30000));
    delete reader;
    SafeIo::setLockTimeout(300);
    QCOMPARE(recovered, 2);
    // The reader sees the old bytes of card index 1, not the torn ones.
    QCOMPARE(seen, before.mid(Scheda::kSize, Scheda::kSize));
    QCOMPARE(Fixtures::readAll(path), before);
}

void TestDiaryLock::openWaitsThroughDeletions() {
    const QString path = dir_.filePath("shift.dia");
    Fixtures::writeDiary(path, 300);
    SafeIo::setLockTimeout(60000);
    // Three workstations deleting cards back to back.
    std::vector<std::unique_ptr<QProcess>> deleters;
    for (int i = 0; i < 3; ++i) {
        deleters.push_back(std::make_unique<QProcess>());
        deleters.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        deleters.back()->start(NUTREVO_DIARY_DRIVER, {path, "shift", "80"});
    }
    // The read open waits until every deleter has printed its first line, so it runs while the
    // deletions are going on.
    for (auto &d : deleters)
        QVERIFY(d->waitForReadyRead(30000));
    // Each deletion puts a new file in place: the open follows them all.
    DiaryFile f;
    const bool opened = f.open(path, DiaryFile::Mode::Read).ok();
    const SafeIo::Problem why = f.status().problem();
    f.close();
    for (auto &d : deleters) {
        QVERIFY(d->waitForFinished(60000));
        QCOMPARE(d->exitCode(), 0);
    }
    SafeIo::setLockTimeout(300);
    QVERIFY2(opened, qPrintable(SafeIo::message(why, path)));
    QCOMPARE(QFileInfo(path).size(), 60 * Scheda::kSize);
}

void TestDiaryLock::failedAppendLeavesNoBytes() {
    const QString path = dir_.filePath("full.dia");
    Fixtures::writeDiary(path, 3);
    const QByteArray before = Fixtures::readAll(path);
    {
        // Room for half a card more, as on a disk that fills up.
        FileSizeLimit limit(before.size() + Scheda::kSize / 2);
        // Position -1 means adding a card. It must fail as a whole and leave no partial card at
        // the end.
        QCOMPARE(DiaryFile::save(path, -1, Fixtures::card(4)).outcome, Outcome::Failed);
    }
    QCOMPARE(Fixtures::readAll(path), before);
}

void TestDiaryLock::savesFindTheirCard_data() {
    // Steps in "meanwhile": "del n" removes 0-based card n through removeCard. "set n c" saves
    // Fixtures card c at index n. "bare n" removes card n by renaming a new file into place with
    // no removal note. "orphan" notes a deletion whose file never took the name.
    QTest::addColumn<QString>("diary");     // the Fixtures cards it holds
    QTest::addColumn<int>("loaded");        // 0-based card read here
    QTest::addColumn<QString>("meanwhile"); // what another workstation does
    QTest::addColumn<QString>(
        "outcome"); // "saved <1-based>", "changed <1-based>", "deleted", "unsure"
    QTest::addColumn<QString>("after"); // the cards then; X for the one saved here
    // The loaded card is index 3. Removing index 1 moves it to index 2, reported as 1-based 3, and
    // the diary becomes "1 3 X 5".
    QTest::newRow("earlier card deleted") << "1 2 3 4 5" << 3 << "del 1"
                                          << "saved 3"
                                          << "1 3 X 5";
    QTest::newRow("later card deleted") << "1 2 3 4 5" << 3 << "del 4"
                                        << "saved 4"
                                        << "1 2 3 X";
    // Two removals at the front move the card from index 3 to index 1, reported as 2.
    QTest::newRow("two deleted before") << "1 2 3 4 5" << 3 << "del 0,del 0"
                                        << "saved 2"
                                        << "3 X 5";
    QTest::newRow("the card deleted") << "1 2 3 4 5" << 3 << "del 3"
                                      << "deleted"
                                      << "1 2 3 5";
    // The loaded card is now Card 9, so the save is refused as Changed and reports where that card
    // moved: 1-based 3. Nothing is written.
    QTest::newRow("changed, then moved") << "1 2 3 4 5" << 3 << "set 3 9,del 1"
                                         << "changed 3"
                                         << "1 3 9 5";
    // The same bytes twice: told apart by the deletions, not by what they hold.
    QTest::newRow("twin before deleted") << "1 4 3 4 5" << 3 << "del 1"
                                         << "saved 3"
                                         << "1 3 X 5";
    QTest::newRow("this twin deleted") << "1 4 3 4 5" << 3 << "del 3"
                                       << "deleted"
                                       << "1 4 3 5";
    // A file put in place without a note (an older copy of the program, a
    // restore): found by what it holds.
    QTest::newRow("unlisted deletion") << "1 2 3 4 5" << 3 << "bare 1"
                                       << "saved 3"
                                       << "1 3 X 5";
    // With no note to follow and contents that no longer match, the save cannot tell whether the
    // card is gone, so it reports unsure and not surely deleted.
    QTest::newRow("unlisted, card changed") << "1 2 3 4 5" << 3 << "set 3 9,bare 1"
                                            << "unsure"
                                            << "1 3 9 5";
    // After the bare removal the file holds "4 4 4 5". Three cards match, and the one at index 2,
    // nearest to the old index 3, is chosen.
    QTest::newRow("unlisted, twins nearest") << "4 2 4 4 5" << 3 << "bare 1"
                                             << "saved 3"
                                             << "4 4 X 5";
    // A deletion noted whose new file never took the name (a crash between the two).
    QTest::newRow("noted, not done, first") << "1 2 3 4 5" << 3 << "orphan,del 1"
                                            << "saved 3"
                                            << "1 3 X 5";
    QTest::newRow("noted, not done, last") << "1 2 3 4 5" << 3 << "del 1,orphan"
                                           << "saved 3"
                                           << "1 3 X 5";
    // A deletion between two others, one of them listed.
    QTest::newRow("listed after unlisted") << "1 2 3 4 5" << 3 << "bare 0,del 0"
                                           << "saved 2"
                                           << "3 X 5";
}

void TestDiaryLock::savesFindTheirCard() {
    QFETCH(QString, diary);
    QFETCH(int, loaded);
    QFETCH(QString, meanwhile);
    QFETCH(QString, outcome);
    QFETCH(QString, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("find.dia");
    QByteArray bytes;
    for (const QString &n : diary.split(' '))
        bytes += Fixtures::card(n.toInt()).toBytes();
    Fixtures::writeFile(path, bytes);
    DiaryFile::Place place;
    {
        DiaryFile f;
        QVERIFY(f.open(path, DiaryFile::Mode::Read));
        QVERIFY(f.readPlace(loaded, place));
    }
    for (const QString &step : meanwhile.split(',')) {
        const QStringList w = step.split(' ');
        if (w[0] == "del") {
            QCOMPARE(DiaryFile::removeCard(path, w[1].toInt()).outcome, Outcome::Saved);
        } else if (w[0] == "orphan") {
            qint64 number = 0;
            // The second inode is the current one plus 1000, as a new file that never replaced the
            // diary.
            QVERIFY(RemovalLog::add(path, 0, inodeOf(path), inodeOf(path) + 1000, &number));
        } else if (w[0] == "set") {
            QCOMPARE(DiaryFile::save(path, w[1].toInt(), Fixtures::card(w[2].toInt())).outcome,
                     Outcome::Saved);
        } else { // a new file renamed into place, as older copies delete
            QByteArray b = Fixtures::readAll(path);
            b.remove(w[1].toInt() * Scheda::kSize, Scheda::kSize);
            Fixtures::writeFile(path + ".new", b);
            QVERIFY(::rename(QFile::encodeName(path + ".new").constData(),
                             QFile::encodeName(path).constData()) == 0);
        }
    }
    // The "X" in Paziente marks the card this save wrote in the "after" column.
    TScheda mine = Fixtures::card(4);
    mine[Scheda::Paziente] = "X";
    const auto r = DiaryFile::save(path, place, mine);
    const QStringList o = outcome.split(' ');
    // "deleted" and "unsure" both come back as Changed and differ only in surelyDeleted.
    QCOMPARE(r.outcome, o[0] == "saved" ? Outcome::Saved : Outcome::Changed);
    if (o.size() > 1)
        QCOMPARE(r.position, o[1].toLongLong());
    // Only a Changed outcome with the card still present hands back its current bytes in stored.
    QCOMPARE(r.stored.isEmpty(), o[0] != "changed");
    if (o[0] == "deleted" || o[0] == "unsure")
        QCOMPARE(r.surelyDeleted, o[0] == "deleted");
    QStringList now;
    for (qint64 k = 0; k < QFileInfo(path).size() / Scheda::kSize; ++k)
        now << mark(Fixtures::readAll(path).mid(k * Scheda::kSize, Scheda::kSize), Scheda::Paziente)
                   .remove("Card ");
    QCOMPARE(now.join(' '), after);
    // What the save hands back finds the card again, through another deletion.
    if (r.outcome == Outcome::Saved || !r.stored.isEmpty()) {
        QCOMPARE(DiaryFile::removeCard(path, 0).outcome, Outcome::Saved);
        TScheda again = mine;
        again[Scheda::Note] = "again";
        const auto r2 = DiaryFile::save(path, r.place, again);
        QCOMPARE(r2.outcome, Outcome::Saved);
        QCOMPARE(r2.position, r.position - 1);
    }
}

void TestDiaryLock::writersWithDeletionsLoseNothing_data() {
    QTest::addColumn<int>("writers");
    QTest::addColumn<int>("steps");
    QTest::newRow("2 writers") << 2 << 150;
    QTest::newRow("4 writers") << 4 << 80;
}

void TestDiaryLock::writersWithDeletionsLoseNothing() {
    QFETCH(int, writers);
    QFETCH(int, steps);
    // NUTREVO_MIXED_STEPS makes the long run.
    if (qEnvironmentVariableIntValue("NUTREVO_MIXED_STEPS") > 0)
        steps = qEnvironmentVariableIntValue("NUTREVO_MIXED_STEPS");
    QTemporaryDir dir;
    const QString path = dir.filePath("mixed.dia");
    // Each id counts its adds minus its deletions. Every one starts at 1 for the 40 seed cards.
    QHash<QString, int> expected; // adds minus deletions of each card
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 40; ++i) {
            const QString id = QStringLiteral("S-%1").arg(i);
            TScheda s;
            // Both fields hold the id so that marksOf can detect tears.
            s[Scheda::Paziente] = s[Scheda::Note] = id;
            f.write(s.toBytes());
            expected[id] = 1;
        }
    }
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int w = 0; w < writers; ++w) {
        procs.push_back(std::make_unique<QProcess>());
        procs.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        procs.back()->start(NUTREVO_DIARY_DRIVER, {path, "mixed", QString(QChar('A' + w)),
                                                   QString::number(w + 1), QString::number(steps)});
    }
    int adds = 0, deletions = 0;
    for (auto &p : procs) {
        QVERIFY(p->waitForFinished(600000));
        QCOMPARE(p->exitCode(), 0);
        // Each two-word line names an id. "add" counts up, and any other first word is taken as a
        // deletion.
        for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() != 2)
                continue;
            const bool add = f[0] == "add";
            expected[QString::fromLatin1(f[1])] += add ? 1 : -1;
            (add ? adds : deletions)++;
        }
    }
    int torn = 0;
    QHash<QString, int> found;
    for (const QString &m : marksOf(path, &torn))
        ++found[m];
    int lost = 0, duplicated = 0;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        lost += qMax(0, it.value() - found.value(it.key()));
        duplicated += qMax(0, found.value(it.key()) - it.value());
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        duplicated += expected.contains(it.key()) ? 0 : it.value();
    qInfo("%d writers, %d steps each: %d cards added, %d deleted; %d lost, %d duplicated, %d torn",
          writers, steps, adds, deletions, lost, duplicated, torn);
    QCOMPARE(torn, 0);
    QCOMPARE(lost, 0);
    QCOMPARE(duplicated, 0);
}

void TestDiaryLock::saveOutcomes() {
    const QString path = dir_.filePath("outcomes.dia");
    Fixtures::writeDiary(path, 3);
    // The bytes this workstation loaded for card index 1. The saves below pass them so the diary
    // can tell whether the card changed since then.
    const QByteArray loaded = Fixtures::card(2).toBytes();

    auto r = DiaryFile::save(path, -1, Fixtures::card(4));
    QCOMPARE(r.outcome, Outcome::Saved);
    // Three cards plus one added card give the 1-based position 4.
    QCOMPARE(r.position, 4);

    // Another workstation changed card 2 after it was loaded here.
    QCOMPARE(DiaryFile::save(path, 1, Fixtures::card(20), loaded).outcome, Outcome::Saved);
    // The same stale bytes are passed again, but index 1 now holds Card 20. The save is refused,
    // stored hands back Card 20, and the diary keeps it.
    r = DiaryFile::save(path, 1, Fixtures::card(30), loaded);
    QCOMPARE(r.outcome, Outcome::Changed);
    QCOMPARE(mark(r.stored, Scheda::Paziente), QString("Card 20"));
    QCOMPARE(mark(Fixtures::readAll(path).mid(Scheda::kSize, Scheda::kSize), Scheda::Paziente),
             QString("Card 20"));

    // Blanks another program left around a field are no change.
    QByteArray padded = Fixtures::card(20).toBytes();
    // The first byte is used here as the length of the first field. Raising it by one and writing
    // a blank at the newly covered byte, index 1 + len − 1, lengthens the field by one trailing
    // blank.
    padded[0] = char(padded[0] + 1);
    padded[1 + int(padded[0]) - 1] = ' ';
    QCOMPARE(DiaryFile::save(path, 1, Fixtures::card(21), padded).outcome, Outcome::Saved);

    // A card that is gone.
    r = DiaryFile::save(path, 9, Fixtures::card(5), loaded);
    QCOMPARE(r.outcome, Outcome::Changed);
    QVERIFY(r.stored.isEmpty());
    QCOMPARE(QFileInfo(path).size(), 4 * Scheda::kSize);
    QVERIFY(!QFile::exists(DiaryFile::journalPath(path)));
}

void TestDiaryLock::lockedDiaryWritesNothing() {
    const QString path = dir_.filePath("locked.dia");
    Fixtures::writeDiary(path, 2);
    const QByteArray before = Fixtures::readAll(path);
    DiaryFile holder; // another workstation in the middle of a save
    // An open in Write mode holds the lock until close.
    QVERIFY(holder.open(path, DiaryFile::Mode::Write));
    QElapsedTimer t;
    t.start();
    QCOMPARE(DiaryFile::save(path, -1, Fixtures::card(3)).outcome, Outcome::Locked);
    QCOMPARE(DiaryFile::save(path, 0, Fixtures::card(3)).outcome, Outcome::Locked);
    // Each refused save waits out the full 300 ms timeout before giving up.
    QVERIFY(t.elapsed() >= 2 * 300);
    DiaryFile reader;
    // Reads are refused too while the lock is held for writing.
    QVERIFY(!reader.open(path, DiaryFile::Mode::Read)); // never sees a card being written
    QCOMPARE(reader.status().problem(), SafeIo::Problem::Locked);
    holder.close();
    QCOMPARE(Fixtures::readAll(path), before);
    QCOMPARE(DiaryFile::save(path, -1, Fixtures::card(3)).outcome, Outcome::Saved);
}

void TestDiaryLock::removeCard() {
    const QString path = dir_.filePath("remove.dia");
    Fixtures::writeDiary(path, 4, "tail");
    const QByteArray before = Fixtures::readAll(path);
    // Index 1 does not hold card 7's bytes and index 4 is past the four cards, so both removals
    // are refused and nothing changes.
    QCOMPARE(DiaryFile::removeCard(path, 1, Fixtures::card(7).toBytes()).outcome, Outcome::Changed);
    QCOMPARE(DiaryFile::removeCard(path, 4).outcome, Outcome::Changed);
    QCOMPARE(Fixtures::readAll(path), before);

    // Never while another workstation reads or writes it.
    DiaryFile reader;
    QVERIFY(reader.open(path, DiaryFile::Mode::Read));
    QCOMPARE(DiaryFile::removeCard(path, 1, Fixtures::card(2).toBytes()).outcome, Outcome::Locked);
    reader.close();
    // With the reader closed, the removal goes through when the expected bytes match.
    QCOMPARE(DiaryFile::removeCard(path, 1, Fixtures::card(2).toBytes()).outcome, Outcome::Saved);
    QCOMPARE(Fixtures::readAll(path), before.left(Scheda::kSize) + before.mid(2 * Scheda::kSize));
    // Three cards remain, so an added card lands at 1-based position 4.
    QCOMPARE(DiaryFile::save(path, -1, Fixtures::card(5)).position, 4);
    const QStringList left =
        QDir(dir_.path()).entryList({"*remove*"}, QDir::Files | QDir::Hidden | QDir::System);
    QCOMPARE(left, (QStringList{"remove.dia", "remove.dia.removals"}));
}

void TestDiaryLock::journalInTheWaySetAside() {
    const QString path = dir_.filePath("inway.dia");
    Fixtures::writeDiary(path, 2);
    // Something that is no journal (a folder, with a file in it) where the journal goes.
    QVERIFY(QDir().mkpath(DiaryFile::journalPath(path) + "/inside"));
    const auto r = DiaryFile::save(path, 0, Fixtures::card(9));
    QCOMPARE(r.outcome, Outcome::Saved);
    QCOMPARE(r.setAside, setAsideOf(path));
    QVERIFY(QFileInfo(setAsideOf(path) + "/inside").isDir());
    QCOMPARE(mark(Fixtures::readAll(path).left(Scheda::kSize), Scheda::Paziente),
             QString("Card 9"));
    QVERIFY(!QFileInfo::exists(DiaryFile::journalPath(path)));
}

void TestDiaryLock::wholeDiaryDeletion() {
    QTemporaryDir folderDir;
    const QString folder = folderDir.path() + '/';
    const QString path = folder + "Gialli.dia";
    Fixtures::writeDiary(path, 2);
    // A journal torn by a crash is left beside it.
    Fixtures::writeFile(DiaryFile::journalPath(path), "NUTREVO-JOURNAL 1\r\ncard=0\r\n");

    // Not while another workstation is saving, and nothing goes then.
    DiaryFile holder;
    QVERIFY(holder.open(path, DiaryFile::Mode::Write));
    SafeIo::Problem why = SafeIo::Problem::None;
    // While another workstation holds the write lock, the whole-diary removal fails with Locked
    // and the diary stays.
    QVERIFY(!DiaryFiles::removeListed(folder, "Gialli.dia", &why));
    QCOMPARE(why, SafeIo::Problem::Locked);
    QVERIFY(QFileInfo::exists(path));
    holder.close();

    // The journal is written again, since the holder's open may already have dealt with it, so the
    // removal itself is seen to take it along.
    Fixtures::writeFile(DiaryFile::journalPath(path), "NUTREVO-JOURNAL 1\r\ncard=0\r\n");
    // The plan goes with it; the subject data stays for a diary of the same name.
    Fixtures::writeFile(folder + "Gialli.piano", "NUTREVO-PIANO 1\r\n");
    Fixtures::writeFile(folder + "Gialli.ini", "[Dati Personali]\r\n");
    QVERIFY(DiaryFiles::removeListed(folder, "Gialli.dia"));
    // The diary, its journal and the .piano file are expected to go, and only the .ini file stays.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"Gialli.ini"});
    QVERIFY(QFile::remove(folder + "Gialli.ini"));

    // A listed link goes as a link: what it points to stays.
    QTemporaryDir outside;
    const QString target = outside.filePath("altro.dia");
    Fixtures::writeDiary(target, 1);
    QVERIFY(QFile::link(target, folder + "Link.dia"));
    QVERIFY(DiaryFiles::removeListed(folder, "Link.dia"));
    // The link itself is removed, and the diary it pointed to keeps its one card.
    QVERIFY(!QFileInfo(folder + "Link.dia").isSymLink());
    QCOMPARE(QFileInfo(target).size(), Scheda::kSize);
}

void TestDiaryLock::twoProcessesLoseNothing() {
    const QString path = dir_.filePath("shared.dia");
    constexpr int kEach = 300;
    QProcess a, b;
    for (auto [p, tag] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Each driver is expected to add kEach cards tagged "A-0", "A-1", and so on, writing the
        // tag into both fields.
        p->start(NUTREVO_DIARY_DRIVER, {path, "append", tag, QString::number(kEach)});
    }
    for (QProcess *p : {&a, &b}) {
        QVERIFY(p->waitForFinished(90000));
        QCOMPARE(p->exitCode(), 0);
    }
    int torn = 0;
    const QList<QString> marks = marksOf(path, &torn);
    QCOMPARE(torn, 0);
    QCOMPARE(marks.size(), 2 * kEach);
    // An exact size of 600 × kSize shows no partial card bytes were appended.
    QCOMPARE(QFileInfo(path).size(), 2 * kEach * Scheda::kSize);
    // Every tag has to appear exactly once: none lost and none written twice.
    for (const char *tag : {"A", "B"})
        for (int i = 0; i < kEach; ++i)
            QVERIFY2(marks.count(QStringLiteral("%1-%2").arg(tag).arg(i)) == 1,
                     qPrintable(QStringLiteral("%1-%2").arg(tag).arg(i)));
}

void TestDiaryLock::killedWriterTearsNothing() {
    // A few seconds here; NUTREVO_CRASH_SECONDS makes the long run.
    const int seconds = qEnvironmentVariableIntValue("NUTREVO_CRASH_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("NUTREVO_CRASH_SECONDS")
                            : 4;
    const QString path = dir_.filePath("crash.dia");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int k = 0; k < 50; ++k) {
            TScheda s;
            // Every card starts at generation "0" in both fields, so a tear shows up as a
            // mismatch.
            s[Scheda::Paziente] = s[Scheda::Note] = "0";
            f.write(s.toBytes());
        }
    }
    // The driver prints "card generation" for saves it reports done. The highest reported
    // generation is the least each card may hold afterwards.
    QHash<qint64, qint64> confirmed; // card -> newest generation reported saved
    QElapsedTimer t;
    t.start();
    int kills = 0, recoveries = 0;
    qint64 saves = 0;
    while (t.elapsed() < seconds * 1000) {
        QProcess p;
        p.start(NUTREVO_DIARY_DRIVER, {path, "hammer", QString::number(kills + 1)});
        QVERIFY(p.waitForStarted());
        // bounded(10, 150) gives 10 to 149 ms, so the kill lands at different points of a save.
        QTest::qWait(int(QRandomGenerator::global()->bounded(10, 150)));
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished());
        ++kills;
        for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 2) {
                confirmed[f[0].toLongLong()] = f[1].toLongLong();
                ++saves;
            }
        }
        // This open runs any journal recovery. recovered() > 0 counts the kills that left a
        // journal to apply.
        DiaryFile check;
        QVERIFY(check.open(path, DiaryFile::Mode::Read));
        recoveries += check.recovered() > 0;
        check.close();
        int torn = 0;
        const QList<QString> marks = marksOf(path, &torn);
        QCOMPARE(torn, 0);
        for (auto it = confirmed.cbegin(); it != confirmed.cend(); ++it) {
            // A confirmed card must still exist in the file.
            QVERIFY(it.key() < marks.size());
            // A card may be newer than its confirmed generation, since a save can land before its
            // report line is printed. It may never be older.
            QVERIFY2(
                marks[it.key()].toLongLong() >= it.value(),
                qPrintable(
                    QStringLiteral("card %1 lost generation %2").arg(it.key()).arg(it.value())));
        }
    }
    qInfo("%d kills, %lld confirmed saves, %d recoveries from a journal", kills, saves, recoveries);
}

// Runs the test object without creating a GUI application.
QTEST_GUILESS_MAIN(TestDiaryLock)
#include "tst_diarylock.moc"
