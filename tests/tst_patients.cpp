#include "Fixtures.h"

#include "export/Spreadsheet.h"
#include "patients/FiguresCache.h"
#include "patients/FolderScan.h"
#include "patients/OverviewSettings.h"
#include "patients/OverviewTable.h"
#include "storage/DiaryFile.h"
#include "storage/Formats.h"
#include "storage/SafeIo.h"
#include "storage/Scheda.h"
#include "trend/Trend.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Scheda;
using Patients::Figures;

namespace {
const QDate kToday(2025, 6, 30);

TScheda card(const QString &date, const QString &peso, const QString &obiettivo = "80",
             const QString &kcal = {}, const QString &paziente = "Rossi Mario") {
    TScheda c;
    c[Paziente] = paziente;
    c[Data] = date;
    c[Peso] = peso;
    c[Obiettivo] = obiettivo;
    c[TotKcal] = kcal;
    return c;
}

QString kgText(double v) { return QString::number(v, 'f', 1).replace('.', ','); }

void write(const QString &path, const QList<TScheda> &cards) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const TScheda &c : cards)
        QCOMPARE(f.write(c.toBytes()), qint64(Scheda::kSize));
}

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

void writeSubject(const QString &path, const QString &sesso, const QString &statura) {
    writeBytes(path, QStringLiteral("[Dati Personali]\r\nNome=x\r\nSesso=%1\r\nStatura=%2\r\n")
                         .arg(sesso, statura)
                         .toLatin1());
}

// The file's time set back, so the cache does not take it for one changing now.
void age(const QString &path, qint64 secondsAgo = 3600) {
    const timespec t{time_t(QDateTime::currentSecsSinceEpoch() - secondsAgo), 0};
    const timespec times[2] = {t, t};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times,
                        AT_SYMLINK_NOFOLLOW) == 0);
}

// 59 daily cards from 01/05/2025 to 28/06/2025, 90,0 kg falling by 0,1 kg a
// day to 84,2, target 80, kcal 1800, 1830, 1860 in turn; a card for 10/05
// typed in last of all, by another name.
QList<TScheda> rossi() {
    QList<TScheda> cards;
    for (int i = 0; i < 59; ++i)
        cards << card(Formats::date(QDate(2025, 5, 1).addDays(i)), kgText(90 - 0.1 * i), "80",
                      QString::number(1800 + (i % 3) * 30),
                      i == 58 ? "Mario Rossi" : "Rossi Mario");
    cards << card("10/05/2025", "89,1", "80", "1800", "Vecchio nome");
    return cards;
}

// Each named cell as the user reads it; the others are not looked at.
using Cells = QMap<int, QString>;

Figures readOne(const QString &folder, const QString &name, const QDate &today = kToday) {
    return Patients::read(folder + '/', name, today);
}

QString cell(const Figures &f, int column) { return Overview::text(f, column, {kToday, 14}); }
} // namespace

// The overview's figures from fixture diaries, the folder scan, the summary
// cache, the settings and the export.
class TestPatients : public QObject {
    Q_OBJECT
private slots:
    void init();
    void figures_data();
    void figures();
    void sameNumbersAsTheTrend();
    void unreadableDiariesAreListedWithTheReason();
    void readsUnderTheDiaryRules();
    void cancelledReadingKeepsEveryRow();
    void cacheInvalidation_data();
    void cacheInvalidation();
    void cacheLinkIsReplacedNotFollowed();
    void filterAndOrderKeys();
    void exportBytes();
    void settings_data();
    void settings();

private:
    QTemporaryDir dir_;
    QString folder() const { return dir_.path(); }
    QString file(const QString &name) const { return dir_.filePath(name); }
};

void TestPatients::init() {
    SafeIo::setLockTimeout(5000);
    QDir(folder()).removeRecursively();
    QDir().mkpath(folder());
}

void TestPatients::figures_data() {
    QTest::addColumn<QList<TScheda>>("cards");
    QTest::addColumn<QString>("subject"); // "sex|height", "link", or empty for no file
    QTest::addColumn<Cells>("expected");

    QTest::newRow("falling towards the target")
        << rossi() << "M|175"
        << Cells{{Overview::Paziente, "Mario Rossi"},
                 {Overview::UltimaScheda, "28/06/2025"},
                 {Overview::Giorni, "2"},
                 {Overview::Peso, "84,2"},
                 {Overview::Obiettivo, "80,0"},
                 {Overview::Distanza, "+4,2"},
                 {Overview::DallInizio, "-5,8"},
                 {Overview::Ultimi30, "-2,9"},
                 {Overview::Ritmo, "-0,70"},
                 {Overview::Imc, "27,49"},
                 {Overview::Categoria, "Lieve sovrappeso"},
                 {Overview::Registrati7, "5"},
                 {Overview::Registrati30, "28"},
                 {Overview::Kcal7, "1830"},
                 // 4,2 kg at 0,7 kg a week: six weeks after the last weighing.
                 {Overview::Previsto, "09/08/2025"},
                 {Overview::Note, ""}};
    // The moving average of a weighing alone after two weeks is that weighing.
    QTest::newRow("moving away from the target")
        << QList<TScheda>{card("01/06/2025", "70", "65"), card("15/06/2025", "71", "65"),
                          card("29/06/2025", "72", "65")}
        << "F|160"
        << Cells{{Overview::Distanza, "+7,0"},
                 {Overview::Ritmo, "+0,50"},
                 {Overview::Previsto, ""},
                 {Overview::Imc, "28,13"},
                 {Overview::Categoria, "Sovrappeso"},
                 {Overview::Registrati7, "1"},
                 {Overview::Registrati30, "3"},
                 {Overview::Kcal7, ""}};
    QTest::newRow("pace below 0,05 kg a week")
        << QList<TScheda>{card("01/06/2025", "80", "70"), card("29/06/2025", "79,9", "70")}
        << "M|180" << Cells{{Overview::Distanza, "+9,9"}, {Overview::Previsto, ""}};
    QTest::newRow("target reached")
        << QList<TScheda>{card("01/06/2025", "82", "80"), card("29/06/2025", "80", "80")} << "M|180"
        << Cells{{Overview::Distanza, "0,0"}, {Overview::Previsto, ""}};
    QTest::newRow("dates that are no real day, no subject file")
        << QList<TScheda>{card("15/06/2025", "60"), card("31/02/2025", "61"), card("", "62")} << ""
        << Cells{{Overview::UltimaScheda, "15/06/2025"},
                 {Overview::Peso, "60,0"},
                 {Overview::Giorni, "15 (!)"},
                 {Overview::Imc, ""},
                 {Overview::Note, "2 schede senza una data valida. Dati personali mancanti."}};
    QTest::newRow("subject file refused: a link")
        << QList<TScheda>{card("29/06/2025", "63")} << "link"
        << Cells{{Overview::Peso, "63,0"},
                 {Overview::Imc, ""},
                 {Overview::Note, "Dati personali rifiutati (collegamento, file speciale o "
                                  "troppo grande)."}};
    QTest::newRow("diary of 0 bytes") << QList<TScheda>{} << "F|160"
                                      << Cells{{Overview::Paziente, ""},
                                               {Overview::Giorni, "(!)"},
                                               {Overview::Peso, ""},
                                               {Overview::Registrati30, "0"},
                                               {Overview::Note, "Diario senza schede."}};
    // 19,44: a woman's weight is normal from 19,1, a man's from 20,7.
    QTest::newRow("sex not given, the two tables disagree")
        << QList<TScheda>{card("29/06/2025", "63")} << "|180"
        << Cells{{Overview::Imc, "19,44"},
                 {Overview::Categoria, ""},
                 {Overview::Note, "Sesso non indicato: categoria incerta."}};
    QTest::newRow("sex not given, the two tables agree")
        << QList<TScheda>{card("29/06/2025", "60")} << "X|170"
        << Cells{{Overview::Imc, "20,76"}, {Overview::Categoria, "Normopeso"}};
    QTest::newRow("not seen for two months")
        << QList<TScheda>{card("01/05/2025", "70")} << "M|170"
        << Cells{{Overview::Giorni, "60 (!)"}, {Overview::Registrati30, "0"}};
}

void TestPatients::figures() {
    QFETCH(QList<TScheda>, cards);
    QFETCH(QString, subject);
    QFETCH(Cells, expected);
    write(file("Mario Rossi.dia"), cards);
    if (subject == "link") {
        writeSubject(file("altrove.txt"), "M", "180");
        QVERIFY(QFile::link(file("altrove.txt"), file("Mario Rossi.ini")));
    } else if (!subject.isEmpty()) {
        writeSubject(file("Mario Rossi.ini"), subject.section('|', 0, 0),
                     subject.section('|', 1, 1));
    }
    const Figures f = readOne(folder(), "Mario Rossi.dia");
    QCOMPARE(f.state, Figures::State::Read);
    QCOMPARE(f.cards, qint64(cards.size()));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(QString(QString::fromUtf8(Overview::columns()[std::size_t(it.key())].key) + '=' +
                         cell(f, it.key())),
                 QString(QString::fromUtf8(Overview::columns()[std::size_t(it.key())].key) + '=' +
                         it.value()));
}

// The overview's weight, change and pace are the trend window's own for the
// same diary, noise and all.
void TestPatients::sameNumbersAsTheTrend() {
    QList<TScheda> cards;
    for (int i = 0; i < 80; ++i)
        if (i % 5 != 2)
            cards << card(Formats::date(QDate(2025, 4, 10).addDays(i)),
                          kgText(88 - 0.05 * i + ((i * 37) % 11 - 5) * 0.15));
    write(file("a.dia"), cards);
    const Trend::Series s = Trend::load(file("a.dia"));
    const Trend::Summary month = Trend::summarize(s, Trend::Period::Days30, kToday);
    const Trend::Summary all = Trend::summarize(s, Trend::Period::All, kToday);
    const Figures f = readOne(folder(), "a.dia");
    QCOMPARE(f.pace, month.averagePerWeek);
    QCOMPARE(f.change30, month.change);
    QCOMPARE(f.changeAll, all.change);
    QCOMPARE(f.weight, all.last);
    QVERIFY(f.pace != month.perWeek); // the moving average's pace, not the two ends'
}

void TestPatients::unreadableDiariesAreListedWithTheReason() {
    write(file("buono.dia"), {card("29/06/2025", "70")});
    writeBytes(file("corto.dia"), QByteArray(2 * Scheda::kSize + 100, 'x'));
    QVERIFY(QFile::link(file("buono.dia"), file("collegato.dia")));
    QVERIFY(::mkfifo(QFile::encodeName(file("fifo.dia")).constData(), 0600) == 0);
    write(file("occupato.dia"), {card("29/06/2025", "70")});
    // Another workstation is writing it: its lock outlasts the wait.
    DiaryFile writer;
    QVERIFY(writer.open(file("occupato.dia"), DiaryFile::Mode::Write));
    SafeIo::setLockTimeout(50);

    Patients::FolderScan scan(folder() + '/', kToday);
    scan.plan({});
    QVERIFY(scan.read());
    QStringList seen;
    for (const Figures &f : scan.rows())
        seen << f.name + ": " + cell(f, Overview::Note);
    QCOMPARE(seen, (QStringList{
                       "buono.dia: Dati personali mancanti.",
                       "collegato.dia: È un collegamento simbolico: per sicurezza il programma "
                       "non lo apre.",
                       "corto.dia: Dimensione del file non valida: 4432 byte non sono un numero "
                       "intero di schede da 2166 byte.",
                       "fifo.dia: Non è un file ordinario (cartella, coda FIFO o dispositivo): il "
                       "programma non lo apre.",
                       "occupato.dia: In uso da un'altra postazione: riprovare fra qualche "
                       "istante (F5).",
                   }));
    for (int c = Overview::Paziente; c < Overview::Note; ++c)
        QCOMPARE(cell(scan.rows()[1], c), QString());
    // Nothing read from a refused one is kept: it is read again next time.
    QVERIFY(!FiguresCache::format(scan.rows()).contains("corto.dia"));
}

void TestPatients::readsUnderTheDiaryRules() {
    // A save torn by a crash: the journal's card is the one that counts.
    write(file("a.dia"), {card("28/06/2025", "70"), card("29/06/2025", "75")});
    QFile journal(DiaryFile::journalPath(file("a.dia")));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    QByteArray body =
        "NUTREVO-JOURNAL 1\r\ncard=1\r\nold=" + card("29/06/2025", "72").toBytes().toHex() + "\r\n";
    body += "sha256=" + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "\r\n";
    journal.write(body);
    journal.close();
    QCOMPARE(cell(readOne(folder(), "a.dia"), Overview::Peso), QString("72,0"));
    QVERIFY(!QFile::exists(DiaryFile::journalPath(file("a.dia"))));

    // A diary deleted since the folder was listed is not made again.
    const Figures gone = readOne(folder(), "via.dia");
    QCOMPARE(gone.state, Figures::State::Failed);
    QCOMPARE(gone.problem, QString("Il diario non si trova più nella cartella."));
    QVERIFY(!QFile::exists(file("via.dia")));
}

void TestPatients::cancelledReadingKeepsEveryRow() {
    for (int i = 0; i < 6; ++i)
        write(file(QStringLiteral("d%1.dia").arg(i)), {card("29/06/2025", "70")});
    Patients::FolderScan scan(folder() + '/', kToday);
    scan.plan({});
    QList<int> arrived;
    QList<int> told;
    QVERIFY(!scan.read([&](int row) { arrived << row; },
                       [&](int done, int) {
                           told << done;
                           return false;
                       }));
    QCOMPARE(told, QList<int>{0}); // asked once before any diary is read
    std::sort(arrived.begin(), arrived.end());
    QCOMPARE(arrived, (QList<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(int(scan.rows().size()), 6);
    for (const Figures &f : scan.rows())
        QCOMPARE(cell(f, Overview::Note),
                 QString("Lettura annullata: premere F5 per leggere di nuovo."));
}

void TestPatients::cacheInvalidation_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("readAgain");
    QTest::newRow("nothing") << "" << QStringList{};
    QTest::newRow("size") << "size" << QStringList{"a.dia"};
    QTest::newRow("time") << "time" << QStringList{"a.dia"};
    QTest::newRow("inode") << "inode" << QStringList{"a.dia"};
    QTest::newRow("subject file") << "subject" << QStringList{"a.dia"};
    QTest::newRow("subject file added") << "subject added" << QStringList{"b.dia"};
    QTest::newRow("changing now") << "racy" << QStringList{"a.dia"};
    QTest::newRow("next day") << "next day" << QStringList{};
    QTest::newRow("next day, a card dated after the day read")
        << "future card" << QStringList{"a.dia"};
    QTest::newRow("damaged cache") << "damaged" << QStringList{"a.dia", "b.dia"};
    QTest::newRow("cache of another version") << "version" << QStringList{"a.dia", "b.dia"};
    QTest::newRow("cache cut short") << "cut" << QStringList{"a.dia", "b.dia"};
}

void TestPatients::cacheInvalidation() {
    QFETCH(QString, change);
    QFETCH(QStringList, readAgain);
    const QString a = file("a.dia"), b = file("b.dia"), cache = file(FiguresCache::kFileName);
    write(a, {card("28/06/2025", "70"), card("29/06/2025", "71")});
    write(b, {card("29/06/2025", "60")});
    writeSubject(file("a.ini"), "F", "165");
    for (const QString &p : {a, b, file("a.ini")})
        age(p);
    QDate today = kToday;
    {
        Patients::FolderScan first(folder() + '/', today);
        first.plan({});
        QCOMPARE(first.pending(), 2);
        QVERIFY(first.read());
        QVERIFY(FiguresCache::save(cache, FiguresCache::format(first.rows())));
    }

    QByteArray text = Fixtures::readAll(cache);
    if (change == "size") {
        write(a, {card("28/06/2025", "70"), card("29/06/2025", "71"), card("30/06/2025", "72")});
        age(a);
    } else if (change == "time") {
        age(a, 7200);
    } else if (change == "inode") {
        // The same bytes and time under a new inode: another program wrote it whole.
        QVERIFY(QFile::copy(a, a + ".new"));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(a).constData(), &st) == 0);
        const timespec times[2] = {st.st_mtim, st.st_mtim};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(a + ".new").constData(), times, 0) == 0);
        QVERIFY(::rename(QFile::encodeName(a + ".new").constData(),
                         QFile::encodeName(a).constData()) == 0);
    } else if (change == "subject") {
        writeSubject(file("a.ini"), "F", "170");
        age(file("a.ini"), 100);
    } else if (change == "subject added") {
        writeSubject(file("b.ini"), "M", "180");
        age(file("b.ini"));
    } else if (change == "racy") {
        // Written and stamped within one tick: the cache leaves it out.
        write(a, {card("28/06/2025", "70"), card("29/06/2025", "79")});
        Patients::FolderScan again(folder() + '/', today);
        again.plan(FiguresCache::load(cache));
        QVERIFY(again.read());
        QVERIFY(again.rows()[0].racy);
        text = FiguresCache::format(again.rows());
        QVERIFY(FiguresCache::save(cache, text));
    } else if (change == "next day") {
        today = today.addDays(1);
    } else if (change == "future card") {
        write(a, {card("28/06/2025", "70"), card("05/07/2025", "71")});
        age(a, 5000);
        Patients::FolderScan again(folder() + '/', today);
        again.plan(FiguresCache::load(cache));
        QVERIFY(again.read());
        QVERIFY(FiguresCache::save(cache, FiguresCache::format(again.rows())));
        today = today.addDays(1);
    } else if (change == "damaged") {
        text[text.indexOf("\t70") + 2] = '9';
        writeBytes(cache, text);
    } else if (change == "version") {
        text.replace("NUTREVO-PAZIENTI-CACHE 1", "NUTREVO-PAZIENTI-CACHE 2");
        const qsizetype fin = text.lastIndexOf("FINE ");
        const QByteArray body = text.left(fin);
        text = body + "FINE 2 " +
               QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "\n";
        writeBytes(cache, text);
    } else if (change == "cut") {
        writeBytes(cache, text.left(text.indexOf("\nD\t", 30)) + "\n");
    }

    Patients::FolderScan scan(folder() + '/', today);
    scan.plan(FiguresCache::load(cache));
    QStringList pending;
    for (const Figures &f : scan.rows())
        if (f.state == Figures::State::Pending)
            pending << f.name;
    QCOMPARE(pending, readAgain);
    QCOMPARE(scan.reused(), 2 - int(readAgain.size()));
    // What the cache gave is what reading gives.
    const std::vector<Figures> fromCache = scan.rows();
    QVERIFY(scan.read());
    for (std::size_t i = 0; i < fromCache.size(); ++i)
        for (int c = 0; c < Overview::kColumnCount; ++c)
            if (fromCache[i].state == Figures::State::Read)
                QCOMPARE(Overview::text(fromCache[i], c, {today, 14}),
                         Overview::text(scan.rows()[i], c, {today, 14}));
}

void TestPatients::cacheLinkIsReplacedNotFollowed() {
    write(file("a.dia"), {card("29/06/2025", "70")});
    age(file("a.dia"));
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("altro.txt");
    const QString cache = file(FiguresCache::kFileName);
    Patients::FolderScan scan(folder() + '/', kToday);
    scan.plan({});
    QVERIFY(scan.read());
    const QByteArray text = FiguresCache::format(scan.rows());
    writeBytes(target, text);
    QVERIFY(QFile::link(target, cache));

    QVERIFY(FiguresCache::load(cache).empty()); // a link is never read
    QVERIFY(FiguresCache::save(cache, text));
    QVERIFY(!QFileInfo(cache).isSymLink());
    QCOMPARE(FiguresCache::load(cache).size(), std::size_t(1));
    QCOMPARE(Fixtures::readAll(target), text); // what the link pointed to is untouched
}

void TestPatients::filterAndOrderKeys() {
    Figures f;
    f.name = QString::fromUtf8("Dieta mediterranea - Niccolò D'Angelo.dia");
    f.paziente = QString::fromUtf8("D'Angelo Niccolò");
    f.state = Figures::State::Read;
    for (const char *typed : {"niccolo", "NICCOLÒ dieta", "d'angelo", "  medit  "})
        QVERIFY2(Overview::matches(f, QString::fromUtf8(typed)), typed);
    for (const char *typed : {"rossi", "niccolo rossi", "dieta\"", "x"})
        QVERIFY2(!Overview::matches(f, QString::fromUtf8(typed)), typed);
    QVERIFY(Overview::matches(f, ""));
    // Empty cells have no key, so they sort apart from every figure.
    QVERIFY(!Overview::sortKey(f, Overview::Peso, {kToday, 14}).isValid());
    f.weight = 70;
    QCOMPARE(Overview::sortKey(f, Overview::Peso, {kToday, 14}).toDouble(), 70.0);
    QCOMPARE(Overview::sortKey(f, Overview::Diario, {kToday, 14}).toString(),
             QString("dieta mediterranea - niccolo d'angelo.dia"));
}

void TestPatients::exportBytes() {
    Figures f;
    f.name = QString::fromUtf8("Però <Rossi> & co.dia");
    f.state = Figures::State::Read;
    f.paziente = QStringLiteral("Rossi Mario");
    f.cards = 2;
    f.lastCard = f.recentEnd = f.lastWeighing = QDate(2025, 6, 29);
    f.recent = 3;
    f.weight = 82.5;
    f.target = 80;
    f.changeAll = -1.5;
    f.change30 = -1.5;
    f.pace = -0.35;
    f.height = 178;
    f.sex = 'M';
    f.kcal7 = 1812.6;
    Figures broken;
    broken.name = QStringLiteral("rotto.dia");
    broken.state = Figures::State::Failed;
    broken.problem = QStringLiteral("Impossibile leggere il file.");
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(Spreadsheet::write(out, Overview::sheet({&f, &broken}, {kToday, 14})));

    const QByteArray bytes = out.data();
    const QByteArray cellOpen = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";
    QByteArray head = "<td style=\"text-align: left; font-weight: bold;\" width=";
    QByteArray expectedHeader;
    for (const Overview::ColumnInfo &c : Overview::columns())
        expectedHeader += head + QByteArray::number(c.exportWidth) + '>' +
                          QString::fromUtf8(c.header).toLatin1() + "</td>";
    const QList<QByteArray> row = {"Per\xF2 &lt;Rossi&gt; &amp; co.dia",
                                   "Rossi Mario",
                                   "29/06/2025",
                                   "1",
                                   "82,5",
                                   "80,0",
                                   "+2,5",
                                   "-1,5",
                                   "-1,5",
                                   "-0,35",
                                   "26,04",
                                   "Normopeso",
                                   "2",
                                   "2",
                                   "1813",
                                   "18/08/2025",
                                   ""};
    QByteArray expectedRow = "<tr>";
    for (const QByteArray &c : row)
        expectedRow += cellOpen + c + "</td>";
    expectedRow += "</tr><tr>" + cellOpen + "rotto.dia</td>";
    for (int c = 1; c < Overview::Note; ++c)
        expectedRow += cellOpen + "</td>";
    expectedRow += cellOpen + "Impossibile leggere il file.</td></tr>";
    QVERIFY(bytes.startsWith("<html xmlns:o="));
    QVERIFY(bytes.contains("<x:Name>Pazienti</x:Name>"));
    QVERIFY2(bytes.contains("<table x:str><tr>" + expectedHeader + "</tr>" + expectedRow +
                            "</table></body></html>"),
             bytes.constData());
    QVERIFY(bytes.endsWith("</table></body></html>"));
}

void TestPatients::settings_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("sortKey");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("only");
    QTest::newRow("all set, CR LF") << QByteArray("NUTREVO-PAZIENTI-IMPOSTAZIONI 1\r\n"
                                                  "ordine=giorni\r\nverso=decrescente\r\n"
                                                  "filtro=ros\\\\si\\n\r\ngiorni=30\r\n"
                                                  "solo_non_visti=1\r\n")
                                    << "giorni" << true << "ros\\si\n"
                                    << 30 << true;
    QTest::newRow("values out of range keep the defaults")
        << QByteArray("NUTREVO-PAZIENTI-IMPOSTAZIONI 1\nordine=altezza\nverso=su\ngiorni=10\n"
                      "solo_non_visti=forse\nchiave=ignota\nsenza uguale\n")
        << "diario" << false << "" << 14 << false;
    QTest::newRow("another version") << QByteArray("NUTREVO-PAZIENTI-IMPOSTAZIONI 2\n"
                                                   "ordine=giorni\n")
                                     << "diario" << false << "" << 14 << false;
    QTest::newRow("empty") << QByteArray() << "diario" << false << "" << 14 << false;
}

void TestPatients::settings() {
    QFETCH(QByteArray, text);
    QFETCH(QString, sortKey);
    QFETCH(bool, descending);
    QFETCH(QString, filter);
    QFETCH(int, days);
    QFETCH(bool, only);
    const OverviewSettings s = OverviewSettings::parse(text);
    QCOMPARE(s.sortKey, sortKey);
    QCOMPARE(s.descending, descending);
    QCOMPARE(s.filter, filter);
    QCOMPARE(s.notSeenDays, days);
    QCOMPARE(s.onlyNotSeen, only);
    // What is written is read back the same, through the file.
    const QString path = file(OverviewSettings::kFileName);
    QVERIFY(s.save(path));
    QVERIFY(Fixtures::readAll(path).startsWith("NUTREVO-PAZIENTI-IMPOSTAZIONI 1\n"));
    QCOMPARE(OverviewSettings::load(path), s);
}

QTEST_GUILESS_MAIN(TestPatients)
#include "tst_patients.moc"
