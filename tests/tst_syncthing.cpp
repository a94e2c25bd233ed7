#include "merge/ConflictCopies.h"
#include "merge/MergeSession.h"
#include "storage/Backups.h"
#include "storage/DiaryFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

// Two real Syncthing instances on this machine share the diaries' folder over
// loopback only (no discovery, relays or NAT; each device's address given).
// A card saved on each side while their connection is paused leaves Syncthing's
// own conflict copy, and the merge keeps every card of both sides.
namespace {
struct Instance {
    QString home, folder, id;
    int listen = 0, gui = 0;
    std::unique_ptr<QProcess> process;
};

constexpr const char *kApiKey = "nutrevo-test";

// Polls until `done` holds or the deadline passes.
template <typename F> bool waitFor(F done, int seconds) {
    const QDeadlineTimer until(seconds * 1000);
    while (!done()) {
        if (until.hasExpired())
            return false;
        QThread::msleep(200);
    }
    return true;
}

TScheda card(const QString &name, const QString &date) {
    TScheda s;
    s[Scheda::Paziente] = name;
    s[Scheda::Data] = date;
    s[Scheda::Peso] = QStringLiteral("70");
    return s;
}

// Read without the diary's lock, which would create a missing diary: the
// synchronisation tool must be the only one to bring it.
QStringList namesIn(const QString &path) {
    QFile f(path);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = f.readAll();
    for (qsizetype at = 0; at + Scheda::kSize <= bytes.size(); at += Scheda::kSize)
        out << Scheda::readField(bytes.constData() + at, Scheda::Paziente);
    out.sort();
    return out;
}
} // namespace

class TestSyncthing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void conflictCopyMergesBothSides();

private:
    bool run(const QStringList &args, QString *out = nullptr);
    void writeConfig(const Instance &me);
    void start(Instance &i);
    void pause(const Instance &at, const Instance &peer, bool paused);

    QString syncthing_;
    QTemporaryDir dir_;
    Instance a_, b_;
    QString version_;
};

bool TestSyncthing::run(const QStringList &args, QString *out) {
    QProcess p;
    p.start(syncthing_, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << "syncthing" << args << p.readAllStandardError();
        return false;
    }
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}

void TestSyncthing::initTestCase() {
    syncthing_ = QStandardPaths::findExecutable(QStringLiteral("syncthing"));
    if (syncthing_.isEmpty())
        QSKIP("syncthing is not installed (Debian package syncthing): the conflict-copy test "
              "with a real synchronisation tool is skipped");
    qputenv("STNOUPGRADE", "1");
    qputenv("STMONITORED", "yes"); // no monitor process: the instance is the process started
    // Ports of this run, apart from those of another run at the same time.
    const int base = 20000 + int(QCoreApplication::applicationPid() % 2000) * 4;
    int n = 0;
    for (Instance *i : {&a_, &b_}) {
        const QString tag = i == &a_ ? QStringLiteral("a") : QStringLiteral("b");
        i->home = dir_.filePath(tag + "-home");
        i->folder = dir_.filePath(tag + "-diari") + '/';
        i->listen = base + n++;
        i->gui = base + n++;
        QVERIFY(QDir().mkpath(i->folder + ".stfolder"));
        QVERIFY(run({"generate", "--home=" + i->home, "--no-default-folder"}));
        QString id;
        QVERIFY(run({"serve", "--home=" + i->home, "--device-id"}, &id));
        i->id = id.trimmed();
        QVERIFY2(QRegularExpression("^[A-Z0-9]{7}(-[A-Z0-9]{7}){7}$").match(i->id).hasMatch(),
                 qPrintable(i->id));
    }
    QFile generated(a_.home + "/config.xml");
    QVERIFY(generated.open(QIODevice::ReadOnly));
    version_ = QRegularExpression(QStringLiteral("<configuration version=\"(\\d+)\""))
                   .match(QString::fromUtf8(generated.readAll()))
                   .captured(1);
    QVERIFY(!version_.isEmpty());
    writeConfig(a_);
    writeConfig(b_);
}

void TestSyncthing::cleanup() {
    for (Instance *i : {&a_, &b_})
        if (i->process) {
            i->process->terminate();
            if (!i->process->waitForFinished(20000))
                i->process->kill();
            i->process->waitForFinished(5000);
            i->process.reset();
        }
}

void TestSyncthing::writeConfig(const Instance &me) {
    // Written whole: the folder's elements are given, since a folder read from
    // the file takes no default (a missing maxConflicts would be 0: no copies).
    QString devices, peers;
    for (const Instance *i : {&a_, &b_}) {
        devices += QStringLiteral("<device id=\"%1\"></device>").arg(i->id);
        peers += QStringLiteral("<device id=\"%1\" name=\"%2\" compression=\"metadata\">"
                                "<address>tcp://127.0.0.1:%3</address></device>\n")
                     .arg(i->id, i == &a_ ? "a" : "b")
                     .arg(i->listen);
    }
    const QString xml =
        QStringLiteral("<configuration version=\"%1\">\n"
                       "<folder id=\"diari\" label=\"diari\" path=\"%2\" type=\"sendreceive\" "
                       "rescanIntervalS=\"1\" fsWatcherEnabled=\"false\">\n"
                       "<filesystemType>basic</filesystemType>%3<maxConflicts>10</maxConflicts>"
                       "<markerName>.stfolder</markerName></folder>\n%4"
                       "<gui enabled=\"true\" tls=\"false\"><address>127.0.0.1:%5</address>"
                       "<apikey>%6</apikey></gui>\n"
                       "<options><listenAddress>tcp://127.0.0.1:%7</listenAddress>"
                       "<globalAnnounceEnabled>false</globalAnnounceEnabled>"
                       "<localAnnounceEnabled>false</localAnnounceEnabled>"
                       "<relaysEnabled>false</relaysEnabled><natEnabled>false</natEnabled>"
                       "<urAccepted>-1</urAccepted><autoUpgradeIntervalH>0</autoUpgradeIntervalH>"
                       "<startBrowser>false</startBrowser>"
                       "<crashReportingEnabled>false</crashReportingEnabled></options>\n"
                       "</configuration>\n")
            .arg(version_, me.folder, devices, peers)
            .arg(me.gui)
            .arg(QString::fromLatin1(kApiKey))
            .arg(me.listen);
    QFile f(me.home + "/config.xml");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(f.write(xml.toUtf8()) > 0);
}

void TestSyncthing::start(Instance &i) {
    i.process = std::make_unique<QProcess>();
    i.process->setProcessChannelMode(QProcess::MergedChannels);
    i.process->setStandardOutputFile(i.home + "/log.txt", QIODevice::Append);
    i.process->start(syncthing_, {"serve", "--home=" + i.home, "--no-browser", "--no-restart"});
    QVERIFY(i.process->waitForStarted(30000));
}

void TestSyncthing::pause(const Instance &at, const Instance &peer, bool paused) {
    // Through its own command line and the instance's loopback control address.
    const QStringList args{"cli",
                           QStringLiteral("--gui-address=127.0.0.1:%1").arg(at.gui),
                           QStringLiteral("--gui-apikey=%1").arg(QString::fromLatin1(kApiKey)),
                           "config",
                           "devices",
                           peer.id,
                           "paused",
                           "set",
                           paused ? "true" : "false"};
    // The control address answers a moment after the start.
    QVERIFY2(waitFor([&] { return run(args); }, 60), "syncthing cli did not answer");
}

void TestSyncthing::conflictCopyMergesBothSides() {
    const QString name = QStringLiteral("Rossi");
    const QString diaryA = a_.folder + name + ".dia", diaryB = b_.folder + name + ".dia";
    QCOMPARE(DiaryFile::save(diaryA, -1, card("inizio", "01/03/2024")).outcome,
             DiaryFile::Outcome::Saved);
    start(a_);
    start(b_);
    QVERIFY2(waitFor([&] { return namesIn(diaryB) == QStringList{"inizio"}; }, 90),
             "the diary did not reach the other instance");

    pause(a_, b_, true);
    pause(b_, a_, true);
    // Each side saves a card of the same day, as the program saves one.
    QCOMPARE(DiaryFile::save(diaryA, -1, card("casa", "02/03/2024")).outcome,
             DiaryFile::Outcome::Saved);
    QCOMPARE(DiaryFile::save(diaryB, -1, card("studio", "02/03/2024")).outcome,
             DiaryFile::Outcome::Saved);
    // Each instance sees its own change before the connection comes back.
    QThread::sleep(3);
    pause(a_, b_, false);
    pause(b_, a_, false);

    QList<ConflictCopies::Copy> copies;
    QVERIFY2(waitFor(
                 [&] {
                     copies = ConflictCopies::ofDiary(a_.folder, name);
                     return !copies.isEmpty() && namesIn(diaryA) == namesIn(diaryB);
                 },
                 90),
             "no conflict copy came");
    cleanup(); // both instances stopped: nothing changes the files from here on
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies[0].tool, "Syncthing");
    const QString copy = copies[0].diaryFile();
    QVERIFY(copy.startsWith(name + ".sync-conflict-"));

    Merge::Session s;
    QString problem;
    QVERIFY2(s.compare(a_.folder, name, {a_.folder + copy, {}, a_.folder + name + copies[0].marker},
                       &problem),
             qPrintable(problem));
    QCOMPARE(s.cards().identical, 1);
    QCOMPARE(s.cards().conflicts.size(), std::size_t(1));
    s.cards().conflicts[0].choice = CardMatch::Choice::KeepBoth;
    QCOMPARE(s.apply(QDateTime::currentDateTime()).result, Merge::Session::Result::Written);
    QCOMPARE(namesIn(diaryA), (QStringList{"casa", "inizio", "studio"}));
    QCOMPARE(Backups::putAside(a_.folder, name, copy), QString());
    QVERIFY(ConflictCopies::ofDiary(a_.folder, name).isEmpty());
}

QTEST_GUILESS_MAIN(TestSyncthing)
#include "tst_syncthing.moc"
