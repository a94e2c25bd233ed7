#include "Fixtures.h"

#include "storage/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <grp.h>
#include <unistd.h>

using ProgramFolder::Place;

// Where the diaries live: beside the program when its folder can be written,
// else in the user's data folder, with the password store carried over once.
class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void decide_data();
    void decide();
    void storeNotOverwritten();
    void settleReadsEnvironment();
    void hintSaysWhere();
    void cleanupTestCase();

private:
    QString root_;
    std::unique_ptr<QTemporaryDir> dir_; // made by the ordinary user
};

Q_DECLARE_METATYPE(Place)

namespace {
const QString kStore = QStringLiteral("unins000.dll");

constexpr int kOwnerGroupOther = 0x7077;

// The temporary folders go away only once they can be written again.
auto restoreOnExit(const QString &base) {
    return qScopeGuard([base] {
        for (const char *sub : {"prog", "prog2", "home", "probe"})
            QFile::setPermissions(base + sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    });
}

void makeReadOnly(const QString &folder) {
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther));
}
} // namespace

void TestProgramFolder::initTestCase() {
    // Root writes into any folder, so a read-only folder means nothing to it:
    // the test goes on as an ordinary user.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                           setresuid(65534, 65534, 65534) != 0))
        QSKIP("running as root and cannot become an ordinary user (no setuid right here)");
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    root_ = dir_->path() + '/';
    const QString probe = root_ + "probe";
    QVERIFY(QDir().mkdir(probe));
    makeReadOnly(probe);
    if (ProgramFolder::isWritable(probe))
        QSKIP("a read-only folder can still be written here (file-access capability kept)");
}

void TestProgramFolder::cleanupTestCase() {
    if (!root_.isEmpty())
        const auto restore = restoreOnExit(root_);
}

void TestProgramFolder::decide_data() {
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<QString>("xdg"); // "<root>" stands for the test's folder
    QTest::addColumn<bool>("homeWritable");
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("folder");  // relative to the test's folder
    QTest::addColumn<QString>("dataWhy"); // where nothing can be written

    QTest::newRow("writable: beside the program")
        << true << "<root>xdg" << true << Place::Beside << "prog/"
        << "";
    QTest::newRow("read-only: XDG data folder")
        << false << "<root>xdg" << true << Place::DataHome << "xdg/Nutrevo/"
        << "";
    QTest::newRow("read-only, no XDG variable: ~/.local/share")
        << false << "" << true << Place::DataHome << "home/.local/share/Nutrevo/"
        << "";
    QTest::newRow("read-only, relative XDG variable ignored")
        << false << "relative/xdg" << true << Place::DataHome << "home/.local/share/Nutrevo/"
        << "";
    QTest::newRow("nothing writable: the reasons are kept")
        << false << "" << false << Place::Unwritable << "prog/"
        << "permesso negato";
    QTest::newRow("a file where the data folder goes")
        << false << "<root>file" << true << Place::Unwritable << "prog/"
        << "al posto di una cartella c'è un file";
}

void TestProgramFolder::decide() {
    QFETCH(bool, programWritable);
    QFETCH(QString, xdg);
    QFETCH(bool, homeWritable);
    QFETCH(Place, place);
    QFETCH(QString, folder);
    QFETCH(QString, dataWhy);

    QTemporaryDir t(root_ + "case-XXXXXX");
    const QString base = t.path() + '/';
    const auto restore = restoreOnExit(base);
    QVERIFY(QDir().mkpath(base + "prog") && QDir().mkpath(base + "home"));
    Fixtures::writeFile(base + "prog/" + kStore, "[Accesso]\r\nValore=41\r\n");
    if (!programWritable)
        makeReadOnly(base + "prog");
    if (!homeWritable)
        makeReadOnly(base + "home");
    xdg.replace("<root>", base);
    if (xdg.endsWith("file"))
        Fixtures::writeFile(xdg, "not a folder");

    const ProgramFolder::Decision d =
        ProgramFolder::decide(base + "prog", xdg, base + "home", {kStore});
    QCOMPARE(d.place, place);
    QCOMPARE(d.folder, base + folder);
    QVERIFY(ProgramFolder::isWritable(d.folder) == (place != Place::Unwritable));
    if (place == Place::Unwritable) {
        // The message that ends the program names both folders and why.
        QCOMPARE(d.programWhy, QStringLiteral("permesso negato"));
        QCOMPARE(d.dataWhy, dataWhy);
        const QString data = (xdg.isEmpty() ? base + "home/.local/share" : xdg) + "/Nutrevo/";
        QCOMPARE(d.dataFolder, data);
        QCOMPARE(ProgramFolder::cannotStart(d),
                 QStringLiteral("Nutrevo non può essere avviato: la cartella del programma %1 "
                                "non è scrivibile (permesso negato) e la cartella dei dati %2 non "
                                "può essere usata (%3). Controllare i permessi di queste "
                                "cartelle o la variabile XDG_DATA_HOME.")
                     .arg(base + "prog/", data, dataWhy));
    }
    if (place == Place::DataHome) {
        // The store comes along the first time, readable by its owner only.
        QCOMPARE(Fixtures::readAll(d.folder + kStore), QByteArray("[Accesso]\r\nValore=41\r\n"));
        QCOMPARE(QFileInfo(d.folder + kStore).permissions() & kOwnerGroupOther,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(QFileInfo(d.folder).permissions() &
                     (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
    }
    // Nothing is left behind by the writability probes.
    QCOMPARE(QDir(base + "prog").entryList(QDir::Files | QDir::Hidden), QStringList{kStore});
    QFile::setPermissions(base + "prog",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(base + "home",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestProgramFolder::storeNotOverwritten() {
    // A password changed in the data folder survives every later start.
    QTemporaryDir t(root_ + "case-XXXXXX");
    const QString base = t.path() + '/';
    const auto restore = restoreOnExit(base);
    QVERIFY(QDir().mkpath(base + "prog") && QDir().mkpath(base + "xdg/Nutrevo"));
    Fixtures::writeFile(base + "prog/" + kStore, "initial");
    Fixtures::writeFile(base + "xdg/Nutrevo/" + kStore, "changed");
    makeReadOnly(base + "prog");
    const auto d = ProgramFolder::decide(base + "prog", base + "xdg", base + "home", {kStore});
    QCOMPARE(d.place, Place::DataHome);
    QCOMPARE(Fixtures::readAll(d.folder + kStore), QByteArray("changed"));

    // A store that is a link is never carried: its target could be anything.
    QVERIFY(QDir().mkpath(base + "prog2"));
    Fixtures::writeFile(base + "elsewhere", "[Accesso]\r\nValore=41\r\n");
    QVERIFY(QFile::link(base + "elsewhere", base + "prog2/" + kStore));
    makeReadOnly(base + "prog2");
    const auto linked =
        ProgramFolder::decide(base + "prog2", base + "xdg2", base + "home", {kStore});
    QCOMPARE(linked.place, Place::DataHome);
    QVERIFY(!QFileInfo::exists(linked.folder + kStore));
}

void TestProgramFolder::settleReadsEnvironment() {
    // The test executable's own folder is read-only for an ordinary user only
    // where the build tree is; point the decision at a read-only copy instead.
    QTemporaryDir t(root_ + "case-XXXXXX");
    const QString base = t.path() + '/';
    const auto restore = restoreOnExit(base);
    QVERIFY(QDir().mkpath(base + "prog") && QDir().mkpath(base + "home"));
    makeReadOnly(base + "prog");
    ProgramFolder::setOverride({});
    qunsetenv("XDG_DATA_HOME");
    qputenv("HOME", (base + "home").toLocal8Bit());
    const auto d = ProgramFolder::decide(base + "prog", qEnvironmentVariable("XDG_DATA_HOME"),
                                         QDir::homePath(), {});
    QCOMPARE(d.folder, base + "home/.local/share/Nutrevo/");
    // settle() keeps its answer for path(); an override still wins for tests.
    ProgramFolder::settle({});
    QCOMPARE(ProgramFolder::path(), ProgramFolder::current().folder);
    ProgramFolder::setOverride(base + "prog");
    QCOMPARE(ProgramFolder::path(), base + "prog/");
    QCOMPARE(ProgramFolder::installPath(), base + "prog/");
    ProgramFolder::setOverride({});
}

void TestProgramFolder::hintSaysWhere() {
    QVERIFY(ProgramFolder::whereDiaries({Place::Beside, "/a/b/"}).contains("/a/b/"));
    QCOMPARE(ProgramFolder::whereDiaries({Place::DataHome, "/home/u/.local/share/Nutrevo/"}),
             QStringLiteral("La cartella del programma non è scrivibile: i diari sono conservati "
                            "in /home/u/.local/share/Nutrevo/"));
}

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
