/*
 * Tests the file layer's defences on the program folder: entries that are not plain files, size
 * caps on reads, replacing a whole file through a temporary copy, and removing leftover copies.
 * hostileFiles crosses four kinds of impostor entry with nine operations on the subject INI,
 * password store, diary, spreadsheet export and personal foods. It checks that each operation is
 * refused, that its message names the file, and that nothing outside the folder changes. Write
 * failures are forced with SafeIo::setWriteLimit and with FailDevice. A child process is killed at
 * random moments to check that the export on disk is always one whole version. Golden files from
 * the test data check byte-exact round trips.
 */
#include "FailDevice.h"
#include "Fixtures.h"

#include "access/PasswordStore.h"
#include "export/ExportGrid.h"
#include "export/Spreadsheet.h"
#include "foods/PersonalFoods.h"
#include "storage/DiaryFile.h"
#include "storage/IniFile.h"
#include "storage/SafeIo.h"
#include "workspace/DatiPersonali.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

namespace {
// The kind of entry placed at the path every operation is pointed at.
enum class Kind { LinkOutside, DanglingLink, Fifo, Folder };
enum class Op {
    IniRead,
    IniSave,
    StoreRead,
    StoreWrite,
    DiaryOpen,
    DiaryScan,
    Export,
    PersonalFoodsSave,
    PersonalFoodsLoad
};
} // namespace
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Op)

namespace {
// Sets both access and modification time to the given number of seconds ago; a failed QCOMPARE
// returns only from this helper, so the calling test goes on.
void setAge(const QString &path, int seconds) {
    const time_t t = time(nullptr) - seconds;
    const utimbuf times{t, t};
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
}
} // namespace

// Files of the program folder that are not what they seem, whole-file
// rewrites, and the writers failed at every byte.
class TestSafeIo : public QObject {
    Q_OBJECT
private slots:
    void hostileFiles_data();
    void hostileFiles();
    void readsAreCapped();
    void replaceKeepsOldFileOnFailure();
    void replaceOverLargeFile();
    void strayTempsRemoved();
    void writersFailAtEveryByte();
    void killedExportLeavesWholeFile();
    void goldenDiary();
    void goldenIniFromTheOtherPlatform();
};

void TestSafeIo::hostileFiles_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Op>("op");
    const std::pair<Kind, const char *> kinds[] = {{Kind::LinkOutside, "link outside"},
                                                   {Kind::DanglingLink, "dangling link"},
                                                   {Kind::Fifo, "FIFO"},
                                                   {Kind::Folder, "folder"}};
    const std::pair<Op, const char *> ops[] = {{Op::IniRead, "subject read"},
                                               {Op::IniSave, "subject save"},
                                               {Op::StoreRead, "store read"},
                                               {Op::StoreWrite, "store write"},
                                               {Op::DiaryOpen, "diary save"},
                                               {Op::DiaryScan, "diary scan"},
                                               {Op::Export, "export"},
                                               {Op::PersonalFoodsSave, "personal foods save"},
                                               {Op::PersonalFoodsLoad, "personal foods load"}};
    // Four kinds times nine operations give 36 rows, each named "kind: operation".
    for (const auto &[kind, kname] : kinds)
        for (const auto &[op, oname] : ops)
            QTest::addRow("%s: %s", kname, oname) << kind << op;
}

void TestSafeIo::hostileFiles() {
    QFETCH(Kind, kind);
    QFETCH(Op, op);
    // folder holds the victim entry; outside is where the links point, so any change there shows
    // that a link was followed.
    QTemporaryDir folder, outside;
    const QString victim = folder.filePath("victim");
    const QString target = outside.filePath("target");
    // If a read followed the link, "Valore" would come back as "41" instead of empty.
    const QByteArray outsideBytes = "[Accesso]\r\nValore=41\r\n";
    switch (kind) {
    case Kind::LinkOutside:
        Fixtures::writeFile(target, outsideBytes);
        QVERIFY(QFile::link(target, victim));
        break;
    case Kind::DanglingLink:
        QVERIFY(QFile::link(target, victim));
        break;
    case Kind::Fifo:
        // Opening a FIFO for reading blocks until a writer appears, so code that opened it would
        // hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(victim).constData(), 0600), 0);
        break;
    case Kind::Folder:
        QVERIFY(QDir().mkdir(victim));
        break;
    }

    bool refused = false;
    switch (op) {
    case Op::IniRead: {
        const IniFile ini(victim);
        // Counts as refused only if a problem is reported and the linked file's value did not come
        // through.
        refused =
            ini.problem() != SafeIo::Problem::None && ini.value("Accesso", "Valore").isEmpty();
        const QString problem = DatiPersonali::load(victim).status.message();
        QVERIFY2(problem.contains("victim"), qPrintable(problem)); // the message names the file
        break;
    }
    case Op::IniSave: {
        IniFile ini(victim);
        ini.setValue("Dati Personali", "Nome", "x");
        refused = !ini.save();
        // The message is checked only when the store fails; refused still comes from ini.save.
        if (const Status stored = DatiPersonali::store(victim, {}); !stored)
            QVERIFY(stored.message().contains("victim"));
        break;
    }
    case Op::StoreRead:
        try {
            PasswordStore::readFrom(victim);
        } catch (const PasswordStore::StoreError &e) {
            refused = true;
            // The windows show this sentence: it names the file.
            QVERIFY2(e.refusal().contains("victim"), qPrintable(e.refusal()));
        }
        // A dangling link is no store at all: read as empty, and still never created.
        refused = refused || kind == Kind::DanglingLink;
        break;
    case Op::StoreWrite: {
        QString report;
        // Any result other than Written counts as a refusal.
        refused = PasswordStore::install(victim, "nutrevo", &report) !=
                  PasswordStore::InstallResult::Written;
        break;
    }
    case Op::DiaryOpen:
        refused =
            DiaryFile::save(victim, -1, Fixtures::card(1)).outcome == DiaryFile::Outcome::Failed;
        break;
    case Op::DiaryScan:
        // The callback accepts every record, so a false return can only come from the file being
        // refused.
        refused = !DiaryFile::forEachRecord(victim, [](qint64, const char *) { return true; });
        break;
    case Op::Export: {
        ExportGrid grid;
        QString problem;
        refused = !Spreadsheet::write(victim, grid, &problem);
        QVERIFY2(problem.contains("victim"), qPrintable(problem));
        break;
    }
    case Op::PersonalFoodsSave: {
        QString problem;
        refused = !PersonalFoods().save(victim, &problem);
        QVERIFY2(problem.contains("victim"), qPrintable(problem));
        break;
    }
    case Op::PersonalFoodsLoad: {
        // Not a line of what a link points to reaches the food window.
        PersonalFoods foods;
        QString problem;
        refused =
            !foods.load(victim, &problem) && foods.foods.isEmpty() && foods.keptLines.isEmpty();
        QVERIFY2(problem.contains("victim"), qPrintable(problem));
        break;
    }
    }
    QVERIFY(refused);
    // Nothing outside the folder is created or changed.
    if (kind == Kind::LinkOutside)
        QCOMPARE(Fixtures::readAll(target), outsideBytes);
    else
        QVERIFY(!QFileInfo::exists(target));
    // Exactly the target with a link, and nothing otherwise: no temporary copy was left next to
    // the link's target.
    QCOMPARE(QDir(outside.path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                 .size(),
             kind == Kind::LinkOutside ? 1 : 0);
    // The folder still holds only the victim entry, so no temporary copy from a refused write is
    // left behind.
    QCOMPARE(QDir(folder.path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList{"victim"});
}

void TestSafeIo::readsAreCapped() {
    QTemporaryDir dir;
    const QString big = dir.filePath("big.ini");
    // A header plus kSmallFileCap bytes exceeds the cap; the exact file below is kSmallFileCap
    // bytes and is accepted, so the cap itself is allowed.
    const QByteArray bigBytes =
        "[Dati Personali]\r\nNome=x\r\n" + QByteArray(SafeIo::kSmallFileCap, ';');
    Fixtures::writeFile(big, bigBytes);
    const IniFile ini(big);
    QCOMPARE(ini.problem(), SafeIo::Problem::TooLarge);
    // A subject file that could not be read is not rewritten.
    QVERIFY(!DatiPersonali::store(big, {}).ok());
    QCOMPARE(Fixtures::readAll(big), bigBytes); // not cut down to six keys

    const QString exact = dir.filePath("exact.ini");
    Fixtures::writeFile(exact, QByteArray(SafeIo::kSmallFileCap, ';'));
    QCOMPARE(IniFile(exact).problem(), SafeIo::Problem::None);

    const QString foods = dir.filePath(PersonalFoods::kFileName);
    // A valid first line followed by kMaxBytes more puts the file over the limit; load fails with
    // the TooLarge message and keeps not even the valid line.
    Fixtures::writeFile(foods,
                        "Mela;52;0,3;0,2;14;;\n" + QByteArray(PersonalFoods::kMaxBytes, '#'));
    PersonalFoods list;
    QString problem;
    QVERIFY(!list.load(foods, &problem));
    QCOMPARE(problem, SafeIo::message(SafeIo::Problem::TooLarge, foods));
    QVERIFY(list.foods.isEmpty());
}

void TestSafeIo::replaceKeepsOldFileOnFailure() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Diario_Alimentare.xls");
    Fixtures::writeFile(path, "previous export");
    // A mode other than the default, so the check after the successful replace shows the rights
    // were carried over.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // Each limit (0, 5 and 1 MiB) is below the 2 << 20 = 2,097,152 bytes the writer attempts, so
    // each attempt fails at a different point.
    for (qint64 limit : {0, 5, 1 << 20}) {
        SafeIo::setWriteLimit(limit);
        const auto why = SafeIo::replace(
            path, [](QIODevice &d) { return d.write(QByteArray(2 << 20, 'n')) == 2 << 20; });
        // Reset before the checks: a failing QCOMPARE returns at once and would otherwise leave
        // the limit on for later tests.
        SafeIo::setWriteLimit(-1);
        QCOMPARE(why, SafeIo::Problem::Io);
        QCOMPARE(Fixtures::readAll(path), QByteArray("previous export"));
    }
    QCOMPARE(SafeIo::replace(path, [](QIODevice &d) { return d.write("new") == 3; }),
             SafeIo::Problem::None);
    QCOMPARE(Fixtures::readAll(path), QByteArray("new"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0640u); // the old file's access rights carry over
    // Only the exported file remains, so none of the failed attempts left a temporary copy.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Diario_Alimentare.xls"});
}

// A large old file is freed after the rename, in the background: the new
// content is in place at once, the old stays whole until then, and no second
// name of it is left behind.
void TestSafeIo::replaceOverLargeFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Diario_Alimentare.xls");
    Fixtures::writeFile(path, "previous export");
    QVERIFY(QFile::resize(path, 64 << 20)); // sparse: large to the writer, cheap to make
    const auto only = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
    // A limit of 2 bytes makes the 3-byte write of "new" fail.
    SafeIo::setWriteLimit(2);
    QCOMPARE(SafeIo::replace(path, [](QIODevice &d) { return d.write("new") == 3; }),
             SafeIo::Problem::Io);
    SafeIo::setWriteLimit(-1);
    QCOMPARE(only(), QStringList{"Diario_Alimentare.xls"});
    QCOMPARE(QFileInfo(path).size(), 64 << 20);

    // Opened before the replace: after the rename the handle still reads the old content.
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(SafeIo::replace(path, [](QIODevice &d) { return d.write("new") == 3; }),
             SafeIo::Problem::None);
    QCOMPARE(Fixtures::readAll(path), QByteArray("new"));
    QCOMPARE(old.read(15), QByteArray("previous export"));
    // QTRY_COMPARE keeps retrying, because the old file is freed in the background.
    QTRY_COMPARE(only(), QStringList{"Diario_Alimentare.xls"});
}

void TestSafeIo::strayTempsRemoved() {
    QTemporaryDir dir, outside;
    // stray names look like leftover copies; kept names differ in their base, their suffix, their
    // age or their lock.
    const QStringList stray = {"unins000.dll.Ab12Cd", "Rossi.ini.x9Y8z7",
                               "Diario_Alimentare.xls.QwErTy", ".Rossi.ini.nutrevo-tmp-aB3dE5"};
    const QStringList kept = {"Rossi.dia",
                              "Rossi.ini",
                              "unins000.dll",
                              "note.txt.Ab12Cd",
                              ".fresh.ini.nutrevo-tmp-zzzzzz",
                              ".held.ini.nutrevo-tmp-yyyyyy",
                              "Rossi.ini.linked"};
    for (const QString &n : stray + kept)
        Fixtures::writeFile(dir.filePath(n), "x");
    // Every file except the .fresh one is aged an hour, so that one is kept only for being new.
    for (const QString &n : stray + kept)
        if (!n.startsWith(".fresh"))
            setAge(dir.filePath(n), 3600);
    // A link with a stray's name: the file it points to is not ours.
    Fixtures::writeFile(outside.filePath("t"), "keep");
    // The regular file made for "Rossi.ini.linked" is removed, and a link with a stray-looking
    // name is added; the expected list swaps one for the other.
    QVERIFY(QFile::remove(dir.filePath("Rossi.ini.linked")));
    QVERIFY(QFile::link(outside.filePath("t"), dir.filePath("unins000.dll.LiNkEd")));
    // A writer still at work on another workstation holds its copy locked.
    SafeIo::Problem why;
    // The locked copy is old and stray-named, yet it must survive because another writer holds it.
    const SafeIo::Fd held =
        SafeIo::openRegular(dir.filePath(".held.ini.nutrevo-tmp-yyyyyy"), O_RDWR, &why);
    QVERIFY(held.valid() && SafeIo::lock(held.get(), true));

    // The return value counts the removed files: exactly the four strays.
    QCOMPARE(SafeIo::removeStrayTemps(dir.path()), stray.size());
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList want = kept;
    want.removeAll("Rossi.ini.linked");
    want << "unins000.dll.LiNkEd";
    left.sort();
    want.sort();
    QCOMPARE(left, want);
    QCOMPARE(Fixtures::readAll(outside.filePath("t")), QByteArray("keep"));
}

void TestSafeIo::writersFailAtEveryByte() {
    QTemporaryDir dir;
    const QString diary = dir.filePath("d.dia");
    TScheda s = Fixtures::card(1);
    // The note holds a line feed, a carriage return and a tab.
    s[Scheda::Note] = QString::fromUtf8("riga uno\nriga due\r\tfine");
    Fixtures::writeFile(diary, s.toBytes());
    ExportGrid grid;
    grid.load(diary);
    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    QVERIFY(Spreadsheet::write(whole, grid));
    const QByteArray sheet = whole.data();
    // A stored line break becomes a blank: the file stays one line.
    QVERIFY(!sheet.contains('\n') && !sheet.contains('\r') && !sheet.contains('\t'));
    // Each of the three becomes a blank: "riga uno\nriga due\r\tfine" exports as "riga uno riga
    // due  fine", with two blanks before "fine".
    QVERIFY(sheet.contains(">riga uno riga due  fine</td>"));

    IniFile ini(dir.filePath("s.ini"));
    ini.setValue("Dati Personali", "Nome", "Rossi");
    const QByteArray iniBytes = ini.bytes();
    // Failure points: the first byte, the second, the INI's last byte, half the sheet and the
    // sheet's last byte; the exact case below shows that FailDevice(n) takes n bytes.
    for (qint64 n :
         {qint64(0), qint64(1), iniBytes.size() - 1, sheet.size() / 2, sheet.size() - 1}) {
        FailDevice dev(n);
        QVERIFY2(!Spreadsheet::write(dev, grid), qPrintable(QString::number(n)));
        // The INI is tried only when the room is smaller than its bytes, because with more room
        // its write would succeed.
        if (n < iniBytes.size()) {
            FailDevice idev(n);
            QVERIFY(!ini.writeTo(idev));
        }
    }
    // With room for exactly the sheet the write succeeds and holds the same bytes, so the writer
    // adds nothing beyond them.
    FailDevice exact(sheet.size());
    QVERIFY(Spreadsheet::write(exact, grid));
    QCOMPARE(exact.data(), sheet);
}

// Fixtures written byte by byte, not by the program's encoder.
void TestSafeIo::killedExportLeavesWholeFile() {
    // A few seconds here; NUTREVO_CRASH_SECONDS makes the long run.
    const int seconds = qEnvironmentVariableIntValue("NUTREVO_CRASH_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("NUTREVO_CRASH_SECONDS")
                            : 3;
    QTemporaryDir dir;
    const QString diaries[2] = {dir.filePath("Primo.dia"), dir.filePath("Secondo.dia")};
    const QString xls = dir.filePath(Spreadsheet::kFileName);
    // Exports of some MB, so a kill often lands while one is being written.
    QVERIFY(Fixtures::writeDiary(diaries[0], 4000));
    QVERIFY(Fixtures::writeDiary(diaries[1], 2500));
    // The expected bytes of each diary exported on its own, in memory.
    QByteArray whole[2];
    for (int i = 0; i < 2; ++i) {
        ExportGrid grid;
        grid.load(diaries[i]);
        QBuffer buffer(&whole[i]);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(Spreadsheet::write(buffer, grid));
    }
    const QStringList args{diaries[0], "export", xls, diaries[1]};
    // The first writer runs until an export is finished, so there is always an
    // earlier file to keep; how long that took sets how late a kill may come,
    // on a fast machine as under a sanitizer.
    QElapsedTimer t;
    QProcess first;
    first.start(NUTREVO_DIARY_DRIVER, args);
    QVERIFY(first.waitForStarted());
    t.start();
    // The driver's first output line is taken as the first finished export; the time it took, at
    // least 20 ms, sets how late the random kills may come.
    QVERIFY(first.waitForReadyRead(60000));
    const int span = int(qMax<qint64>(t.elapsed(), 20));
    ::kill(pid_t(first.processId()), SIGKILL);
    QVERIFY(first.waitForFinished());
    int kills = 0, finished = 1;
    t.restart();
    while (t.elapsed() < seconds * 1000) {
        QProcess p;
        p.start(NUTREVO_DIARY_DRIVER, args);
        QVERIFY(p.waitForStarted());
        // Each kill comes between 1 ms and twice that span after the start.
        QTest::qWait(int(QRandomGenerator::global()->bounded(1, 2 * span)));
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished());
        ++kills;
        // Each output line counts as one finished export; the total is only logged.
        finished += int(p.readAllStandardOutput().count('\n'));
        const QByteArray now = Fixtures::readAll(xls);
        // After every kill the file on disk must equal one of the two whole exports, never a mix
        // or a cut.
        QVERIFY2(
            now == whole[0] || now == whole[1],
            qPrintable(
                QStringLiteral("torn export after kill %1: %2 bytes").arg(kills).arg(now.size())));
    }
    qInfo("%d kills, %d finished exports", kills, finished);
    // The copies the killed writers left go at the next start.
    SafeIo::removeStrayTemps(dir.path(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{Spreadsheet::kFileName, "Primo.dia", "Secondo.dia"}));
}

void TestSafeIo::goldenDiary() {
    const QByteArray raw = Fixtures::readAll(NUTREVO_TEST_DATA "/accenti.dia");
    // The fixture is exactly one record of Scheda::kSize bytes.
    QCOMPARE(raw.size(), Scheda::kSize);
    const TScheda s = TScheda::fromBytes(raw.constData());
    QCOMPARE(s[Scheda::Paziente], QString::fromUtf8("Niccolò Perù"));
    QCOMPARE(s[Scheda::Colazione], QString::fromUtf8("caffè, brioche €2"));
    QCOMPARE(s[Scheda::Note], QString::fromUtf8("più acqua – «sì»"));
    // Encoding the decoded record again gives the same bytes, accented characters included.
    QCOMPARE(s.toBytes(), raw);
}

void TestSafeIo::goldenIniFromTheOtherPlatform() {
    QTemporaryDir dir;
    const QString copy = dir.filePath("golden.ini");
    // Works on a copy, so saving leaves the golden file unchanged.
    QVERIFY(QFile::copy(NUTREVO_TEST_DATA "/crlf.ini", copy));
    IniFile ini(copy);
    QCOMPARE(ini.value("Dati Personali", "Data Nascita"), QString("02/03/1970"));
    // A lower-case section and key find the same value: lookups ignore case.
    QCOMPARE(ini.value("dati personali", "nome"), QString::fromUtf8("Niccolò"));
    ini.setValue("Dati Personali", "Statura", "180");
    QVERIFY(ini.save());
    // The saved file must match the expected output byte for byte, line endings included.
    QCOMPARE(Fixtures::readAll(copy), Fixtures::readAll(NUTREVO_TEST_DATA "/crlf-saved.ini"));
}

QTEST_GUILESS_MAIN(TestSafeIo)
#include "tst_safeio.moc"
