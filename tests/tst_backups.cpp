/*
 * Exercises Backups against temporary folders, passing the date or date-time explicitly so that
 * days can be simulated. daily(folder, name, date) returns an empty string on success and a
 * message naming the problem otherwise. list gives copy names newest first, folderOf gives the
 * per-diary copy folder, and restore puts a named copy back while keeping the replaced files as a
 * copy named by the given date-time. Other tests plant links, FIFOs, sparse 4 GiB files or a
 * folder where a file belongs, and check that nothing is copied or restored. The last test starts
 * a copy while a DiaryFile holds the diary open for writing.
 */
#include "Fixtures.h"

#include "storage/Backups.h"
#include "storage/DiaryFile.h"
#include "storage/SafeIo.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Daily copies with a clock the test sets, their rotation, and a restore.
class TestBackups : public QObject {
    Q_OBJECT
private slots:
    void oneCopyADayNewestKept();
    void restoreKeepsCurrentAsCopy();
    void restoreOfOldestCopySurvivesRotation();
    void linkedBackupFolderRefused();
    void foldersThatAreNoFolderRefused_data();
    void foldersThatAreNoFolderRefused();
    void sameAsNewestNotCopiedAgain();
    void planTravelsWithItsDiary();
    void refusedSubjectFileCopiesNothing_data();
    void refusedSubjectFileCopiesNothing();
    void halfCopyNeverStandsAlone();
    void refusedCopyIsNotRestored();
    void copyMadeWhileTheDiaryIsLocked();
};

namespace {
// Lists every entry, hidden and system ones included, without . and ..; a leftover of any kind
// therefore shows up in the comparisons.
QStringList filesIn(const QString &dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                               QDir::System);
}
} // namespace

void TestBackups::oneCopyADayNewestKept() {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    const QDate first(2024, 1, 30);
    // Days 0 to 19 run from 2024-01-30 to 2024-02-18, and each day's diary has day+1 cards.
    for (int day = 0; day < 20; ++day) {
        Fixtures::writeDiary(folder + "Rossi.dia", day + 1);
        Fixtures::writeFile(folder + "Rossi.ini",
                            "[Dati Personali]\r\nNome=" + QByteArray::number(day) + "\r\n");
        QCOMPARE(Backups::daily(folder, "Rossi", first.addDays(day)), QString());
        // A second opening the same day copies nothing.
        Fixtures::writeDiary(folder + "Rossi.dia", 99);
        QCOMPARE(Backups::daily(folder, "Rossi", first.addDays(day)), QString());
    }
    const QStringList copies = Backups::list(folder, "Rossi");
    QCOMPARE(copies.size(), Backups::kKeep);
    // The kept span, 2024-02-05 to 2024-02-18, is 14 consecutive days, which must equal kKeep for
    // the size check above to pass.
    QCOMPARE(copies.first(), QString("2024-02-18"));
    QCOMPARE(copies.last(), QString("2024-02-05"));
    const QString newest = Backups::folderOf(folder, "Rossi") + "2024-02-18";
    QCOMPARE(QFileInfo(newest + ".dia").size(), 20 * Scheda::kSize);
    QCOMPARE(Fixtures::readAll(newest + ".ini"), QByteArray("[Dati Personali]\r\nNome=19\r\n"));
    // Each kept copy has both a .dia and an .ini, and rotation removes the two halves together.
    QCOMPARE(QDir(Backups::folderOf(folder, "Rossi")).entryList(QDir::Files | QDir::Hidden).size(),
             2 * Backups::kKeep);
}

void TestBackups::restoreKeepsCurrentAsCopy() {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    Fixtures::writeDiary(folder + "Bianchi.dia", 2); // no subject file yet
    QCOMPARE(Backups::daily(folder, "Bianchi", QDate(2024, 5, 1)), QString());
    Fixtures::writeDiary(folder + "Bianchi.dia", 5);
    const QByteArray current = Fixtures::readAll(folder + "Bianchi.dia");

    // A copy name that climbs out of the copy folder is refused with a message.
    QVERIFY(!Backups::restore(folder, "Bianchi", "../../x", QDateTime()).isEmpty());
    // The restore on 2024-05-03 at 10:15 puts back the 2-card file. The 5-card file it replaced is
    // saved as 2024-05-03-101500, listed before the daily copy.
    QCOMPARE(Backups::restore(folder, "Bianchi", "2024-05-01",
                              QDateTime(QDate(2024, 5, 3), QTime(10, 15, 0))),
             QString());
    QCOMPARE(QFileInfo(folder + "Bianchi.dia").size(), 2 * Scheda::kSize);
    QCOMPARE(Backups::list(folder, "Bianchi"), (QStringList{"2024-05-03-101500", "2024-05-01"}));
    QCOMPARE(Fixtures::readAll(Backups::folderOf(folder, "Bianchi") + "2024-05-03-101500.dia"),
             current);
}

void TestBackups::restoreOfOldestCopySurvivesRotation() {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    // This makes kKeep daily copies from Jan 1 on, where day d has d cards, so the oldest copy
    // holds 1 card.
    for (int day = 1; day <= Backups::kKeep; ++day) {
        Fixtures::writeDiary(folder + "Neri.dia", day);
        QCOMPARE(Backups::daily(folder, "Neri", QDate(2024, 1, day)), QString());
    }
    // The oldest of a full set, restored, with the current file kept as a 15th.
    QCOMPARE(Backups::restore(folder, "Neri", "2024-01-01",
                              QDateTime(QDate(2024, 1, 20), QTime(9, 0, 0))),
             QString());
    QCOMPARE(QFileInfo(folder + "Neri.dia").size(), Scheda::kSize);
    QStringList copies = Backups::list(folder, "Neri");
    QCOMPARE(copies.size(), Backups::kKeep + 1);
    QCOMPARE(copies.first(), QString("2024-01-20-090000"));
    QCOMPARE(copies.last(), QString("2024-01-01"));

    // The daily copies that follow still spare both, and rotate the rest.
    for (int day : {20, 21}) {
        Fixtures::writeDiary(folder + "Neri.dia", day);
        QCOMPARE(Backups::daily(folder, "Neri", QDate(2024, 1, day)), QString());
    }
    copies = Backups::list(folder, "Neri");
    QCOMPARE(copies.size(), Backups::kKeep + 1);
    QVERIFY(copies.contains("2024-01-20-090000"));
    QCOMPARE(copies.last(), QString("2024-01-01"));
    QCOMPARE(copies[copies.size() - 2], QString("2024-01-04"));
}

void TestBackups::linkedBackupFolderRefused() {
    QTemporaryDir dir, outside;
    const QString folder = dir.path() + '/';
    Fixtures::writeDiary(folder + "Verdi.dia", 1);
    // Backup is a symbolic link to a folder outside. daily refuses with a message naming the
    // diary, and writes nothing through the link.
    QVERIFY(QFile::link(outside.path(), folder + "Backup"));
    const QString problem = Backups::daily(folder, "Verdi", QDate(2024, 5, 1));
    QVERIFY2(problem.contains("Verdi"), qPrintable(problem));
    QVERIFY(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void TestBackups::foldersThatAreNoFolderRefused_data() {
    // Each row puts something that is not a real folder where a copy folder is expected.
    QTest::addColumn<QString>("where"); // under the program folder
    QTest::addColumn<bool>("link");     // a link to a folder elsewhere, else a plain file
    QTest::newRow("Backup a link") << "Backup" << true;
    QTest::newRow("diary's folder a link") << "Backup/Verdi" << true;
    QTest::newRow("diary's folder a file") << "Backup/Verdi" << false;
}

void TestBackups::foldersThatAreNoFolderRefused() {
    QFETCH(QString, where);
    QFETCH(bool, link);
    QTemporaryDir dir, outside;
    const QString folder = dir.path() + '/';
    Fixtures::writeDiary(folder + "Verdi.dia", 1);
    const QByteArray diary = Fixtures::readAll(folder + "Verdi.dia");
    // Backup is made first so the Backup/Verdi rows have a real parent. For the Backup row, rmdir
    // below removes this empty folder so the link can take its name; for the other rows it just
    // fails.
    QVERIFY(QDir().mkpath(folder + "Backup"));
    // Elsewhere, copies that must never be listed or put back.
    Fixtures::writeDiary(outside.filePath("2024-04-30.dia"), 5);
    if (link) {
        QDir().rmdir(folder + where);
        QVERIFY(QFile::link(outside.path(), folder + where));
    } else {
        Fixtures::writeFile(folder + where, "not a folder");
    }
    const QString problem = Backups::daily(folder, "Verdi", QDate(2024, 5, 1));
    // The message names the offending path with native separators.
    QVERIFY2(problem.contains("Verdi") &&
                 problem.contains(QDir::toNativeSeparators(folder + where)),
             qPrintable(problem));
    QCOMPARE(filesIn(outside.path()), QStringList{"2024-04-30.dia"});
    QCOMPARE(Backups::list(folder, "Verdi"), QStringList());
    QVERIFY(!Backups::restore(folder, "Verdi", "2024-04-30", QDateTime()).isEmpty());
    QCOMPARE(Fixtures::readAll(folder + "Verdi.dia"), diary);
}

void TestBackups::sameAsNewestNotCopiedAgain() {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    Fixtures::writeDiary(folder + "Gialli.dia", 3);
    Fixtures::writeFile(folder + "Gialli.ini", "[Dati Personali]\r\nNome=A\r\n");
    // The first copy, dated Mar 1, holds the diary and the .ini.
    QCOMPARE(Backups::daily(folder, "Gialli", QDate(2024, 3, 1)), QString());
    // Opened on the next days, unchanged: the copy of the first day holds it all.
    for (int day : {2, 3})
        QCOMPARE(Backups::daily(folder, "Gialli", QDate(2024, 3, day)), QString());
    QCOMPARE(Backups::list(folder, "Gialli"), QStringList{"2024-03-01"});
    // Any change of either file, of the same size too, makes a new copy.
    Fixtures::writeFile(folder + "Gialli.ini", "[Dati Personali]\r\nNome=B\r\n");
    QCOMPARE(Backups::daily(folder, "Gialli", QDate(2024, 3, 4)), QString());
    QByteArray d = Fixtures::readAll(folder + "Gialli.dia");
    // Index kSize+1 falls inside the second card, keeping the file size unchanged.
    d[Scheda::kSize + 1] = 'X';
    Fixtures::writeFile(folder + "Gialli.dia", d);
    QCOMPARE(Backups::daily(folder, "Gialli", QDate(2024, 3, 5)), QString());
    // Removing the .ini also counts as a change. The Mar 6 copy then has a .dia and no .ini.
    QFile::remove(folder + "Gialli.ini");
    QCOMPARE(Backups::daily(folder, "Gialli", QDate(2024, 3, 6)), QString());
    QCOMPARE(Backups::list(folder, "Gialli"),
             (QStringList{"2024-03-06", "2024-03-05", "2024-03-04", "2024-03-01"}));
    const QString dir6 = Backups::folderOf(folder, "Gialli") + "2024-03-06";
    QCOMPARE(Fixtures::readAll(dir6 + ".dia"), d);
    QVERIFY(!QFileInfo::exists(dir6 + ".ini"));
}

void TestBackups::refusedSubjectFileCopiesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("words"); // of the sentence that names it
    QTest::addColumn<QString>("file");  // beside the diary
    // Each row names what to plant, words expected in the message, and which file beside Blu.dia
    // is replaced.
    QTest::newRow("4 GB, sparse") << "large"
                                  << "troppo grande"
                                  << "Blu.ini";
    QTest::newRow("FIFO") << "fifo"
                          << "non è un file ordinario"
                          << "Blu.ini";
    QTest::newRow("link") << "link"
                          << "collegamento simbolico"
                          << "Blu.ini";
    QTest::newRow("plan a link") << "link"
                                 << "collegamento simbolico"
                                 << "Blu.piano";
    QTest::newRow("plan a FIFO") << "fifo"
                                 << "non è un file ordinario"
                                 << "Blu.piano";
}

void TestBackups::refusedSubjectFileCopiesNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, words);
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString folder = dir.path() + '/', ini = folder + file;
    Fixtures::writeDiary(folder + "Blu.dia", 2);
    if (kind == "large") {
        QFile f(ini);
        // The shift gives 4 GiB, and resize lengthens the file without writing data.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(4) << 30));
    } else if (kind == "fifo") {
        // mkfifo comes from sys/stat.h, so this row needs a POSIX system.
        QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    } else {
        Fixtures::writeFile(folder + "other.ini", "[Dati Personali]\r\n");
        QVERIFY(QFile::link(folder + "other.ini", ini));
    }
    const QString problem = Backups::daily(folder, "Blu", QDate(2024, 6, 1));
    QVERIFY2(problem.contains(QDir::toNativeSeparators(ini)) && problem.contains(words),
             qPrintable(problem));
    // After the refusal the copy folder has no entries at all, not even the diary's half.
    QCOMPARE(filesIn(Backups::folderOf(folder, "Blu")), QStringList());
}

void TestBackups::planTravelsWithItsDiary() {
    QTemporaryDir dir;
    // The .piano plan is copied and restored alongside the diary.
    const QString folder = dir.path() + '/', plan = folder + "Oro.piano";
    const QString copies = Backups::folderOf(folder, "Oro");
    Fixtures::writeDiary(folder + "Oro.dia", 2);
    Fixtures::writeFile(plan, "A");
    QCOMPARE(Backups::daily(folder, "Oro", QDate(2024, 5, 1)), QString());
    QCOMPARE(Fixtures::readAll(copies + "2024-05-01.piano"), QByteArray("A"));
    // A changed plan alone makes the next day's copy.
    QCOMPARE(Backups::daily(folder, "Oro", QDate(2024, 5, 2)), QString());
    Fixtures::writeFile(plan, "B");
    QCOMPARE(Backups::daily(folder, "Oro", QDate(2024, 5, 3)), QString());
    QCOMPARE(Backups::list(folder, "Oro"), (QStringList{"2024-05-03", "2024-05-01"}));
    QCOMPARE(Fixtures::readAll(copies + "2024-05-03.piano"), QByteArray("B"));
    // Restored with the diary; the plan in use is kept with the current copy.
    QCOMPARE(
        Backups::restore(folder, "Oro", "2024-05-01", QDateTime(QDate(2024, 5, 4), QTime(8, 0, 0))),
        QString());
    // The restore brings back plan "A". The replaced "B" is kept in the 2024-05-04-080000 copy.
    QCOMPARE(Fixtures::readAll(plan), QByteArray("A"));
    QCOMPARE(Fixtures::readAll(copies + "2024-05-04-080000.piano"), QByteArray("B"));
}

void TestBackups::halfCopyNeverStandsAlone() {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    Fixtures::writeDiary(folder + "Rosa.dia", 2);
    Fixtures::writeFile(folder + "Rosa.ini", "[Dati Personali]\r\n");
    // The subject file's half cannot take its name: the diary's half goes too.
    QVERIFY(QDir().mkpath(Backups::folderOf(folder, "Rosa") + "2024-06-01.ini"));
    QVERIFY(!Backups::daily(folder, "Rosa", QDate(2024, 6, 1)).isEmpty());
    // Only the planted folder remains: the diary's half was removed too, and list shows nothing.
    QCOMPARE(filesIn(Backups::folderOf(folder, "Rosa")), QStringList{"2024-06-01.ini"});
    QCOMPARE(Backups::list(folder, "Rosa"), QStringList());
}

void TestBackups::refusedCopyIsNotRestored() {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    Fixtures::writeDiary(folder + "Viola.dia", 2);
    QCOMPARE(Backups::daily(folder, "Viola", QDate(2024, 5, 1)), QString());
    Fixtures::writeDiary(folder + "Viola.dia", 5);
    const QByteArray current = Fixtures::readAll(folder + "Viola.dia");
    const QString copyIni = Backups::folderOf(folder, "Viola") + "2024-05-01.ini";
    {
        QFile f(copyIni);
        // The copy's .ini is replaced by a sparse 4 GiB file.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(4) << 30));
    }
    const QString problem = Backups::restore(folder, "Viola", "2024-05-01",
                                             QDateTime(QDate(2024, 5, 3), QTime(10, 0, 0)));
    // The restore is refused with the copy's path. The current 5-card diary stays, and no .ini is
    // created beside it.
    QVERIFY2(problem.contains(QDir::toNativeSeparators(copyIni)), qPrintable(problem));
    QCOMPARE(Fixtures::readAll(folder + "Viola.dia"), current);
    QVERIFY(!QFileInfo::exists(folder + "Viola.ini"));
    // Nothing recorded as restored, nothing kept.
    QCOMPARE(filesIn(Backups::folderOf(folder, "Viola")),
             (QStringList{"2024-05-01.dia", "2024-05-01.ini"}));
}

void TestBackups::copyMadeWhileTheDiaryIsLocked() {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    Fixtures::writeDiary(folder + "Lilla.dia", 4);
    // A 60-second lock timeout lets the background copy wait while holder keeps the diary locked.
    // The timeout is set back to 5000 afterwards.
    SafeIo::setLockTimeout(60000);
    QFuture<QString> copy;
    {
        // Another workstation in the middle of a save: the caller does not wait for it.
        DiaryFile holder;
        QVERIFY(holder.open(folder + "Lilla.dia", DiaryFile::Mode::Write));
        copy = Backups::startDaily(folder, "Lilla", QDate(2024, 7, 1));
        QVERIFY(!copy.isFinished());
        // A second start for the same date while the first is pending. The end state still has one
        // copy.
        Backups::startDaily(folder, "Lilla", QDate(2024, 7, 1));
        // This card is written while the lock is held. Because the copy equals the diary as it
        // stands after holder closes, the copy was taken after this write.
        holder.write(4, Fixtures::card(5));
    }
    copy.waitForFinished();
    SafeIo::setLockTimeout(5000);
    QCOMPARE(copy.result(), QString());
    QCOMPARE(Backups::list(folder, "Lilla"), QStringList{"2024-07-01"});
    QCOMPARE(Fixtures::readAll(Backups::folderOf(folder, "Lilla") + "2024-07-01.dia"),
             Fixtures::readAll(folder + "Lilla.dia"));
    // A later start on the same date reports no problem. result() waits for it to finish.
    QCOMPARE(Backups::startDaily(folder, "Lilla", QDate(2024, 7, 1)).result(), QString());
}

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
