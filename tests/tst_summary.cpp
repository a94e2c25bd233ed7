#include "lists/PdfFileName.h"
#include "lists/SummaryEntry.h"
#include "lists/SummaryList.h"
#include "storage/Win1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Scheda;

namespace {
TScheda card(const QString &name, const QString &peso, const QString &data,
             const QString &obiettivo, const QString &diff, const QString &tot,
             const QString &note) {
    TScheda c;
    c[Paziente] = name;
    c[Peso] = peso;
    c[Data] = data;
    c[Obiettivo] = obiettivo;
    c[Differenza] = diff;
    c[TotKcal] = tot;
    c[Note] = note;
    return c;
}
} // namespace

Q_DECLARE_METATYPE(TScheda)

// The summary entry's column layout and the search over the entries.
class TestSummary : public QObject {
    Q_OBJECT
private slots:
    void entry_data();
    void entry();
    void storedBlanksAreTrimmed();
    void listedOnlyWithName_data();
    void listedOnlyWithName();
    void find_data();
    void find();
    void loadKeepsFileOrderAndStopsAtTrailingBytes();
    void largeDiaryGivesEveryEntryInFileOrder();
    void pdfFileName_data();
    void pdfFileName();
};

void TestSummary::entry_data() {
    QTest::addColumn<TScheda>("card");
    QTest::addColumn<QString>("expected");

    QTest::newRow("example of 113 characters")
        << card("Mario", "72,5", "14/07/2014", "68", "4,5", "1850", "ok")
        << "Peso: kg 72,5   Data: 14/07/2014  Meta: kg 68     Differenza: kg 4,5        "
           " Tot. kcal: 1850             Note: "
           "ok";
    QTest::newRow("empty values keep their columns")
        << card("Mario", "", "", "", "", "", "")
        << "Peso: kg        Data:             Meta: kg        Differenza: kg            "
           " Tot. kcal:                  Note: ";
    QTest::newRow("full-width values fill their columns")
        << card("Mario", "123,4", "01/01/2000", "99,99", "-1234,5678", "123456789012345", "x")
        << "Peso: kg 123,4  Data: 01/01/2000  Meta: kg 99,99  Differenza: kg -1234,5678 "
           " Tot. kcal: 123456789012345  Note: "
           "x";
    const QString longNote = QString(240, 'n') + "fine [DATE]";
    QTest::newRow("notes at full length, literally")
        << card("Mario", "70", "02/02/2020", "65", "5", "2000", longNote.left(250))
        << QString("Peso: kg 70     Data: 02/02/2020  Meta: kg 65     Differenza: kg 5          "
                   " Tot. kcal: 2000             Note: ") +
               longNote.left(250);
    QTest::newRow("accented notes")
        << card("Mario", "70", "02/02/2020", "65", "5", "2000", QString::fromUtf8("caffè € è"))
        << QString::fromUtf8(
               "Peso: kg 70     Data: 02/02/2020  Meta: kg 65     Differenza: kg 5          "
               " Tot. kcal: 2000             Note: "
               "caffè € è");
}

void TestSummary::entry() {
    QFETCH(TScheda, card);
    QFETCH(QString, expected);
    const QString e = Summary::entry(card);
    QCOMPARE(e, expected);
    if (QByteArray(QTest::currentDataTag()).startsWith("example"))
        QCOMPARE(e.size(), 113);
}

// Stored text with blanks and control characters (written by another program)
// is trimmed before it takes its column.
void TestSummary::storedBlanksAreTrimmed() {
    QByteArray raw = card("Mario", "", "14/07/2014", "68", "", "", "").toBytes();
    const auto put = [&](int field, const QByteArray &text) {
        raw[fields()[field].offset] = static_cast<char>(text.size());
        raw.replace(fields()[field].offset + 1, text.size(), text);
    };
    put(Peso, " 72\t ");
    put(Note, "\x01 ok \r\n");
    QCOMPARE(
        Summary::entry(raw.constData()),
        QByteArray("Peso: kg 72     Data: 14/07/2014  Meta: kg 68     Differenza: kg            "
                   " Tot. kcal:                  Note: "
                   "ok"));
}

void TestSummary::listedOnlyWithName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    QTest::newRow("name") << "Rossi" << true;
    QTest::newRow("one letter") << "R" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks and tabs") << " \t  " << false;
}

void TestSummary::listedOnlyWithName() {
    QFETCH(QString, name);
    QFETCH(bool, listed);
    QByteArray raw = card("", "70", "", "", "", "", "").toBytes();
    const QByteArray n = name.toLatin1();
    raw[0] = static_cast<char>(n.size()); // stored as is, blanks included
    raw.replace(1, n.size(), n);
    QCOMPARE(Summary::isListed(raw.constData()), listed);
}

void TestSummary::find_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("testStart");
    QTest::addColumn<int>("found");
    // Entries: 0 "Peso: kg 72,5 Note: Pasta", 1 "Peso: kg 80 Note: CAFFÈ",
    // 2 "Peso: kg 72 Note: caffè latte", 3 "Peso: kg 65 Note: pasta e fagioli",
    // 4 "Peso: kg 70 Note: perché?"
    QTest::newRow("label, small letters") << "peso" << 0 << true << 0;
    QTest::newRow("label, capitals") << "PESO" << 0 << true << 0;
    QTest::newRow("label, mixed") << "pEsO" << 0 << true << 0;
    QTest::newRow("spans two columns") << "kg 7" << 0 << true << 0;
    QTest::newRow("next after start") << "kg 7" << 0 << false << 2;
    QTest::newRow("next from the middle") << "kg 7" << 2 << false << 4;
    QTest::newRow("wraps to the first") << "kg 7" << 4 << false << 0;
    QTest::newRow("start tested when asked") << "kg 7" << 2 << true << 2;
    QTest::newRow("only match stays") << "fagioli" << 3 << false << 3;
    QTest::newRow("accented small letter") << QString::fromUtf8("caffè") << 0 << true << 2;
    QTest::newRow("accented capital stays capital") << QString::fromUtf8("CAFFÈ") << 0 << true << 1;
    QTest::newRow("trailing space needs a space") << "pasta " << 0 << true << 3;
    QTest::newRow("search starts at the given entry") << "pasta" << 1 << true << 3;
    QTest::newRow("literal question mark") << "?" << 0 << true << 4;
    QTest::newRow("character outside the code page") << QString::fromUtf8("漢") << 0 << true << -1;
    QTest::newRow("no match") << "zucchine" << 0 << true << -1;
    // The entries share one buffer: a match must not run on into the next entry.
    QTest::newRow("end of one entry and start of the next") << "lattepeso" << 0 << true << -1;
    QTest::newRow("empty key never matches") << "" << 0 << true << -1;
}

void TestSummary::find() {
    QFETCH(QString, key);
    QFETCH(int, start);
    QFETCH(bool, testStart);
    QFETCH(int, found);
    SummaryList list;
    for (const char *e : {"Peso: kg 72,5 Note: Pasta", "Peso: kg 80 Note: CAFF\xC8",
                          "Peso: kg 72 Note: caff\xE8 latte", "Peso: kg 65 Note: pasta e fagioli",
                          "Peso: kg 70 Note: perch\xE9?"})
        list.append(QByteArrayView(e));
    QCOMPARE(list.find(key, start, testStart), found);
}

void TestSummary::loadKeepsFileOrderAndStopsAtTrailingBytes() {
    QTemporaryDir dir;
    const QString path = dir.filePath("d.dia");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(card("B", "80", "", "", "", "", "secondo").toBytes());
    f.write(card("", "99", "", "", "", "", "senza nome").toBytes());
    f.write(card("A", "70", "", "", "", "", "terzo").toBytes());
    f.write(QByteArray(100, 'x')); // an incomplete record is not a card
    f.close();

    SummaryList list;
    QVERIFY(list.load(path));
    QCOMPARE(list.size(), 2);
    QVERIFY(list.text(0).endsWith("Note: secondo"));
    QVERIFY(list.text(1).endsWith("Note: terzo"));

    SummaryList created;
    QVERIFY(created.load(dir.filePath("nuovo.dia")));
    QVERIFY(created.isEmpty());
    QVERIFY(QFile::exists(dir.filePath("nuovo.dia")));
}

// A diary large enough to be read in parts: the entries come out as one
// reading in order would give them, unnamed cards left out.
void TestSummary::largeDiaryGivesEveryEntryInFileOrder() {
    QTemporaryDir dir;
    const QString path = dir.filePath("grande.dia");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QList<QByteArray> expected;
    for (int k = 0; k < 9001; ++k) {
        const QString name = k % 7 == 3 ? QString() : QString("Paziente %1").arg(k);
        const QByteArray record =
            card(name, QString::number(50 + k % 50), "01/02/2003", "", "", "",
                 QString("nota %1 ").arg(k) + QString::fromUtf8("caffè ").repeated(k % 40))
                .toBytes();
        f.write(record);
        if (!name.isEmpty())
            expected.append(Summary::entry(record.constData()));
    }
    f.close();

    SummaryList list;
    QVERIFY(list.load(path));
    QCOMPARE(list.size(), expected.size());
    const QStringList texts = list.texts();
    QCOMPARE(texts.size(), expected.size());
    for (int i = 0; i < list.size(); ++i) {
        QCOMPARE(list.bytes(i), QByteArrayView(expected[i]));
        QCOMPARE(texts[i], Win1252::decode(expected[i]));
    }
}

void TestSummary::pdfFileName_data() {
    QTest::addColumn<QString>("diary");
    QTest::addColumn<QStringList>("present"); // files there before, "@" a dangling link
    QTest::addColumn<QString>("expected");
    const QString day = QStringLiteral("2025-03-05");
    QTest::newRow("free") << "Dieta 1.5 - Rossi" << QStringList{}
                          << "Dieta 1.5 - Rossi - diario " + day + ".pdf";
    QTest::newRow("taken, then the next number")
        << "Rossi"
        << QStringList{"Rossi - diario " + day + ".pdf", "Rossi - diario " + day + " (2).pdf"}
        << "Rossi - diario " + day + " (3).pdf";
    QTest::newRow("a dangling link takes the name")
        << "Rossi" << QStringList{"@Rossi - diario " + day + ".pdf"}
        << "Rossi - diario " + day + " (2).pdf";
    QTest::newRow("separators and a leading dot stay in the folder")
        << " ../a\\b " << QStringList{} << "_.._a_b - diario " + day + ".pdf";
    QTest::newRow("no name") << "" << QStringList{} << "_ - diario " + day + ".pdf";
}

void TestSummary::pdfFileName() {
    QFETCH(QString, diary);
    QFETCH(QStringList, present);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    for (const QString &f : present) {
        if (f.startsWith('@')) {
            QVERIFY(QFile::link(folder + "nowhere", folder + f.mid(1)));
            continue;
        }
        QFile file(folder + f);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(PdfFileName::fresh(folder, diary, "diario", QDate(2025, 3, 5)), folder + expected);
    // Nothing is made or touched by choosing.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
             present.size());
}

QTEST_GUILESS_MAIN(TestSummary)
#include "tst_summary.moc"
