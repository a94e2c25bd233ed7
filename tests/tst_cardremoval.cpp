#include "FileSizeLimit.h"
#include "Fixtures.h"

#include "storage/CardRemoval.h"
#include "workspace/CardDates.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A device that takes the first `limit` bytes and fails every write after.
class FailDevice : public QIODevice {
public:
    explicit FailDevice(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }
    QByteArray data;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *d, qint64 n) override {
        if (data.size() + n > limit_)
            return -1;
        data.append(d, n);
        return n;
    }

private:
    qint64 limit_;
};

QByteArray diaryBytes(int cards, const QByteArray &trailing = {}) {
    QByteArray b;
    for (int k = 1; k <= cards; ++k)
        b += Fixtures::card(k).toBytes();
    return b + trailing;
}
} // namespace

// Deleting a card: every other byte of the diary kept, the old diary whole
// whenever the new one cannot be written.
class TestCardRemoval : public QObject {
    Q_OBJECT
private slots:
    void removesOneCard_data();
    void removesOneCard();
    void refusesMissingCard();
    void failedWriteLeavesNothingHalfDone();
    void changedCardIsNotRemoved();
    void fullDiskKeepsOldDiary();
    void firstCardWithDate();

private:
    QTemporaryDir dir_;
};

void TestCardRemoval::removesOneCard_data() {
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("k");
    QTest::addColumn<QByteArray>("trailing");
    QTest::newRow("first") << 5 << 0 << QByteArray();
    QTest::newRow("middle") << 5 << 2 << QByteArray();
    QTest::newRow("last") << 5 << 4 << QByteArray();
    QTest::newRow("only") << 1 << 0 << QByteArray();
    QTest::newRow("incomplete record kept") << 3 << 1
                                            << QByteArray("\x05"
                                                          "abc",
                                                          4);
}

void TestCardRemoval::removesOneCard() {
    QFETCH(int, cards);
    QFETCH(int, k);
    QFETCH(QByteArray, trailing);
    const QString path = dir_.filePath("Diario.dia");
    const QByteArray before = diaryBytes(cards, trailing);
    Fixtures::writeFile(path, before);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QFileDevice::Permissions permissions = QFile::permissions(path);

    const TScheda expected = Fixtures::card(k + 1);
    QCOMPARE(CardRemoval::removeCard(path, k, &expected), CardRemoval::Result::Removed);

    QByteArray after = before;
    after.remove(qsizetype(k) * Scheda::kSize, Scheda::kSize);
    QCOMPARE(Fixtures::readAll(path), after);
    QCOMPARE(QFile::permissions(path), permissions);
    // Nothing left beside it but the note of the deletion.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"Diario.dia", "Diario.dia.removals"}));
}

void TestCardRemoval::refusesMissingCard() {
    QBuffer in, out;
    QByteArray bytes = diaryBytes(2, "xyz");
    in.setBuffer(&bytes);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    QVERIFY(!CardRemoval::copyWithout(in, 2, out)); // only trailing bytes there
    QVERIFY(!CardRemoval::copyWithout(in, -1, out));
    QCOMPARE(CardRemoval::removeCard(dir_.filePath("mancante.dia"), 0),
             CardRemoval::Result::Failed);
    QVERIFY(!QFile::exists(dir_.filePath("mancante.dia")));
}

void TestCardRemoval::failedWriteLeavesNothingHalfDone() {
    // Failing at each kind of place: before, inside and after the card removed.
    QByteArray bytes = diaryBytes(4);
    for (qint64 limit : {0LL, 100LL, 2LL * Scheda::kSize, 3LL * Scheda::kSize - 1}) {
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        FailDevice out(limit);
        QVERIFY2(!CardRemoval::copyWithout(in, 1, out), qPrintable(QString::number(limit)));
    }
}

void TestCardRemoval::changedCardIsNotRemoved() {
    const QString path = dir_.filePath("Cambiato.dia");
    const QByteArray before = diaryBytes(3);
    Fixtures::writeFile(path, before);
    const TScheda other = Fixtures::card(7);
    QCOMPARE(CardRemoval::removeCard(path, 1, &other), CardRemoval::Result::Changed);
    const TScheda second = Fixtures::card(2);
    QCOMPARE(CardRemoval::removeCard(path, 3, &second), CardRemoval::Result::Changed);
    QCOMPARE(Fixtures::readAll(path), before);
}

void TestCardRemoval::fullDiskKeepsOldDiary() {
    const QString path = dir_.filePath("Pieno.dia");
    const QByteArray before = diaryBytes(5);
    Fixtures::writeFile(path, before);
    {
        // The new diary of four cards does not fit.
        FileSizeLimit limit(3 * Scheda::kSize);
        QCOMPARE(CardRemoval::removeCard(path, 0), CardRemoval::Result::Failed);
    }
    QCOMPARE(Fixtures::readAll(path), before);
    QCOMPARE(QDir(dir_.path()).entryList({"Pieno*"}, QDir::Files), QStringList{"Pieno.dia"});
}

void TestCardRemoval::firstCardWithDate() {
    const QString path = dir_.filePath("Date.dia");
    QVERIFY(Fixtures::writeDiary(path, 30));
    // Card k is dated (k % 28 + 1)/01/2024: cards 1 and 29 share 02/01/2024.
    QCOMPARE(CardDates::firstWithDate(path, "02/01/2024"), 1);
    QCOMPARE(CardDates::firstWithDate(path, " 05/01/2024 "), 4);
    QCOMPARE(CardDates::firstWithDate(path, "01/02/2024"), 0);
    QCOMPARE(CardDates::firstWithDate(path, ""), 0);
}

QTEST_GUILESS_MAIN(TestCardRemoval)
#include "tst_cardremoval.moc"
