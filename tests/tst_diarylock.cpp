#include "Fixtures.h"

#include "diaries/DiaryFiles.h"
#include "storage/DiaryFile.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>

using Outcome = DiaryFile::Outcome;

namespace {
// The journal an interrupted overwrite of card k leaves, made here by hand.
QByteArray journalFor(qint64 k, const QByteArray &old) {
    QByteArray body =
        "NUTREVO-JOURNAL 1\r\ncard=" + QByteArray::number(k) + "\r\nold=" + old.toHex() + "\r\n";
    return body + "sha256=" + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() +
           "\r\n";
}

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
    void initTestCase() { SafeIo::setLockTimeout(300); }
    void recoveryPutsBackTornCard_data();
    void recoveryPutsBackTornCard();
    void saveOutcomes();
    void lockedDiaryWritesNothing();
    void removeCard();
    void journalInTheWayFailsCleanly();
    void wholeDiaryDeletion();
    void twoProcessesLoseNothing();
    void killedWriterTearsNothing();

private:
    QTemporaryDir dir_;
};

void TestDiaryLock::recoveryPutsBackTornCard_data() {
    QTest::addColumn<bool>("wholeJournal");
    QTest::addColumn<qint64>("recovered");
    // Synced before the diary was touched: the card comes back from it.
    QTest::newRow("journal whole") << true << qint64(2);
    // Cut short: the crash came before the diary write, which never started.
    QTest::newRow("journal torn") << false << qint64(0);
}

void TestDiaryLock::recoveryPutsBackTornCard() {
    QFETCH(bool, wholeJournal);
    const QString path = dir_.filePath("torn.dia");
    Fixtures::writeDiary(path, 3);
    const QByteArray before = Fixtures::readAll(path);
    const QByteArray old = before.mid(Scheda::kSize, Scheda::kSize);
    QByteArray journal = journalFor(1, old);
    QByteArray diary = before;
    if (wholeJournal) // half of card 2 already new, torn at the page boundary
        diary.replace(4096, Scheda::kSize * 2 - 4096,
                      Fixtures::card(9).toBytes().mid(4096 - Scheda::kSize));
    else
        journal.chop(40);
    Fixtures::writeFile(path, diary);
    Fixtures::writeFile(DiaryFile::journalPath(path), journal);

    DiaryFile f;
    QVERIFY(f.open(path, DiaryFile::Mode::Read));
    QTEST(f.recovered(), "recovered");
    f.close();
    QCOMPARE(Fixtures::readAll(path), before);
    QVERIFY(!QFile::exists(DiaryFile::journalPath(path)));
}

void TestDiaryLock::saveOutcomes() {
    const QString path = dir_.filePath("outcomes.dia");
    Fixtures::writeDiary(path, 3);
    const QByteArray loaded = Fixtures::card(2).toBytes();

    auto r = DiaryFile::save(path, -1, Fixtures::card(4));
    QCOMPARE(r.outcome, Outcome::Saved);
    QCOMPARE(r.position, 4);

    // Another workstation changed card 2 after it was loaded here.
    QCOMPARE(DiaryFile::save(path, 1, Fixtures::card(20), loaded).outcome, Outcome::Saved);
    r = DiaryFile::save(path, 1, Fixtures::card(30), loaded);
    QCOMPARE(r.outcome, Outcome::Changed);
    QCOMPARE(mark(r.stored, Scheda::Paziente), QString("Card 20"));
    QCOMPARE(mark(Fixtures::readAll(path).mid(Scheda::kSize, Scheda::kSize), Scheda::Paziente),
             QString("Card 20"));

    // Blanks another program left around a field are no change.
    QByteArray padded = Fixtures::card(20).toBytes();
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
    QVERIFY(holder.open(path, DiaryFile::Mode::Write));
    QElapsedTimer t;
    t.start();
    QCOMPARE(DiaryFile::save(path, -1, Fixtures::card(3)).outcome, Outcome::Locked);
    QCOMPARE(DiaryFile::save(path, 0, Fixtures::card(3)).outcome, Outcome::Locked);
    QVERIFY(t.elapsed() >= 2 * 300);
    DiaryFile reader;
    QVERIFY(!reader.open(path, DiaryFile::Mode::Read)); // never sees a card being written
    QCOMPARE(reader.problem(), SafeIo::Problem::Locked);
    holder.close();
    QCOMPARE(Fixtures::readAll(path), before);
    QCOMPARE(DiaryFile::save(path, -1, Fixtures::card(3)).outcome, Outcome::Saved);
}

void TestDiaryLock::removeCard() {
    const QString path = dir_.filePath("remove.dia");
    Fixtures::writeDiary(path, 4, "tail");
    const QByteArray before = Fixtures::readAll(path);
    QCOMPARE(DiaryFile::removeCard(path, 1, Fixtures::card(7).toBytes()).outcome, Outcome::Changed);
    QCOMPARE(DiaryFile::removeCard(path, 4).outcome, Outcome::Changed);
    QCOMPARE(Fixtures::readAll(path), before);

    // Never while another workstation reads or writes it.
    DiaryFile reader;
    QVERIFY(reader.open(path, DiaryFile::Mode::Read));
    QCOMPARE(DiaryFile::removeCard(path, 1, Fixtures::card(2).toBytes()).outcome, Outcome::Locked);
    reader.close();
    QCOMPARE(DiaryFile::removeCard(path, 1, Fixtures::card(2).toBytes()).outcome, Outcome::Saved);
    QCOMPARE(Fixtures::readAll(path), before.left(Scheda::kSize) + before.mid(2 * Scheda::kSize));
    QCOMPARE(DiaryFile::save(path, -1, Fixtures::card(5)).position, 4);
    const QStringList left =
        QDir(dir_.path()).entryList({"*remove*"}, QDir::Files | QDir::Hidden | QDir::System);
    QCOMPARE(left, QStringList{"remove.dia"});
}

void TestDiaryLock::journalInTheWayFailsCleanly() {
    const QString path = dir_.filePath("inway.dia");
    Fixtures::writeDiary(path, 2);
    const QByteArray before = Fixtures::readAll(path);
    // Something that is no journal (a folder) where the journal goes.
    QVERIFY(QDir().mkdir(DiaryFile::journalPath(path)));
    QCOMPARE(DiaryFile::save(path, 0, Fixtures::card(9)).outcome, Outcome::Failed);
    QCOMPARE(Fixtures::readAll(path), before);
    QVERIFY(QDir().rmdir(DiaryFile::journalPath(path)));
    QCOMPARE(DiaryFile::save(path, 0, Fixtures::card(9)).outcome, Outcome::Saved);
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
    QVERIFY(!DiaryFiles::removeListed(folder, "Gialli.dia", &why));
    QCOMPARE(why, SafeIo::Problem::Locked);
    QVERIFY(QFileInfo::exists(path));
    holder.close();

    Fixtures::writeFile(DiaryFile::journalPath(path), "NUTREVO-JOURNAL 1\r\ncard=0\r\n");
    QVERIFY(DiaryFiles::removeListed(folder, "Gialli.dia"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());

    // A listed link goes as a link: what it points to stays.
    QTemporaryDir outside;
    const QString target = outside.filePath("altro.dia");
    Fixtures::writeDiary(target, 1);
    QVERIFY(QFile::link(target, folder + "Link.dia"));
    QVERIFY(DiaryFiles::removeListed(folder, "Link.dia"));
    QVERIFY(!QFileInfo(folder + "Link.dia").isSymLink());
    QCOMPARE(QFileInfo(target).size(), Scheda::kSize);
}

void TestDiaryLock::twoProcessesLoseNothing() {
    const QString path = dir_.filePath("shared.dia");
    constexpr int kEach = 300;
    QProcess a, b;
    for (auto [p, tag] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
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
    QCOMPARE(QFileInfo(path).size(), 2 * kEach * Scheda::kSize);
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
            s[Scheda::Paziente] = s[Scheda::Note] = "0";
            f.write(s.toBytes());
        }
    }
    QHash<qint64, qint64> confirmed; // card -> newest generation reported saved
    QElapsedTimer t;
    t.start();
    int kills = 0, recoveries = 0;
    qint64 saves = 0;
    while (t.elapsed() < seconds * 1000) {
        QProcess p;
        p.start(NUTREVO_DIARY_DRIVER, {path, "hammer", QString::number(kills + 1)});
        QVERIFY(p.waitForStarted());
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
        DiaryFile check;
        QVERIFY(check.open(path, DiaryFile::Mode::Read));
        recoveries += check.recovered() > 0;
        check.close();
        int torn = 0;
        const QList<QString> marks = marksOf(path, &torn);
        QCOMPARE(torn, 0);
        for (auto it = confirmed.cbegin(); it != confirmed.cend(); ++it) {
            QVERIFY(it.key() < marks.size());
            QVERIFY2(
                marks[it.key()].toLongLong() >= it.value(),
                qPrintable(
                    QStringLiteral("card %1 lost generation %2").arg(it.key()).arg(it.value())));
        }
    }
    qInfo("%d kills, %lld confirmed saves, %d recoveries from a journal", kills, saves, recoveries);
}

QTEST_GUILESS_MAIN(TestDiaryLock)
#include "tst_diarylock.moc"
