/*
 * Builds a program folder and a data folder under a new temporary directory for each test. It then
 * checks which diaries DiaryImport offers and what copyIn leaves in both folders. Each copyIn row
 * is set up from comma-separated tokens. The checks cover the outcome flag, a part of its message,
 * the exact bytes of the diary, subject file and plan in the data folder, and the full list of
 * files left there.
 */
#include "Fixtures.h"

#include "diaries/DiaryImport.h"
#include "storage/DiaryFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Diaries of a read-only program folder, offered beside the data folder's and
// copied into it: whole cards and subject data, never over what is there.
class TestDiaryImport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void offeredAreThoseTheDataFolderLacks();
    void copyIn_data();
    void copyIn();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString program_, data_;
};

// Runs before each test function and each data row, so every row starts from empty folders. Both
// paths end in a slash, so file names are appended to them directly.
void TestDiaryImport::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    program_ = dir_->path() + "/prog/";
    data_ = dir_->path() + "/dati/";
    QVERIFY(QDir().mkpath(program_) && QDir().mkpath(data_));
}

void TestDiaryImport::offeredAreThoseTheDataFolderLacks() {
    for (const char *n : {"Vecchio.dia", "comune.dia", "Anna.dia", "note.txt"})
        QVERIFY(Fixtures::writeDiary(program_ + n, 1));
    for (const char *n : {"comune.dia", "Nuovo.dia"})
        QVERIFY(Fixtures::writeDiary(data_ + n, 1));
    QCOMPARE(DiaryImport::offered(program_, data_), (QStringList{"Anna.dia", "Vecchio.dia"}));
    // Beside the program (or the same folder by another path): nothing more.
    QCOMPARE(DiaryImport::offered(program_, program_), QStringList());
    // A data path that reaches the program folder through ".." is treated as the same folder.
    QCOMPARE(DiaryImport::offered(program_, dir_->path() + "/dati/../prog/"), QStringList());
}

// Tokens: ini and big-ini write the subject file, plan and plan-link write the plan, and data-ini
// and data-dia put files in the data folder beforehand. link makes the diary a symbolic link to a
// file outside both folders.
void TestDiaryImport::copyIn_data() {
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QString>("message"); // a part of it; empty for none
    QTest::addColumn<QByteArray>("ini");  // the data folder's subject file after
    QTest::addColumn<QByteArray>("plan"); // and plan

    // Torn bytes at the end of the diary are no card: they stay behind.
    const QByteArray none;
    QTest::newRow("diary and subject data")
        << "ini" << true << "" << QByteArray("[Soggetto]") << none;
    QTest::newRow("diary, subject data and plan")
        << "ini,plan" << true << "" << QByteArray("[Soggetto]") << QByteArray("piano");
    QTest::newRow("no subject data") << "" << true << "" << none << none;
    QTest::newRow("a subject file already there stays")
        << "ini,data-ini" << true << "" << QByteArray("rimasto") << none;
    QTest::newRow("a diary already there is never replaced")
        << "ini,plan,data-dia" << false << "esiste già" << none << none;
    QTest::newRow("a diary that is a link is not followed")
        << "link" << false << "collegamento simbolico" << none << none;
    QTest::newRow("subject data too large: the diary still comes")
        << "big-ini" << true << "non i dati personali" << none << none;
    QTest::newRow("a plan that is a link: the diary still comes")
        << "ini,plan-link" << true << "non il suo piano alimentare" << QByteArray("[Soggetto]")
        << none;
}

void TestDiaryImport::copyIn() {
    QFETCH(QString, setUp);
    QFETCH(bool, copied);
    QFETCH(QString, message);
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, plan);
    const QStringList s = setUp.split(',');
    if (s.contains("link")) {
        QVERIFY(Fixtures::writeDiary(dir_->path() + "/altrove.dia", 3));
        QVERIFY(QFile::link(dir_->path() + "/altrove.dia", program_ + "Vecchio.dia"));
    } else {
        // Three fixture cards plus the 4 bytes "torn", which make no record.
        QVERIFY(Fixtures::writeDiary(program_ + "Vecchio.dia", 3, "torn"));
    }
    if (s.contains("ini"))
        Fixtures::writeFile(program_ + "Vecchio.ini", "[Soggetto]");
    // 2 << 20 gives 2 MiB of 'x', which the row expects to be refused as subject data while the
    // diary is still copied.
    if (s.contains("big-ini"))
        Fixtures::writeFile(program_ + "Vecchio.ini", QByteArray(2 << 20, 'x'));
    if (s.contains("plan"))
        Fixtures::writeFile(program_ + "Vecchio.piano", "piano");
    // Here the plan is a link to the subject file, so the plan is left behind.
    if (s.contains("plan-link"))
        QVERIFY(QFile::link(program_ + "Vecchio.ini", program_ + "Vecchio.piano"));
    if (s.contains("data-ini"))
        Fixtures::writeFile(data_ + "Vecchio.ini", "rimasto");
    if (s.contains("data-dia"))
        QVERIFY(Fixtures::writeDiary(data_ + "Vecchio.dia", 1));
    const QByteArray before = Fixtures::readAll(program_ + "Vecchio.dia");
    const QByteArray dataBefore = Fixtures::readAll(data_ + "Vecchio.dia");

    const DiaryImport::Outcome out = DiaryImport::copyIn(program_, data_, "Vecchio.dia");
    QCOMPARE(out.copied, copied);
    QVERIFY2(message.isEmpty() ? out.message.isEmpty() : out.message.contains(message),
             qPrintable(out.message));
    // A copied diary holds exactly fixture cards 1 to 3, so the torn tail has been dropped.
    if (copied) {
        QByteArray cards;
        for (int k = 1; k <= 3; ++k)
            cards += Fixtures::card(k).toBytes();
        QCOMPARE(Fixtures::readAll(data_ + "Vecchio.dia"), cards);
    } else {
        QCOMPARE(Fixtures::readAll(data_ + "Vecchio.dia"), dataBefore);
    }
    QCOMPARE(Fixtures::readAll(data_ + "Vecchio.ini"), ini);
    QCOMPARE(Fixtures::readAll(data_ + "Vecchio.piano"), plan);
    // The program folder's diary is as it was, and nothing else is left.
    QCOMPARE(Fixtures::readAll(program_ + "Vecchio.dia"), before);
    // Expected data-folder listing, in name order. The diary drops out when nothing was copied and
    // none was there before. Including Hidden means any dot-named leftover would also fail the
    // comparison.
    QStringList expected{"Vecchio.dia"};
    if (!ini.isEmpty())
        expected << "Vecchio.ini";
    if (!plan.isEmpty())
        expected << "Vecchio.piano";
    if (!copied && !s.contains("data-dia"))
        expected.removeFirst();
    QCOMPARE(QDir(data_).entryList(QDir::Files | QDir::Hidden), expected);
}

QTEST_GUILESS_MAIN(TestDiaryImport)
#include "tst_diaryimport.moc"
