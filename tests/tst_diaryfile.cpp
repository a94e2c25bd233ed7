/*
 * Checks DiaryFile on raw files of fixed-size card records, each Scheda::kSize long. count() takes
 * only whole records, write(k) replaces record k or appends when k equals count(), and read
 * refuses partial or negative records. open creates a missing file, and forEachRecord passes whole
 * records one at a time. The byte counts follow from kSize being 2166, which the count rows pin
 * down: 4331 bytes is one record and 4332 is two.
 */
#include "Fixtures.h"

#include "storage/DiaryFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A card with the given name and a fixed date; every other field stays empty.
TScheda card(const QString &name) {
    TScheda s;
    s[Scheda::Paziente] = name;
    s[Scheda::Data] = "14/07/2014";
    return s;
}

// Returns n records back to back, named Card 1 to Card n, with no trailing bytes.
QByteArray cards(int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += card(QString("Card %1").arg(i + 1)).toBytes();
    return out;
}
} // namespace

class TestDiaryFile : public QObject {
    Q_OBJECT
private slots:
    void count_data();
    void count();
    void appendOverTrailingBytes();
    void updateInPlaceTouchesOnlyItsRecord();
    void readFailures();
    void missingFileIsCreatedEmpty();
    void unwritableFolder();
    void forEachRecordReadsWholeCards();

private:
    QTemporaryDir dir_;
};

// Counts only whole records. 4331 bytes is one record plus 2165 spare bytes, 4332 is exactly two,
// and 100 bytes is none.
void TestDiaryFile::count_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("cards");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("one") << Scheda::kSize << 1;
    QTest::newRow("one and trailing") << 4331 << 1;
    QTest::newRow("two") << 4332 << 2;
    QTest::newRow("short") << 100 << 0;
}

void TestDiaryFile::count() {
    QFETCH(int, bytes);
    const QString path = dir_.filePath("count.dia");
    Fixtures::writeFile(path, QByteArray(bytes, 'x'));
    DiaryFile f;
    QVERIFY(f.open(path));
    QTEST(int(f.count()), "cards");
}

// The 2165 trailing bytes, one short of a record, are not counted. Writing at index count()
// appends over them, so the file ends at exactly two records.
void TestDiaryFile::appendOverTrailingBytes() {
    const QString path = dir_.filePath("trailing.dia");
    Fixtures::writeFile(path, cards(1) + QByteArray(2165, 'T'));
    DiaryFile f;
    QVERIFY(f.open(path));
    QCOMPARE(f.count(), 1);
    QVERIFY(f.write(f.count(), card("Nuova")));
    QCOMPARE(f.count(), 2);
    f.close();
    const QByteArray bytes = Fixtures::readAll(path);
    QCOMPARE(bytes.size(), 4332);
    QCOMPARE(bytes.mid(Scheda::kSize), card("Nuova").toBytes());
}

// Record 2 spans offsets 4332 to 6498. Only those bytes change, and the size stays 10830, which is
// five records.
void TestDiaryFile::updateInPlaceTouchesOnlyItsRecord() {
    const QString path = dir_.filePath("five.dia");
    const QByteArray before = cards(5);
    Fixtures::writeFile(path, before);
    DiaryFile f;
    QVERIFY(f.open(path));
    QVERIFY(f.write(2, card("Modificata")));
    f.close();
    const QByteArray after = Fixtures::readAll(path);
    QCOMPARE(after.size(), 10830);
    QCOMPARE(after.left(4332), before.left(4332));
    QCOMPARE(after.mid(2 * Scheda::kSize, Scheda::kSize), card("Modificata").toBytes());
    QCOMPARE(after.mid(6498), before.mid(6498));
}

// 4000 bytes hold record 0 whole and 1834 bytes of record 1, so count is 1. Reading record 1
// fails, reading -1 fails, and writing at 5, past the count, is refused.
void TestDiaryFile::readFailures() {
    const QString path = dir_.filePath("short.dia");
    Fixtures::writeFile(path, cards(2).left(4000));
    DiaryFile f;
    QVERIFY(f.open(path));
    TScheda s;
    QVERIFY(f.read(0, s));
    QCOMPARE(s[Scheda::Paziente], QString("Card 1"));
    QVERIFY(!f.read(1, s)); // incomplete record
    QVERIFY(!f.read(-1, s));
    QVERIFY(!f.write(5, card("x"))); // beyond the end
}

void TestDiaryFile::missingFileIsCreatedEmpty() {
    const QString path = dir_.filePath("nuovo.dia");
    DiaryFile f;
    QVERIFY(f.open(path));
    QCOMPARE(f.count(), 0);
    f.close();
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestDiaryFile::unwritableFolder() {
    // A "folder" that is a plain file refuses creation even to root, who
    // ignores permission bits.
    const QString notAFolder = dir_.filePath("plainfile");
    Fixtures::writeFile(notAFolder, "x");
    DiaryFile f;
    QVERIFY(!f.open(notAFolder + "/x.dia"));
    QVERIFY(!DiaryFile::forEachRecord(notAFolder + "/x.dia",
                                      [](qint64, const char *) { return true; }));
}

// The file holds 1200 records and 7 spare bytes. The callback sees exactly 1200 records, and its
// false for the last one (k is 1199) still leaves forEachRecord reporting success.
void TestDiaryFile::forEachRecordReadsWholeCards() {
    const QString path = dir_.filePath("many.dia");
    Fixtures::writeFile(path, cards(1200) + QByteArray(7, 'T'));
    QStringList names;
    QVERIFY(DiaryFile::forEachRecord(path, [&](qint64 k, const char *rec) {
        names << Scheda::readField(rec, Scheda::Paziente);
        return k < 1199;
    }));
    QCOMPARE(names.size(), 1200);
    QCOMPARE(names.first(), QString("Card 1"));
    QCOMPARE(names.last(), QString("Card 1200"));
}

QTEST_GUILESS_MAIN(TestDiaryFile)
#include "tst_diaryfile.moc"
