/*
 * Checks SheetImport::parse, which reads CSV text or the program's own spreadsheet export into a
 * Sheet. A Sheet holds card records packed end to end in cards, the column mapping, a short
 * preview and a list of refused rows with their row number and reason. A row that fails a check is
 * refused on its own while the others are taken. A text with no table, no date column, or two
 * columns for one field makes parse return false with a message naming the file. Parsed values are
 * read back through the same field reader the diary cards use.
 */
#include "Fixtures.h"

#include "export/ExportGrid.h"
#include "export/Spreadsheet.h"
#include "merge/SheetImport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Card number card starts card times kSize bytes into cards: card 2 starts at 2 × 2166 = 4332.
QString field(const SheetImport::Sheet &s, qint64 card, int f) {
    return Scheda::readField(s.cards.constData() + card * Scheda::kSize, f);
}
} // namespace

// Cards read back from a CSV file or from the program's own spreadsheet.
class TestSheetImport : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void refusesTable_data();
    void refusesTable();
    void readsOwnSpreadsheetBack();
    void readsManyRows();
    void defaultsFillMissingColumns();
};

void TestSheetImport::reads_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("stored"); // of the first card
    QTest::addColumn<int>("taken");
    // The reason is written as the row number, then ": ", then words the real reason must contain.
    // Rows count from the header as row 1, so the first data row is row 2.
    QTest::addColumn<QString>("refused"); // "row: words of the reason", or empty

    // Cells are stored as text, so a decimal comma stays as it was typed.
    QTest::newRow("semicolon, decimal comma")
        << QByteArray("Data;Peso;Colazione\r\n01/02/2024;82,5;pane\r\n") << int(Scheda::Peso)
        << "82,5" << 1 << "";
    // English headers and a comma separator are recognized, and an ISO date is stored as
    // dd/mm/yyyy.
    QTest::newRow("comma, decimal point, English")
        << QByteArray("Date,Weight,Breakfast\n2024-02-01,82.5,bread\n") << int(Scheda::Data)
        << "01/02/2024" << 1 << "";
    // Day and month are padded to two digits, so 1.2.2024 becomes 01/02/2024.
    QTest::newRow("tab, short date") << QByteArray("Giorno\tPeso\n1.2.2024\t80\n")
                                     << int(Scheda::Data) << "01/02/2024" << 1 << "";
    QTest::newRow("quoted cell with separator and quote")
        << QByteArray("Data,Note\n01/02/2024,\"a, \"\"b\"\"\"\n") << int(Scheda::Note) << "a, \"b\""
        << 1 << "";
    QTest::newRow("headers with accents and case")
        << QByteArray("DATA;attivita fisica:\n01/02/2024;corsa\n") << int(Scheda::Attivita)
        << "corsa" << 1 << "";
    // In a whole-number field a dot is read as a thousands mark and dropped, so 1.200 becomes
    // 1200.
    QTest::newRow("thousands in whole numbers")
        << QByteArray("Data;Kcal pranzo\n01/02/2024;1.200\n") << int(Scheda::PraKcal) << "1200" << 1
        << "";
    // With both marks present, the comma is dropped as the thousands mark and the decimal point
    // becomes the stored comma, so 1,082.5 becomes 1082,5. The quotes keep the comma from
    // splitting the cell.
    QTest::newRow("thousands and decimal")
        << QByteArray("Data,Total kcal\n01/02/2024,\"1,082.5\"\n") << int(Scheda::TotKcal)
        << "1082,5" << 1 << "";
    // A sex written as a word is stored as its one-letter form.
    QTest::newRow("sex in words") << QByteArray("Data;Sex\n01/02/2024;female\n")
                                  << int(Scheda::Sesso) << "F" << 1 << "";
    // An unmatched header is set aside rather than refused, and the columns after it still line up
    // with their cells.
    QTest::newRow("unknown column left aside")
        << QByteArray("Data;Colore;Peso\n01/02/2024;rosso;80\n") << int(Scheda::Peso) << "80" << 1
        << "";
    // The blank line and the row of empty cells are skipped without being counted or refused. A
    // row with no date is still taken.
    QTest::newRow("empty rows skipped, no date kept")
        << QByteArray("Data;Note\n\n;;\n;senza data\n") << int(Scheda::Note) << "senza data" << 1
        << "";
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF"
                                                   "Data;Note\n01/02/2024;caff\xC3\xA8\n")
                                     << int(Scheda::Note) << QString::fromUtf8("caffè") << 1 << "";
    QTest::newRow("Windows-1252") << QByteArray("Data;Note\n01/02/2024;caff\xE8\n")
                                  << int(Scheda::Note) << QString::fromUtf8("caffè") << 1 << "";
    // A refused row does not stop the parse: the next data row is taken and becomes card 0.
    QTest::newRow("not a real day")
        << QByteArray("Data;Peso\n31/02/2024;80\n01/03/2024;81\n") << int(Scheda::Peso) << "81" << 1
        << "2: non è un giorno del calendario";
    QTest::newRow("date in another form")
        << QByteArray("Data;Peso\nieri;80\n01/03/2024;81\n") << int(Scheda::Peso) << "81" << 1
        << "2: non è nella forma gg/mm/aaaa";
    QTest::newRow("number in another form")
        << QByteArray("Data;Peso\n01/02/2024;ottanta\n01/03/2024;81\n") << int(Scheda::Peso) << "81"
        << 1 << "2: non è un numero";
    QTest::newRow("fraction where a whole number goes")
        << QByteArray("Data;Statura\n01/02/2024;170,5\n01/03/2024;170\n") << int(Scheda::Statura)
        << "170" << 1 << "2: non è un numero intero";
    // The third row's last cell holds 300 bytes, more than the field it maps to can hold, so only
    // that row is refused.
    QTest::newRow("text too long")
        << "Data;Peso;Nome\n01/02/2024;80;Rossi\n02/02/2024;81;" + QByteArray(300, 'x') + "\n"
        << int(Scheda::Peso) << "80" << 1 << "3: più lungo";
    // A row with more cells than headers is refused whole. No card is taken, so the stored value
    // is not checked.
    QTest::newRow("more cells than columns")
        << QByteArray("Data;Peso\n01/02/2024;80;x\n") << int(Scheda::Peso) << "" << 0
        << "2: più celle delle colonne";
}

void TestSheetImport::reads() {
    QFETCH(QByteArray, csv);
    QFETCH(int, field);
    QFETCH(QString, stored);
    QFETCH(int, taken);
    QFETCH(QString, refused);
    SheetImport::Sheet sheet;
    QString problem;
    // parse must succeed for every row here, and on failure its problem text is printed.
    QVERIFY2(SheetImport::parse(csv, "foglio.csv", sheet, &problem), qPrintable(problem));
    QCOMPARE(sheet.taken(), taken);
    if (taken > 0)
        QCOMPARE(::field(sheet, 0, field), stored);
    if (refused.isEmpty()) {
        QVERIFY(sheet.refused.isEmpty());
    } else {
        QCOMPARE(sheet.refused.size(), 1);
        // Only the part before ": " is compared with the row number. The part after it only has to
        // appear in the reason, so a reason can carry more words.
        QCOMPARE(QString::number(sheet.refused[0].row), refused.section(": ", 0, 0));
        QVERIFY2(sheet.refused[0].reason.contains(refused.section(": ", 1)),
                 qPrintable(sheet.refused[0].reason));
    }
}

void TestSheetImport::refusesTable_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("says");
    // Only blank lines, so there is no header row at all.
    QTest::newRow("empty") << QByteArray("\n\n") << "non contiene una tabella";
    QTest::newRow("no date column")
        << QByteArray("Peso;Colore\n80;rosso\n") << "colonna della data";
    // Both headers map to the date field, so the whole table is refused.
    QTest::newRow("two columns of one field")
        << QByteArray("Data;Date\n01/02/2024;01/02/2024\n") << "lo stesso dato";
}

void TestSheetImport::refusesTable() {
    QFETCH(QByteArray, csv);
    QFETCH(QString, says);
    SheetImport::Sheet sheet;
    QString problem;
    QVERIFY(!SheetImport::parse(csv, "/tmp/foglio.csv", sheet, &problem));
    // A path with a folder is passed, and the message has to mention the file name.
    QVERIFY2(problem.contains(says) && problem.contains("foglio.csv"), qPrintable(problem));
}

// Round trip: two cards are written to a diary, shown by ExportGrid, written by Spreadsheet into
// memory and parsed back under an .xls name. The values hold a decimal comma, markup characters,
// accents and typographic quotes, which the export must escape or encode and the import must undo.
void TestSheetImport::readsOwnSpreadsheetBack() {
    QTemporaryDir dir;
    const QString diary = dir.filePath("Rossi.dia");
    TScheda a = Fixtures::card(1), b = Fixtures::card(2);
    a[Scheda::Peso] = "82,5";
    a[Scheda::Attivita] = QString::fromUtf8("Attività <nuoto> & corsa");
    b[Scheda::Colazione] = QString::fromUtf8("caffè, pane");
    b[Scheda::Note] = QString::fromUtf8("“pesata” a digiuno");
    Fixtures::writeFile(diary, a.toBytes() + b.toBytes());
    ExportGrid grid;
    grid.load(diary);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(Spreadsheet::write(out, grid));

    SheetImport::Sheet sheet;
    QString problem;
    QVERIFY2(SheetImport::parse(out.data(), "Diario_Alimentare.xls", sheet, &problem),
             qPrintable(problem));
    QCOMPARE(sheet.taken(), 2);
    QVERIFY(sheet.refused.isEmpty());
    // Every header the export writes must map to a known field.
    QVERIFY(sheet.unknownColumns().isEmpty());
    // Every field the export holds comes back as it was.
    for (const SheetImport::Column &c : sheet.columns) {
        // A negative field means the column maps to no card field, so there is nothing to compare.
        if (c.field < 0)
            continue;
        QCOMPARE(field(sheet, 0, c.field), a[c.field]);
        QCOMPARE(field(sheet, 1, c.field), b[c.field]);
    }
}

// Builds 100000 rows with consecutive days, weights from 60,5 to 99,5 and a note holding the row's
// number.
void TestSheetImport::readsManyRows() {
    QByteArray csv = "Data;Peso;Note\n";
    constexpr int kRows = 100000;
    for (int i = 0; i < kRows; ++i)
        csv += QDate(2000, 1, 1).addDays(i).toString("dd/MM/yyyy").toLatin1() + ";" +
               QByteArray::number(60 + i % 40) + ",5;riga " + QByteArray::number(i) + "\n";
    SheetImport::Sheet sheet;
    QString problem;
    QVERIFY(SheetImport::parse(csv, "grande.csv", sheet, &problem));
    // Every row becomes a card, while the preview keeps only kPreviewRows of them.
    QCOMPARE(sheet.taken(), kRows);
    QCOMPARE(sheet.preview.size(), SheetImport::kPreviewRows);
    // The last card's note shows that all the cards were packed at the right offsets.
    QCOMPARE(field(sheet, kRows - 1, Scheda::Note), QString("riga %1").arg(kRows - 1));
}

// The subject card passed last supplies values for the fields the sheet has no column for.
void TestSheetImport::defaultsFillMissingColumns() {
    TScheda subject;
    subject[Scheda::Paziente] = "Rossi Maria";
    subject[Scheda::Statura] = "165";
    SheetImport::Sheet sheet;
    QString problem;
    QVERIFY(SheetImport::parse("Data;Peso;Statura\n01/02/2024;60;\n", "f.csv", sheet, &problem,
                               subject));
    // The sheet has no Paziente column, so the subject's value fills it.
    QCOMPARE(field(sheet, 0, Scheda::Paziente), "Rossi Maria");
    // An empty cell of a column the sheet has stays empty.
    QCOMPARE(field(sheet, 0, Scheda::Statura), "");
}

QTEST_GUILESS_MAIN(TestSheetImport)
#include "tst_sheetimport.moc"
