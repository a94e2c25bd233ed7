/*
 * Tests the report layer on the two templates bundled as resources: the list report, filled the
 * way the list windows fill it, and the card form. Each test builds a Report, fills memos and band
 * heights (for the list, through fillList) and calls prepare(). It then inspects the PreparedPage
 * items by name: their rectangles in millimetres, the lines each memo part prints, and their
 * alignment and font. Each prepare() replaces the pages of the one before. print() works from the
 * prepared pages, on a printer that setUpPrinter has configured.
 */
#include "TestMain.h"

#include "lists/reports/Report.h"
#include "storage/Formats.h"
#include "storage/Win1252.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>

namespace {
// Both paths use the Qt resource prefix, so every test reads the templates compiled into the
// binary rather than files on disk.
const QString kList = QStringLiteral(":/reports/riepilogo.json");
const QString kCard = QStringLiteral(":/reports/scheda.json");
// Tolerance for positions that the layout computes by summing floating-point heights, which exact
// comparison could reject.
constexpr double kEps = 0.01;

// Lines kept outside the report, as the list windows keep their entries.
class KeptLines : public ReportLines {
public:
    // Holds the whole list and answers count() and line() from it, the way a memo given shared
    // lines will query it.
    explicit KeptLines(QStringList lines) : lines_(std::move(lines)) {}
    int count() const override { return int(lines_.size()); }
    QString line(int i) const override { return lines_.at(i); }

private:
    const QStringList lines_;
};

// Chooses how fillList hands the lines to the memo; the two must lay out identically.
enum class Held { Shared, Copied };

// Fills the list report as the list windows do: the memo reads the lines
// where they are kept; or, as the small reports do, holds its own copy.
void fillList(Report &r, const QStringList &lines, const QString &title = "Diario di prova",
              Held held = Held::Shared) {
    r.memo("txtTitolo").setText(title);
    ReportObject &memo = r.memo("txtRiepilogo");
    // Clearing first lets a second fillList on the same report start from nothing instead of
    // appending to the earlier lines.
    memo.clearLines();
    if (held == Held::Shared) {
        // The memo only keeps a pointer to the KeptLines; sharedAndCopiedLinesPrintAlike checks
        // that its own lines stay empty.
        memo.setLines(std::make_shared<KeptLines>(lines));
    } else {
        for (const QString &l : lines)
            memo.addLine(l);
    }
    // The height grows with the line count, and the band is made 10 taller than the memo, so 200
    // lines give a band far taller than one page, which prepare spreads over several pages; with
    // no lines the memo is 0 high and the band 10.
    memo.setHeight(memo.lineCount() * 12.822);
    r.band("MasterData").setHeight(memo.height() + 10);
}

// Reads through line(k) rather than the lines field, so it gives the same result for a memo
// holding a copy and one reading shared lines.
QStringList printedLines(const ReportObject &o) {
    QStringList out;
    for (int k = 0; k < o.lineCount(); ++k)
        out << o.line(k);
    return out;
}

// Gives "riga 1" to "riga n"; with n of 0 it gives an empty list.
QStringList numbered(int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("riga %1").arg(i);
    return out;
}

// Collects every item with the name, since one memo can be split into several parts; the pointers
// point into p.items and are valid only while that page is unchanged.
std::vector<const ReportObject *> named(const PreparedPage &p, const QString &name) {
    std::vector<const ReportObject *> out;
    for (const ReportObject &o : p.items)
        if (o.name == name)
            out.push_back(&o);
    return out;
}
} // namespace

// The report layer on the two real templates: finding objects, laying out
// pages, cutting lines, and printing to a PDF file.
class TestReport : public QObject {
    Q_OBJECT
private slots:
    void listPages_data();
    void listPages();
    void prepareDiscardsEarlierPages();
    void sharedAndCopiedLinesPrintAlike();
    void cancelledLayoutLeavesNoPages_data();
    void cancelledLayoutLeavesNoPages();
    void linesAreCutAtTheRightEdgeAndPrintedLiterally();
    void cutKeepsTheLongestStartThatFits_data();
    void cutKeepsTheLongestStartThatFits();
    void findObjectOfTheWrongKindThrows();
    void cardPlaces_data();
    void cardPlaces();
    void printsOnlyTheChosenPages();
};

// The rows bracket the footer: 50 lines leave room for it on page 1, and the 51st line pushes it
// alone onto a second page.
void TestReport::listPages_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    QTest::newRow("empty diary") << 0 << 1;
    QTest::newRow("one line") << 1 << 1;
    QTest::newRow("footer still fits") << 50 << 1;
    QTest::newRow("footer alone on page 2") << 51 << 2;
    QTest::newRow("200 entries") << 200 << 4;
}

void TestReport::listPages() {
    QFETCH(int, lines);
    QFETCH(int, pages);
    Report r(kList);
    fillList(r, numbered(lines));
    r.prepare();
    const auto &out = r.preparedPages();
    QCOMPARE(int(out.size()), pages);

    QStringList printed;
    double lastLineBottom = 0;
    for (int p = 0; p < pages; ++p) {
        const PreparedPage &page = out[p];
        // A4 in millimetres, landscape, on every page.
        QCOMPARE(page.size, QSizeF(297, 210));
        QVERIFY(page.landscape);
        // The title on the first page only, the footer once after the last line.
        const auto titles = named(page, "txtTitolo");
        const auto footers = named(page, "txtPagina");
        QCOMPARE(int(titles.size()), p == 0 ? 1 : 0);
        QCOMPARE(int(footers.size()), p == pages - 1 ? 1 : 0);
        if (p == 0) {
            QCOMPARE(titles[0]->rect, QRectF(12, 11, 273, 5));
            QCOMPARE(titles[0]->text(), QString("Diario di prova"));
        }
        bool linesHere = false;
        for (const ReportObject *part : named(page, "txtRiepilogo")) {
            // A part with no lines is skipped, so a page holding only the footer leaves
            // lastLineBottom at the previous page's last line.
            if (part->lineCount() == 0)
                continue;
            // Lines start under the title on page 1, at the top margin after it.
            QVERIFY(qAbs(part->rect.top() - (p == 0 ? 18 : 10)) < kEps);
            QCOMPARE(part->rect.left(), 13.0);
            // 200 is the 210 mm page height less a 10 mm bottom margin.
            QVERIFY(part->rect.bottom() <= 200 + kEps);
            printed += printedLines(*part);
            lastLineBottom = part->rect.bottom();
            linesHere = true;
        }
        if (!footers.empty()) {
            const ReportObject *f = footers[0];
            QCOMPARE(f->text(), "Stampa eseguita in data " + Formats::today());
            QVERIFY(f->rect.bottom() <= 200 + kEps);
            // Below the last line and the band's own room under it.
            const double below = linesHere ? lastLineBottom + 2.65 + 2 : 12;
            QVERIFY(f->rect.top() >= below - kEps);
        }
    }
    // Joining the parts of every page must give back the input exactly, so no line is lost,
    // repeated or reordered at a page break.
    QCOMPARE(printed, numbered(lines));
}

void TestReport::prepareDiscardsEarlierPages() {
    Report r(kList);
    fillList(r, numbered(200));
    r.prepare();
    // Copied by value, because the reference that preparedPages returns is rewritten by the next
    // prepare.
    const std::vector<PreparedPage> first = r.preparedPages();
    r.prepare();
    QCOMPARE(r.preparedPages().size(), first.size());
    QVERIFY(r.preparedPages() == first);
    fillList(r, numbered(3));
    r.prepare();
    // Refilling with 3 lines gives one page, not the old four plus one, so prepare replaces the
    // pages instead of adding to them.
    QCOMPARE(r.preparedPages().size(), size_t(1));
}

// Pages laid out from lines kept elsewhere hold none of their own, yet give
// the same pages, places and cut lines as a memo holding its copy; a page
// boundary falls among lines cut at the right edge.
void TestReport::sharedAndCopiedLinesPrintAlike() {
    QStringList lines;
    // Every third entry repeats a phrase twelve times, far wider than the memo, so it is cut; the
    // others are short. With 130 entries the layout takes three pages.
    for (int i = 1; i <= 130; ++i)
        lines << (i % 3 ? QStringLiteral("riga %1").arg(i)
                        : QString::fromUtf8("[DATE] più caffè %1 ").arg(i).repeated(12));
    Report shared(kList), copied(kList);
    fillList(shared, lines, "Diario di prova", Held::Shared);
    fillList(copied, lines, "Diario di prova", Held::Copied);
    QVERIFY(shared.prepare());
    QVERIFY(copied.prepare());
    const auto &a = shared.preparedPages(), &b = copied.preparedPages();
    QCOMPARE(a.size(), size_t(3));
    QCOMPARE(a.size(), b.size());
    for (size_t p = 0; p < a.size(); ++p) {
        QCOMPARE(a[p].items.size(), b[p].items.size());
        for (size_t i = 0; i < a[p].items.size(); ++i) {
            const ReportObject &x = a[p].items[i], &y = b[p].items[i];
            QCOMPARE(x.name, y.name);
            QCOMPARE(x.rect, y.rect);
            QCOMPARE(printedLines(x), printedLines(y));
            if (x.name == "txtRiepilogo")
                QVERIFY(x.lines.isEmpty() && x.shared);
        }
    }
    // Only the long entries start with "[DATE]", and under 200 characters is less than the whole
    // entry, so page 2 opens with a cut long line.
    const QString opening = printedLines(*a[1].find("txtRiepilogo")).first();
    QVERIFY2(opening.startsWith("[DATE]") && opening.size() < 200, qPrintable(opening));
    // Pages compare by what they print, whoever keeps the lines.
    Report again(kList);
    fillList(again, lines);
    QVERIFY(again.prepare());
    QVERIFY(again.preparedPages() == a);
}

// The progress callback returns false on call number stopAt, which cancels the layout at that
// point.
void TestReport::cancelledLayoutLeavesNoPages_data() {
    QTest::addColumn<int>("stopAt");
    QTest::newRow("at once") << 1;
    QTest::newRow("while cutting the lines") << 2;
    QTest::newRow("while laying out the pages") << 40;
}

// Annulla during the layout drops the pages laid out before as well; a later
// layout is whole again.
void TestReport::cancelledLayoutLeavesNoPages() {
    QFETCH(int, stopAt);
    Report r(kList);
    // 40000 lines make the layout long enough to reach the 40th progress call.
    fillList(r, numbered(40000));
    QVERIFY(r.prepare());
    const std::vector<PreparedPage> whole = r.preparedPages();
    int calls = 0;
    // Returning false stops prepare, which then returns false; calls equal to stopAt shows that
    // the callback is not called again after the refusal.
    QVERIFY(!r.prepare([&](int, int) { return ++calls < stopAt; }));
    QCOMPARE(calls, stopAt);
    QVERIFY(r.preparedPages().empty());
    QVERIFY(r.prepare());
    QVERIFY(r.preparedPages() == whole);
}

void TestReport::linesAreCutAtTheRightEdgeAndPrintedLiterally() {
    Report r(kList);
    // The entry contains bracketed words, including the title object's own name. The test checks
    // that such text is printed as written, both in the title and in the kept start of the entry.
    const QString longLine = "[DATE] [txtTitolo] " + QString(300, 'x');
    fillList(r, {longLine, "breve"}, "[DATE]");
    r.prepare();
    const PreparedPage &page = r.preparedPages().front();
    QCOMPARE(page.find("txtTitolo")->text(), QString("[DATE]"));
    const QStringList lines = printedLines(*page.find("txtRiepilogo"));
    QCOMPARE(lines.size(), 2);
    // 273 mm of an 8 pt monospaced face hold about 161 characters.
    QVERIFY2(lines[0].size() >= 155 && lines[0].size() <= 165, qPrintable(lines[0]));
    QVERIFY(longLine.startsWith(lines[0]));
    QCOMPARE(lines[1], QString("breve"));
}

void TestReport::cutKeepsTheLongestStartThatFits_data() {
    QTest::addColumn<QString>("line");
    // Bytes 32 to 255, decoded as Windows-1252, give every printable character a stored text can
    // hold.
    QByteArray codePage; // every character a stored text can hold
    for (int b = 32; b < 256; ++b)
        codePage.append(char(b));
    const QString all = Win1252::decode(codePage);
    // 160, 161 and 162 straddle the estimated width, so at least one of them must be cut.
    QTest::newRow("160 characters") << QString(160, 'x');
    QTest::newRow("161 characters") << QString(161, 'x');
    QTest::newRow("162 characters") << QString(162, 'x');
    QTest::newRow("accented, 162") << QString::fromUtf8("àèéìòùÀÈ").repeated(21).left(162);
    // Blanks count toward the width like any other character, so a run of them is cut too.
    QTest::newRow("only blanks") << QString(300, ' ');
    QTest::newRow("blanks then text") << QString(158, ' ') + "abcdef";
    QTest::newRow("whole code page") << all;
    QTest::newRow("code page, shifted") << all.mid(95) + all.left(95);
    QTest::newRow("tab and control") << "a\tb" + QString(QChar(1)) + QString(200, 'y');
    QTest::newRow("tab after the cut") << QString(170, 'z') + "\t" + QString(20, 'z');
    // The cut falls next to a character that is wider than the Latin ones before it.
    QTest::newRow("wide character at the cut") << QString(161, 'x') + QString::fromUtf8("日本");
    QTest::newRow("outside the code page") << QString::fromUtf8("日本語").repeated(80);
}

// Whatever the characters, a printed line is the longest start of the entry
// whose shaped width fits the memo.
void TestReport::cutKeepsTheLongestStartThatFits() {
    QFETCH(QString, line);
    Report r(kList);
    fillList(r, {line});
    r.prepare();
    const ReportObject *memo = r.preparedPages().front().find("txtRiepilogo");
    QVERIFY(memo);
    // A 1×1 image at 1200 dpi (about 47244 dots per metre) gives font metrics at the resolution
    // the test takes for the layout.
    QImage ref(1, 1, QImage::Format_ARGB32);
    ref.setDotsPerMeterX(qRound(1200 / 0.0254));
    ref.setDotsPerMeterY(qRound(1200 / 0.0254));
    const QFontMetricsF fm(toQFont(memo->font), &ref);
    // Converts the memo width to 1200-dpi dots, plus half a dot for rounding; a 273 mm width gives
    // 12897.6 + 0.5 = 12898.1.
    const double room = memo->rect.width() / 25.4 * 1200 + 0.5;
    qsizetype n = line.size();
    // Drops characters from the end until the start fits; if nothing fits, n reaches 0 and the
    // expected line is empty.
    while (n > 0 && fm.horizontalAdvance(line.first(n)) > room)
        --n;
    // value(0) gives an empty string when the memo printed no line, so the case where n is 0 still
    // compares.
    QCOMPARE(printedLines(*memo).value(0), line.first(n));
}

void TestReport::findObjectOfTheWrongKindThrows() {
    Report r(kList);
    // An unknown name, a band asked for as a memo and a memo asked for as a band each throw
    // logic_error. A template missing from the resources throws runtime_error from the
    // constructor.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, r.memo("nessuno"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, r.memo("MasterData"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, r.band("txtRiepilogo"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, Report(":/reports/nessuno.json"));
}

void TestReport::cardPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRectF>("place");
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("bold");
    const int left = Qt::AlignLeft, centre = Qt::AlignHCenter, right = Qt::AlignRight;
    QTest::newRow("title") << "txtNome" << QRectF(12.4, 12.4, 185.0, 4.4) << centre << true;
    QTest::newRow("header") << "titResponsabile" << QRectF(11.0, 23.0, 187.4, 5.0) << centre
                            << true;
    QTest::newRow("name") << "txtPaziente" << QRectF(13.0, 35.0, 89.8, 3.4) << left << false;
    QTest::newRow("sex") << "txtSesso" << QRectF(108.0, 35.0, 15.8, 3.4) << centre << false;
    QTest::newRow("height") << "txtStatura" << QRectF(129.0, 45.0, 67.8, 3.4) << centre << false;
    QTest::newRow("breakfast") << "txtColazione_G1" << QRectF(13.0, 86.0, 162.8, 3.4) << left
                               << false;
    QTest::newRow("lunch fats") << "txtPraGrassi_G1" << QRectF(55.0, 123.8, 37.0, 3.4) << left
                                << false;
    QTest::newRow("dinner kcal") << "txtCenKcal_G1" << QRectF(139.0, 155.8, 37.0, 3.4) << left
                                 << true;
    QTest::newRow("total") << "txtTotKcal_G1" << QRectF(150.0, 167.0, 46.0, 3.4) << right << true;
    QTest::newRow("weight") << "txtPeso" << QRectF(84.0, 206.0, 67.8, 3.4) << centre << false;
    QTest::newRow("difference") << "txtDifferenza" << QRectF(84.0, 236.0, 67.8, 3.4) << centre
                                << false;
    QTest::newRow("notes") << "txtNote" << QRectF(13.0, 279.0, 183.8, 3.4) << left << false;
    QTest::newRow("dinner picture")
        << "imgCena_G1" << QRectF(179.0, 150.4, 19.0, 9.0) << left << false;
    QTest::newRow("scale picture")
        << "imgBilancia" << QRectF(40.0, 205.0, 39.0, 35.0) << left << false;
}

// The card form prints every object at its place on the paper.
void TestReport::cardPlaces() {
    QFETCH(QString, name);
    QFETCH(QRectF, place);
    QFETCH(int, align);
    QFETCH(bool, bold);
    Report r(kCard);
    // The orientation is set before prepare, so the page comes out 210 wide and 297 high.
    r.page(0).setPortrait();
    r.prepare();
    QCOMPARE(r.preparedPages().size(), size_t(1));
    const PreparedPage &page = r.preparedPages().front();
    QCOMPARE(page.size, QSizeF(210, 297));
    const ReportObject *o = page.find(name);
    QVERIFY(o);
    QCOMPARE(o->rect, place);
    // Alignment and font are checked only for memos; for a picture, only that its file exists.
    if (o->kind == ReportObject::Kind::Memo) {
        QCOMPARE(int(o->align & Qt::AlignHorizontal_Mask), align);
        QVERIFY(o->align & Qt::AlignVCenter);
        QCOMPARE(o->font.bold, bold);
        QCOMPARE(o->font.family, QString("Arial"));
    } else {
        QVERIFY(QFile::exists(o->picture));
    }
}

void TestReport::printsOnlyTheChosenPages() {
    QTemporaryDir dir;
    Report r(kList);
    fillList(r, numbered(200));
    r.prepare();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("range.pdf"));
    r.setUpPrinter(printer);
    printer.setPrintRange(QPrinter::PageRange);
    // Pages 2 and 3 of the four that 200 lines give.
    printer.setFromTo(2, 3);
    QVERIFY(r.print(printer));
    QProcess info;
    // Counts the pages with the pdfinfo tool, which must be installed; the test waits at most 20
    // seconds for it.
    info.start("pdfinfo", {dir.filePath("range.pdf")});
    QVERIFY(info.waitForFinished(20000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(out.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(out));
    // 842 × 595 points is A4 landscape, for a pdfinfo that does not print the word.
    QVERIFY2(out.contains("landscape") || out.contains("842 x 595"), qPrintable(out));
}

NUTREVO_TEST_MAIN(TestReport)
#include "tst_report.moc"
