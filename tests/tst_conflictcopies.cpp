#include "Fixtures.h"

#include "diaries/DiaryList.h"
#include "merge/ConflictCopies.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The names synchronisation tools give to conflict copies, and a folder's
// copies grouped by diary.
class TestConflictCopies : public QObject {
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void folderGroupsCopies();
};

void TestConflictCopies::names_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("tool"); // empty: no conflict copy
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("when");
    QTest::newRow("Syncthing") << "Rossi.sync-conflict-20240501-143022-ABCDEF2.dia"
                               << "Syncthing"
                               << "Rossi"
                               << ".dia"
                               << "2024-05-01 14:30:22";
    QTest::newRow("Syncthing before device ids") << "Rossi.sync-conflict-20240501-143022.dia"
                                                 << "Syncthing"
                                                 << "Rossi"
                                                 << ".dia"
                                                 << "2024-05-01 14:30:22";
    QTest::newRow("Syncthing, dotted name, subject file")
        << "M. Rossi.sync-conflict-20231231-235959-ZZZZZZ7.ini"
        << "Syncthing"
        << "M. Rossi"
        << ".ini"
        << "2023-12-31 23:59:59";
    QTest::newRow("Nextcloud") << "Rossi (conflicted copy 2024-05-01 143022).dia"
                               << "Nextcloud o ownCloud"
                               << "Rossi"
                               << ".dia"
                               << "2024-05-01 14:30:22";
    QTest::newRow("Nextcloud with user") << "Rossi (conflicted copy mario 2024-05-01 143022).dia"
                                         << "Nextcloud o ownCloud"
                                         << "Rossi"
                                         << ".dia"
                                         << "2024-05-01 14:30:22";
    QTest::newRow("ownCloud, older clients") << "Rossi_conflict-20240501-143022.dia"
                                             << "Nextcloud o ownCloud"
                                             << "Rossi"
                                             << ".dia"
                                             << "2024-05-01 14:30:22";
    QTest::newRow("Dropbox") << "Rossi (Portatile's conflicted copy 2024-05-01).dia"
                             << "Dropbox"
                             << "Rossi"
                             << ".dia"
                             << "2024-05-01";
    QTest::newRow("Dropbox, second copy of a day")
        << QString::fromUtf8("Rossi (PC di Anna’s conflicted copy 2024-05-01 (1)).dia") << "Dropbox"
        << "Rossi"
        << ".dia"
        << "2024-05-01";
    QTest::newRow("a diary") << "Rossi.dia"
                             << ""
                             << ""
                             << ""
                             << "";
    QTest::newRow("named conflict") << "conflict.dia"
                                    << ""
                                    << ""
                                    << ""
                                    << "";
    QTest::newRow("no real day") << "Rossi.sync-conflict-20240231-143022-ABCDEF2.dia"
                                 << ""
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("no extension") << "Rossi.sync-conflict-20240501-143022-ABCDEF2"
                                  << ""
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("time cut short") << "Rossi (conflicted copy 2024-05-01 1430).dia"
                                    << ""
                                    << ""
                                    << ""
                                    << "";
}

void TestConflictCopies::names() {
    QFETCH(QString, file);
    QFETCH(QString, tool);
    const std::optional<ConflictCopies::Name> n = ConflictCopies::parse(file);
    QCOMPARE(n.has_value(), !tool.isEmpty());
    if (!n)
        return;
    QCOMPARE(n->tool, tool);
    QTEST(n->stem, "stem");
    QTEST(n->ext, "ext");
    QTEST(n->when, "when");
    QCOMPARE(n->stem + n->marker + n->ext, file);
}

void TestConflictCopies::folderGroupsCopies() {
    QTemporaryDir dir;
    const QString f = dir.path() + '/';
    for (const char *name :
         {"Rossi.dia", "Rossi.ini", "Rossi.sync-conflict-20240501-143022-ABCDEF2.dia",
          "Rossi.sync-conflict-20240501-143022-ABCDEF2.ini",
          "Rossi.sync-conflict-20240502-080000-ABCDEF2.ini",
          "Rossi (conflicted copy 2024-04-01 "
          "101010).dia",
          "Verdi.sync-conflict-20240501-143022-ABCDEF2.dia", // no diary of that name
          "Rossi.sync-conflict-20240501-143022-ABCDEF2.txt"})
        Fixtures::writeFile(f + name, {});
    QVERIFY(QFile::link(f + "Rossi.dia", f + "Rossi_conflict-20240301-101010.dia"));
    QCOMPARE(
        ::mkfifo(QFile::encodeName(f + "Rossi (A's conflicted copy 2024-03-02).dia").constData(),
                 0600),
        0);

    QCOMPARE(DiaryList::names(f), QStringList{"Rossi.dia"});
    const QList<ConflictCopies::Copy> copies = ConflictCopies::ofDiary(f, "Rossi");
    QStringList seen;
    for (const ConflictCopies::Copy &c : copies)
        seen << c.when + " " + c.files.join('|');
    // Oldest first, a diary's copy before its subject file's; a link and a
    // FIFO are listed, for the merge to refuse them by name.
    QCOMPARE(seen, (QStringList{
                       "2024-03-01 10:10:10 Rossi_conflict-20240301-101010.dia",
                       "2024-03-02 Rossi (A's conflicted copy 2024-03-02).dia",
                       "2024-04-01 10:10:10 Rossi (conflicted copy 2024-04-01 101010).dia",
                       "2024-05-01 14:30:22 Rossi.sync-conflict-20240501-143022-ABCDEF2.dia|"
                       "Rossi.sync-conflict-20240501-143022-ABCDEF2.ini",
                       "2024-05-02 08:00:00 Rossi.sync-conflict-20240502-080000-ABCDEF2.ini",
                   }));
    QCOMPARE(copies.last().diaryFile(), QString());
    QCOMPARE(copies[3].fileFor(".ini"), "Rossi.sync-conflict-20240501-143022-ABCDEF2.ini");
    QVERIFY(ConflictCopies::ofDiary(f, "Verdi").isEmpty());
}

QTEST_GUILESS_MAIN(TestConflictCopies)
#include "tst_conflictcopies.moc"
