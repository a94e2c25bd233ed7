#include "Fixtures.h"

#include "storage/Backups.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Daily copies with a clock the test sets, their rotation, and a restore.
class TestBackups : public QObject {
    Q_OBJECT
private slots:
    void oneCopyADayNewestKept();
    void restoreKeepsCurrentAsCopy();
    void restoreOfOldestCopySurvivesRotation();
    void linkedBackupFolderRefused();
};

void TestBackups::oneCopyADayNewestKept() {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    const QDate first(2024, 1, 30);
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
    QCOMPARE(copies.first(), QString("2024-02-18"));
    QCOMPARE(copies.last(), QString("2024-02-05"));
    const QString newest = Backups::folderOf(folder, "Rossi") + "2024-02-18";
    QCOMPARE(QFileInfo(newest + ".dia").size(), 20 * Scheda::kSize);
    QCOMPARE(Fixtures::readAll(newest + ".ini"), QByteArray("[Dati Personali]\r\nNome=19\r\n"));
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

    QVERIFY(!Backups::restore(folder, "Bianchi", "../../x", QDateTime()).isEmpty());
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
    for (int day : {20, 21})
        QCOMPARE(Backups::daily(folder, "Neri", QDate(2024, 1, day)), QString());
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
    QVERIFY(QFile::link(outside.path(), folder + "Backup"));
    const QString problem = Backups::daily(folder, "Verdi", QDate(2024, 5, 1));
    QVERIFY2(problem.contains("Verdi"), qPrintable(problem));
    QVERIFY(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
