/*
 * Checks ExportGrid, a table model over a diary file of fixed-size cards, and Spreadsheet::write,
 * which turns a grid or a Sheet into HTML table markup in the Windows-1252 code page for a
 * spreadsheet program to open. Expected files are assembled from kHead, headerRow(), one dataRow()
 * per card and kTail, then compared byte for byte. The grid shows a row-number column and 22
 * exported fields and accepts edits only in some columns. Those edits reach the export file but
 * never the diary. Further tests cover escaping, diaries read in blocks, a diary cut short after
 * loading, and failing writes.
 */
#include "export/ExportGrid.h"
#include "export/Spreadsheet.h"
#include "storage/Scheda.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Scheda;

namespace {
// The file's fixed start, piece by piece, up to the header row's "<tr>".
const QByteArray kHead =
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
    "xmlns=\"http://www.w3.org/TR/REC-html40\">"
    "<head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml>"
    "<x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet>"
    "<x:Name>Diario Alimentare</x:Name>"
    "<x:WorksheetOptions><x:Selected/><x:Panes><x:Pane>"
    "<x:Number>1</x:Number><x:ActiveRow>3</x:ActiveRow>"
    "</x:Pane></x:Panes>"
    "<x:ProtectContents>False</x:ProtectContents>"
    "<x:ProtectObjects>False</x:ProtectObjects>"
    "<x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions></x:ExcelWorksheet></x:ExcelWorksheets></x:ExcelWorkbook>"
    "</xml><![endif]-->"
    "</head><body><table x:str><tr>";
const QByteArray kTail = "</table></body></html>";

// Titles are listed in export order, each meal followed by its kcal column, with the width each
// column is given. The protein, fat and carbohydrate fields have no column, and the accented title
// is written as its code-page byte.
QByteArray headerRow() {
    const std::pair<const char *, int> titles[] = {{"Cognome e nome", 250},
                                                   {"Sesso", 120},
                                                   {"Data di nascita", 180},
                                                   {"Statura in cm", 180},
                                                   {"Recapito telefonico", 200},
                                                   {"Peso rilevato", 180},
                                                   {"Data rilevamento", 180},
                                                   {"Peso obiettivo", 180},
                                                   {"Differenza", 180},
                                                   {"Colazione", 400},
                                                   {"Kcal colazione", 180},
                                                   {"Spuntino", 400},
                                                   {"Kcal spuntino", 180},
                                                   {"Pranzo", 400},
                                                   {"Kcal pranzo", 180},
                                                   {"Merenda", 400},
                                                   {"Kcal merenda", 180},
                                                   {"Cena", 400},
                                                   {"Kcal cena", 180},
                                                   {"Totale kcal", 180},
                                                   {"Attivit\xE0 fisica praticata", 400},
                                                   {"Note", 400}};
    QByteArray out;
    for (const auto &[title, width] : titles)
        out += "<td style=\"text-align: left; font-weight: bold;\" width=" +
               QByteArray::number(width) + ">" + title + "</td>";
    return out + "</tr>";
}

// Every data cell gets the same style and sdnum attribute, and a row always has 22 cells.
QByteArray dataRow(const QList<QByteArray> &cells) {
    Q_ASSERT(cells.size() == 22);
    QByteArray out = "<tr>";
    for (const QByteArray &c : cells)
        out += "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">" + c + "</td>";
    return out + "</tr>";
}

// One value per field in field-number order, so the list must have kFieldCount entries.
TScheda fullCard() {
    TScheda s;
    const char *values[kFieldCount] = {
        "Rossi Mario", "M", "02/03/1970", "178", "333 1234567", "82", "14/07/2014", "75", "7",
        "pane e latte", "mela", "pasta al pomodoro", "yogurt", "pesce e verdure",
        // Proteins, fats and carbohydrates are not exported.
        "xP1", "xP2", "xP3", "xP4", "xP5", "xG1", "xG2", "xG3", "xG4", "xG5", "xC1", "xC2", "xC3",
        "xC4", "xC5", "350", "80", "600", "120", "500", "1650", "corsa, 30 minuti",
        "giornata buona"};
    for (int f = 0; f < kFieldCount; ++f)
        s[f] = QString::fromUtf8(values[f]);
    return s;
}

// The row that fullCard() exports, in header order. For instance, the breakfast kcal value comes
// right after the breakfast text, and the protein, fat and carbohydrate values are gone.
const QList<QByteArray> kFullRow = {"Rossi Mario",
                                    "M",
                                    "02/03/1970",
                                    "178",
                                    "333 1234567",
                                    "82",
                                    "14/07/2014",
                                    "75",
                                    "7",
                                    "pane e latte",
                                    "350",
                                    "mela",
                                    "80",
                                    "pasta al pomodoro",
                                    "600",
                                    "yogurt",
                                    "120",
                                    "pesce e verdure",
                                    "500",
                                    "1650",
                                    "corsa, 30 minuti",
                                    "giornata buona"};

// A card written as another program might: a note stored with blanks around it,
// accented letters and the euro sign in their code page bytes.
QByteArray rawCard() {
    // The note is written straight behind its length byte after serializing. It therefore keeps
    // the blanks and the tab that setting it through TScheda would trim.
    TScheda s;
    s[Paziente] = QString::fromUtf8("Niccolò Bianchi");
    s[Merenda] = QString::fromUtf8("caffè 1€");
    QByteArray rec = s.toBytes();
    const QByteArray note = "  ciao \t";
    rec[fields()[Note].offset] = char(note.size());
    rec.replace(fields()[Note].offset + 1, note.size(), note);
    return rec;
}

QList<QByteArray> rawRow() {
    // Cells are empty by default. Only the name, the Merenda column at index 15 and the note at
    // index 21 are filled, and the note is expected trimmed.
    QList<QByteArray> cells(22);
    cells[0] = "Niccol\xF2 Bianchi";
    cells[15] = "caff\xE8 1\x80";
    cells[21] = "ciao";
    return cells;
}

QByteArray readAll(const QString &path) {
    QFile f(path);
    // A file that cannot be opened reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    // A failing QVERIFY or QCOMPARE here returns only from this helper, and the calling test goes
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}
} // namespace

// The grid's content and the spreadsheet file written from it, on real files.
class TestSpreadsheet : public QObject {
    Q_OBJECT
private slots:
    void exactBytes_data();
    void exactBytes();
    void gridShowsCards();
    void missingDiaryCreatedEmpty();
    void markupTypedInCellsStaysText();
    void specialBytesAtEveryPlace();
    void editsReachFileOnly();
    void rowsAcrossReadBlocks();
    void writeFailure();

private:
    // One temporary folder per test object, shared by every slot, so each slot uses its own file
    // names.
    QTemporaryDir dir_;
};

void TestSpreadsheet::exactBytes_data() {
    QTest::addColumn<QByteArray>("diary");
    QTest::addColumn<QByteArray>("rows");
    // A row of 22 empty cells. An empty diary exports ten of them.
    QList<QByteArray> empty(22);
    QByteArray tenEmpty;
    for (int i = 0; i < 10; ++i)
        tenEmpty += dataRow(empty);
    QTest::newRow("three cards") << fullCard().toBytes() + rawCard() + TScheda().toBytes()
                                 << dataRow(kFullRow) + dataRow(rawRow()) + dataRow(empty);
    QTest::newRow("empty diary: 10 empty rows") << QByteArray() << tenEmpty;
    // The three bytes after the only whole card are ignored.
    QTest::newRow("bytes after the last card") << fullCard().toBytes() + "xyz" << dataRow(kFullRow);
}

void TestSpreadsheet::exactBytes() {
    QFETCH(QByteArray, diary);
    QFETCH(QByteArray, rows);
    const QString path = dir_.filePath("d.dia");
    writeFile(path, diary);
    ExportGrid grid;
    grid.load(path);
    const QString out = dir_.filePath("out.xls");
    // The output path already holds a longer file, so write must truncate it rather than overwrite
    // only its start.
    writeFile(out, QByteArray(100000, 'x')); // a longer previous export is replaced whole
    QVERIFY(Spreadsheet::write(out, grid));

    const QByteArray bytes = readAll(out);
    QCOMPARE(bytes, kHead + headerRow() + rows + kTail);
    // The export holds no line breaks at all.
    QVERIFY(!bytes.contains('\r') && !bytes.contains('\n'));
    QVERIFY(bytes.contains("<td style=\"text-align: left; font-weight: bold;\" width=400>"
                           "Attivit\xE0 fisica praticata</td>"));
    QCOMPARE(readAll(path), diary); // the diary is only read
}

void TestSpreadsheet::gridShowsCards() {
    const QString path = dir_.filePath("g.dia");
    writeFile(path, fullCard().toBytes() + rawCard() + fullCard().toBytes());
    ExportGrid grid;
    // Before load the grid already shows ten empty rows.
    QCOMPARE(grid.rowCount(), 10);
    grid.load(path);
    QCOMPARE(grid.rowCount(), 3);
    // 23 columns: the row number plus the 22 exported fields.
    QCOMPARE(grid.columnCount(), 23);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(grid.index(r, 0).data().toString(), QString::number(r + 1));
    QCOMPARE(grid.index(1, 1).data().toString(), QString::fromUtf8("Niccolò Bianchi"));
    QCOMPARE(grid.index(1, ExportGrid::column("colMerenda")).data().toString(),
             QString::fromUtf8("caffè 1€"));
    QCOMPARE(grid.index(1, ExportGrid::column("coNote")).data().toString(), "ciao");
    QCOMPARE(grid.index(2, ExportGrid::column("colTotKcal")).data().toString(), "1650");
    // With the number column first, header section 21 is the 21st title of headerRow(), not the
    // last one.
    QCOMPARE(grid.headerData(21, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString::fromUtf8("Attività fisica praticata"));
}

void TestSpreadsheet::missingDiaryCreatedEmpty() {
    const QString path = dir_.filePath("nuovo.dia");
    ExportGrid grid;
    // Loading a missing diary creates it with size zero.
    grid.load(path);
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(grid.rowCount(), 10);
    QCOMPARE(grid.index(0, 0).data().toString(), QString());

    ExportGrid unusable; // a path that cannot be a file: no rows, no failure
    // A folder cannot be read as a diary, so the grid stays at its ten empty rows.
    unusable.load(dir_.path());
    QCOMPARE(unusable.rowCount(), 10);
}

void TestSpreadsheet::markupTypedInCellsStaysText() {
    const QString path = dir_.filePath("m.dia");
    TScheda s = fullCard();
    // Markup stored in a card and markup typed into the grid must both reach the file as text.
    s[Note] = "pasta < 100 g & verdure <b>";
    writeFile(path, s.toBytes());
    ExportGrid grid;
    grid.load(path);
    QVERIFY(grid.setData(grid.index(0, ExportGrid::column("colCena")), "</td><td x:fmla=\"=1+1\">",
                         Qt::EditRole));
    const QString out = dir_.filePath("m.xls");
    QVERIFY(Spreadsheet::write(out, grid));
    const QByteArray bytes = readAll(out);
    // The spreadsheet shows the characters typed; they never become markup.
    QVERIFY(bytes.contains(">pasta &lt; 100 g &amp; verdure &lt;b&gt;</td>"));
    // <, > and & are escaped, but double quotes are written as they are, since in cell content
    // they cannot end the cell.
    QVERIFY(bytes.contains(">&lt;/td&gt;&lt;td x:fmla=\"=1+1\"&gt;</td>"));
    // 22 header cells and 22 data cells, so the typed "</td><td" opened no extra cell.
    QCOMPARE(bytes.count("<td"), 22 + 22);
}

// Cells are scanned several bytes at a time: a markup or control byte must be
// caught at any place in a word, next to another one and in the short end of a
// cell, and letters above 127 must pass as they are.
void TestSpreadsheet::specialBytesAtEveryPlace() {
    // Builds the expected escaped text. <, > and & become entities, control bytes below 32 and
    // byte 127 become a blank, and every other byte, including those above 127, is kept.
    const auto expect = [](const QByteArray &text) {
        QByteArray out;
        for (const char c : text)
            out += c == '<'                                           ? QByteArray("&lt;")
                   : c == '>'                                         ? QByteArray("&gt;")
                   : c == '&'                                         ? QByteArray("&amp;")
                   : (static_cast<unsigned char>(c) < 32 || c == 127) ? QByteArray(" ")
                                                                      : QByteArray(1, c);
        return out;
    };
    // A Sheet is given directly with a single column, so each row is one cell.
    Spreadsheet::Sheet sheet{"Prova", {{"Testo", 180}}, {}};
    QList<QByteArray> texts;
    // 19 bytes, repeated three times to 57, which is enough for texts up to 40 bytes.
    const QByteArray filler = "abc\xE8\xF9xyz0123456789 "; // letters above 127 among others
    // For each special byte, every length from 1 to 40 and every position within it are tried. At
    // every third position an '&' is also put right after, so two special bytes touch.
    for (const char special : {'<', '>', '&', '\t', '\n', '\x1f', '\x7f'})
        for (int n = 1; n <= 40; ++n)
            for (int at = 0; at < n; ++at) {
                QByteArray t = filler.repeated(3).left(n);
                t[at] = special;
                if (at + 1 < n && at % 3 == 0)
                    t[at + 1] = '&'; // two in a row
                texts.append(t);
            }
    // A long run of one special byte.
    texts.append(QByteArray(37, '<'));
    for (const QByteArray &t : texts)
        sheet.rows.append({QString::fromLatin1(t)});
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QVERIFY(Spreadsheet::write(buf, sheet));
    const QByteArray cellOpen = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";
    QByteArray rows;
    for (const QByteArray &t : texts)
        rows += "<tr>" + cellOpen + expect(t) + "</td></tr>";
    // Only the end is compared, since the head carries this sheet's own name and column.
    QVERIFY(buf.data().endsWith(rows + kTail));
}

// An edit in the grid's note cell is shown as typed but written to the export trimmed and encoded.
// The diary file is left unchanged.
void TestSpreadsheet::editsReachFileOnly() {
    const QString path = dir_.filePath("e.dia");
    const QByteArray diary = fullCard().toBytes() + fullCard().toBytes();
    writeFile(path, diary);
    ExportGrid grid;
    grid.load(path);
    const int note = ExportGrid::column("coNote");
    QVERIFY(
        grid.setData(grid.index(1, note), QString::fromUtf8("  più acqua €, ł \t"), Qt::EditRole));
    QCOMPARE(grid.index(1, note).data().toString(), QString::fromUtf8("  più acqua €, ł \t"));
    // Read-only columns keep what the diary holds.
    for (const char *ro : {"colNum", "colPaziente", "colPranzo", "colTotKcal"}) {
        const QModelIndex i = grid.index(0, ExportGrid::column(ro));
        QVERIFY2(!(grid.flags(i) & Qt::ItemIsEditable), ro);
        QVERIFY2(!grid.setData(i, "x", Qt::EditRole), ro);
    }

    const QString out = dir_.filePath("e.xls");
    QVERIFY(Spreadsheet::write(out, grid));
    QList<QByteArray> edited = kFullRow;
    edited[21] = "pi\xF9 acqua \x80, ?"; // trimmed, in the code page, '?' for what it lacks
    QCOMPARE(readAll(out), kHead + headerRow() + dataRow(kFullRow) + dataRow(edited) + kTail);
    // The diary bytes are unchanged after both the edit and the export.
    QCOMPARE(readAll(path), diary);
}

// The grid reads the diary a block of cards at a time: rows in any order, on
// both sides of block edges, and a diary cut short after opening.
void TestSpreadsheet::rowsAcrossReadBlocks() {
    const QString path = dir_.filePath("b.dia");
    QByteArray diary;
    // 1100 cards, each with a note holding its own number.
    for (int k = 0; k < 1100; ++k) {
        TScheda s;
        s[Note] = QStringLiteral("nota %1").arg(k);
        diary += s.toBytes();
    }
    writeFile(path, diary);
    ExportGrid grid;
    grid.load(path);
    QCOMPARE(grid.rowCount(), 1100);
    const int note = ExportGrid::column("coNote");
    // Rows are read out of order, the last one twice, and on both sides of 512 and 1024.
    for (int row : {1099, 0, 511, 512, 1023, 1024, 3, 700, 1099})
        QCOMPARE(grid.index(row, note).data().toString(), QStringLiteral("nota %1").arg(row));

    // This grid is loaded from the full diary, and the file is then cut to 600 whole cards plus 10
    // bytes of the next one.
    ExportGrid cut;
    cut.load(path);
    writeFile(path, diary.left(600 * kSize + 10));
    QCOMPARE(cut.index(0, note).data().toString(), QString("nota 0"));
    QCOMPARE(cut.index(599, note).data().toString(), QString("nota 599"));
    // Rows past the file's new end read as empty, including the one whose first 10 bytes remain.
    // The row count and numbering stay as they were loaded.
    QCOMPARE(cut.index(600, note).data().toString(), QString());
    QCOMPARE(cut.index(1099, note).data().toString(), QString());
    QCOMPARE(cut.index(1099, 0).data().toString(), QString("1100"));
    // Writing a grid whose file has shrunk still succeeds.
    QVERIFY(Spreadsheet::write(dir_.filePath("b.xls"), cut)); // empty cells, no failure
}

void TestSpreadsheet::writeFailure() {
    ExportGrid grid;
    // Writing to a path that is a folder fails, and so does writing into a folder that does not
    // exist.
    QVERIFY(!Spreadsheet::write(dir_.path(), grid)); // a folder is in the way
    QVERIFY(!Spreadsheet::write(dir_.filePath("no/such/folder/x.xls"), grid));
}

QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
