/*
 * Exercises the search, diary print and card print windows on real diary files. It covers what
 * they list and in which order, how Trova steps through matches, how a double click brings a card
 * back into the workspace, what the pages and PDFs contain, stopping a long print, and where the
 * real print dialog proposes a PDF. The print dialog is replaced by a function that counts its
 * calls and records the job name. When acceptDialog_ is set, that function also sends the output
 * to a PDF, which pdftotext reads back. init rewrites the diary with six cards before each test,
 * and HOME points at a second temporary folder for the whole run.
 */
#include "Fixtures.h"
#include "MealCards.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "app/AppWindows.h"
#include "lists/RiepDiario.h"
#include "lists/StampaDiario.h"
#include "lists/StampaScheda.h"
#include "lists/SummaryEntry.h"
#include "storage/DiaryFile.h"
#include "storage/Formats.h"
#include "storage/ProgramFolder.h"
#include "ui/PrintProgress.h"
#include "workspace/Diario.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace Scheda;
using Cards = QList<TScheda>;
// Lets a card travel in QTest data columns as an element of Cards.
Q_DECLARE_METATYPE(TScheda)

namespace {
// Every field not taken as an argument gets the same fixed value, so list entries built from these
// cards differ only in weight and note.
TScheda card(const QString &name, const QString &peso, const QString &note,
             const QString &foods = {}) {
    TScheda c;
    c[Paziente] = name;
    c[Sesso] = "M";
    c[Peso] = peso;
    c[Data] = "14/07/2014";
    c[Obiettivo] = "68";
    c[Differenza] = "4,5";
    c[TotKcal] = "1850";
    c[Note] = note;
    c[Pranzo] = foods;
    return c;
}

// Listed rows 0 to 4: cards 1, 2, 4, 5, 6 (card 3 has no name).
Cards searchCards() {
    // The two notes spelled with an accented letter differ only in that letter's case, which the
    // folding rows of search_data rely on.
    return {card("Rossi", "72,5", "Pasta"),         card("Rossi", "80", "CAFF\u00C8"),
            card("", "99", "senza nome"),           card("Rossi", "72", "caff\u00E8 latte"),
            card("Rossi", "65", "pasta e fagioli"), card("Rossi", "73", "frutta")};
}

// Runs the external pdftotext tool, keeping the layout and writing to standard output. A timeout
// or a tool that cannot start gives an empty string, which then fails the callers' contains
// checks.
QString pdfText(const QString &pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// The search, diary print and card print windows on real diary files.
class TestLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void fillsInFileOrderWithoutEmptyNames();
    void missingDiaryIsCreatedEmpty();
    void longDiaryListsTheRestAfterShowing();
    void search_data();
    void search();
    void showingAgainForgetsTheLastSearch();
    void searchOnEmptyListShowsMessage();
    void enterMovesToTrova();
    void doubleClick_data();
    void doubleClick();
    void doubleClickWithoutSelectionCloses();
    void bothWindowsPrintTheSamePages();
    void listPdf();
    void annullaStopsALongPrint_data();
    void annullaStopsALongPrint();
    void workspaceCommandsOpenTheWindows();
    void cardPrint_data();
    void cardPrint();
    void cardPdf();
    void cardPrintCancelledOrAnnulla();
    void pdfProposedInDocuments_data();
    void pdfProposedInDocuments();

private:
    void useStandInDialog();
    void writeCards(const Cards &cards);
    template <class W> std::unique_ptr<W> open();
    void search(TfrmRiepDiario *w, const QString &key);
    void clickRow(QListView *list, int row, bool twice = false);
    static QListView *listOf(QWidget *w) { return w->findChild<QListView *>("lstRecords"); }
    static int selected(QListView *l) {
        const auto rows = l->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    void click(QWidget *w, const char *name) {
        auto *b = w->findChild<QAbstractButton *>(name);
        QVERIFY2(b, name);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    QTemporaryDir dir_;
    TfrmDiario *d_ = nullptr;
    QString path_;
    // Reset in init, so each test counts from zero.
    int dialogs_ = 0; // print dialogs shown
    // The answer the replaced dialog gives. When false, no output file is set and nothing is
    // printed.
    bool acceptDialog_ = false;
    QString pdf_;     // where an accepted dialog prints
    // Recorded from the printer each time the dialog is shown.
    QString docName_; // the printer's document name the dialog saw
    // The desktop's documents folder of the test: $HOME/Documents.
    QTemporaryDir home_;
    // HOME and XDG_CONFIG_HOME as they were, saved in initTestCase and put back in
    // cleanupTestCase.
    QByteArray oldHome_, oldConfig_;
};

void TestLists::initTestCase() {
    ProgramFolder::setOverride(dir_.path());
    App::setTerminateHandler([] {});
    App::createWindows();
    d_ = App::windows().frmDiario;
    path_ = dir_.filePath("Rossi.dia");
    d_->setDiary(path_, "Diario di Rossi", dir_.filePath("Rossi.ini"));
    d_->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(d_));
    oldHome_ = qgetenv("HOME");
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    // Pointing HOME and the config folder at home_ puts the documents folder the print dialog
    // proposes under the test's control.
    qputenv("HOME", home_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toLocal8Bit());
    useStandInDialog();
}

void TestLists::useStandInDialog() {
    // Installed through MessageFunnel, so the print windows call this function in place of a real
    // dialog. Its return value stands for the dialog being accepted.
    MessageFunnel::setPrintDialog([this](QWidget *, QPrinter &printer) {
        ++dialogs_;
        docName_ = printer.docName();
        if (acceptDialog_) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf_);
        }
        return acceptDialog_;
    });
}

void TestLists::cleanupTestCase() {
    // An empty function puts the real dialog back.
    MessageFunnel::setPrintDialog({});
    App::destroyWindows();
    qputenv("HOME", oldHome_);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
}

void TestLists::init() {
    dialogs_ = 0;
    acceptDialog_ = false;
    pdf_ = dir_.filePath("stampa.pdf");
    // A PDF left by an earlier test would let the exists checks pass without printing anything.
    QFile::remove(pdf_);
    writeCards(searchCards());
}

// A modal window left open would receive the next test's key and mouse events.
void TestLists::cleanup() { QVERIFY(!QApplication::activeModalWidget()); }

void TestLists::writeCards(const Cards &cards) {
    QFile f(path_);
    // Truncate, so the file holds exactly these cards, one toBytes block after another.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const TScheda &c : cards)
        f.write(c.toBytes());
}

template <class W> std::unique_ptr<W> TestLists::open() {
    // Each window is parented to the workspace. Null comes back when it never gets exposed, and
    // every caller QVERIFYs that.
    auto w = std::make_unique<W>(d_);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

void TestLists::search(TfrmRiepDiario *w, const QString &key) {
    w->findChild<QLineEdit *>("txtTrova")->setText(key);
    click(w, "btnTrova");
}

void TestLists::clickRow(QListView *list, int row, bool twice) {
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    // Offset into the row's rectangle, so the click lands on the entry's text and not on its edge.
    const QPoint at = list->visualRect(index).topLeft() + QPoint(20, 4);
    // A double click is a click and then the double-click event.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

void TestLists::fillsInFileOrderWithoutEmptyNames() {
    auto w = open<TfrmRiepDiario>();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString(" Trova schede in archivio"));
    QListView *list = listOf(w.get());
    const Cards cards = searchCards();
    QStringList expected;
    // File card 3 (index 2) has an empty name and is left out; the others keep their file order.
    for (int k : {0, 1, 3, 4, 5})
        expected << Summary::entry(cards[k]);
    QStringList shown;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        shown << list->model()->index(r, 0).data().toString();
    QCOMPARE(shown, expected);
    QCOMPARE(selected(list), -1);
    // Focus moves after showing, so the check retries until txtTrova has it.
    QTRY_COMPARE(QApplication::focusWidget(), w->findChild<QLineEdit *>("txtTrova"));
    // Monospaced, so the columns line up; wider than the list, so it scrolls.
    QVERIFY(QFontInfo(list->font()).fixedPitch());
    QVERIFY(list->horizontalScrollBar()->maximum() > 0);

    w->close();
    QCOMPARE(list->model()->rowCount(), 0); // closing empties the list
}

void TestLists::missingDiaryIsCreatedEmpty() {
    // With the diary gone, opening the print window creates it as an empty file and lists nothing.
    QFile::remove(path_);
    auto w = open<TfrmStampaDiario>();
    QVERIFY(w);
    QCOMPARE(listOf(w.get())->model()->rowCount(), 0);
    QVERIFY(QFile::exists(path_));
    QCOMPARE(QFileInfo(path_).size(), 0);
}

void TestLists::search_data() {
    // Steps: a key to search, or "#n" to select row n by hand; after each step
    // the selected row.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("selected");
    // Rows are 0-based in the list. Row 0 is file card 1 (kg 72,5), row 2 is card 4 (kg 72) and
    // row 4 is card 6 (kg 73). So "kg 7" matches rows 0, 2 and 4, then wraps back to 0.
    QTest::newRow("new key selects the first match") << QStringList{"kg 7"} << QList<int>{0};
    QTest::newRow("same key finds next and wraps")
        << QStringList{"kg 7", "kg 7", "kg 7", "kg 7"} << QList<int>{0, 2, 4, 0};
    // Row 3 (kg 65) is picked by hand, so the next "kg 7" search starts after it and finds row 4.
    QTest::newRow("next starts after a hand-selected entry")
        << QStringList{"kg 7", "#3", "kg 7"} << QList<int>{0, 3, 4};
    QTest::newRow("a new key starts from the first")
        << QStringList{"kg 7", "kg 7", "pasta"} << QList<int>{0, 2, 0};
    // Only row 3 contains "fagioli", so searching again lands on it once more.
    QTest::newRow("only match stays selected")
        << QStringList{"fagioli", "fagioli"} << QList<int>{3, 3};
    // Nothing matches and nothing was selected, yet the first row ends up selected.
    QTest::newRow("no match leaves the first selected") << QStringList{"zucchine"} << QList<int>{0};
    // "kg 8" selects row 1; a failed search afterwards leaves that selection alone.
    QTest::newRow("no match keeps the selection")
        << QStringList{"kg 8", "zucchine"} << QList<int>{1, 1};
    // Uppercase A to Z folds, so this key matches row 3, the kg 65 entry.
    QTest::newRow("capitals A to Z fold") << QStringList{"PESO: KG 65"} << QList<int>{3};
    // The capital accented key matches only row 1, whose note uses that capital. The lowercase key
    // matches only row 2.
    QTest::newRow("accented capital does not fold")
        << QStringList{"CAFF\u00C8", "caff\u00E8"} << QList<int>{1, 2};
    // With the space kept, only row 3's "pasta e fagioli" matches.
    QTest::newRow("trailing space taken as typed") << QStringList{"pasta "} << QList<int>{3};
    // An empty key finds nothing and leaves the hand-picked row 2 selected.
    QTest::newRow("empty key matches nothing") << QStringList{"#2", ""} << QList<int>{2, 2};
}

void TestLists::search() {
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, selected);
    auto w = open<TfrmRiepDiario>();
    QVERIFY(w);
    QListView *list = listOf(w.get());
    for (int i = 0; i < steps.size(); ++i) {
        if (steps[i].startsWith('#'))
            clickRow(list, steps[i].mid(1).toInt());
        else
            search(w.get(), steps[i]);
        // Qualified, because the fetched list named selected hides the static helper.
        QCOMPARE(TestLists::selected(list), selected[i]);
    }
}

void TestLists::showingAgainForgetsTheLastSearch() {
    auto first = open<TfrmRiepDiario>();
    QVERIFY(first);
    search(first.get(), "kg 7");
    QCOMPARE(selected(listOf(first.get())), 0);
    first->close();
    first.reset();
    // Were the key remembered, this would find the next entry instead.
    auto second = open<TfrmRiepDiario>();
    QVERIFY(second);
    QVERIFY(second->findChild<QLineEdit *>("txtTrova")->text().isEmpty());
    search(second.get(), "kg 7");
    QCOMPARE(selected(listOf(second.get())), 0);
}

void TestLists::searchOnEmptyListShowsMessage() {
    // Both names are blank, one of them a single space, so the list is empty and Trova answers
    // with a plain message instead of searching.
    writeCards({card("", "70", "a"), card(" ", "71", "b")});
    ScriptedMessages boxes;
    auto w = open<TfrmRiepDiario>();
    QVERIFY(w);
    search(w.get(), "peso");
    QCOMPARE(boxes.take(), (QList<ScriptedMessages::Box>{
                               {Msg::Kind::Plain,
                                "Ricerca non applicabile: la lista non contiene nessuna voce."}}));
    QVERIFY(w->isVisible());
}

void TestLists::enterMovesToTrova() {
    auto w = open<TfrmRiepDiario>();
    QVERIFY(w);
    auto *txt = w->findChild<QLineEdit *>("txtTrova");
    QTRY_COMPARE(QApplication::focusWidget(), txt);
    QTest::keyClicks(txt, "kg 7");
    // Return in txtTrova only moves the focus to btnTrova.
    QTest::keyClick(txt, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->findChild<QPushButton *>("btnTrova"));
    QCOMPARE(selected(listOf(w.get())), -1); // Enter alone does not search
    // Return now presses Trova, and Space presses it again to find the next match, row 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(selected(listOf(w.get())), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(selected(listOf(w.get())), 2);
    // No button is the window's default: Enter in the list presses none, it
    // calls the selected card back and closes the window.
    listOf(w.get())->setFocus();
    QTest::keyClick(listOf(w.get()), Qt::Key_Return);
    // No print dialog was shown, so Return did not press Stampa.
    QCOMPARE(dialogs_, 0);
    QVERIFY(!w->isVisible());
}

void TestLists::doubleClick_data() {
    QTest::addColumn<Cards>("cards");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("position"); // 1-based card expected in the workspace

    const TScheda a = card("Bianchi", "70", "uno", "riso");
    const TScheda b = card("Bianchi", "75", "due", "pane");
    QTest::newRow("unique entry") << Cards{a, b} << 1 << 2;
    TScheda later = a;
    later[Paziente] = "Verdi";
    later[Pranzo] = "minestra";
    // Entries are equal because neither the name nor the lunch foods appear in an entry's text.
    // Double-clicking row 0 loads card 3, the last card with that text.
    QTest::newRow("equal entries: the last card wins") << Cards{a, b, later, b} << 0 << 3;
    TScheda nameless = a;
    nameless[Paziente].clear();
    nameless[Pranzo] = "senza nome";
    // The nameless card is not listed, but its text equals that of row 0, so that row loads card
    // 3.
    QTest::newRow("a card without name takes part") << Cards{a, b, nameless} << 0 << 3;
}

void TestLists::doubleClick() {
    QFETCH(Cards, cards);
    QFETCH(int, row);
    QFETCH(int, position);
    writeCards(cards);
    // Both list windows call a card back the same way.
    for (bool print : {false, true}) {
        // A fresh card first, so that a position left over from the previous pass cannot satisfy
        // the check.
        d_->newCard();
        std::unique_ptr<RecordListWindow> w;
        if (print)
            w = open<TfrmStampaDiario>();
        else
            w = open<TfrmRiepDiario>();
        QVERIFY(w);
        clickRow(listOf(w.get()), row, true);
        QTRY_VERIFY(!w->isVisible());
        // The position is the card's 1-based index in the file, as text.
        QCOMPARE(d_->position(), QString::number(position));
        const TScheda &expected = cards[position - 1];
        // Every workspace field must match the expected card.
        for (int f = 0; f < kFieldCount; ++f)
            QCOMPARE(d_->field(f)->text(), expected[f]);
    }
}

void TestLists::doubleClickWithoutSelectionCloses() {
    auto w = open<TfrmRiepDiario>();
    QVERIFY(w);
    d_->newCard();
    const QString before = d_->field(Pranzo)->text();
    QListView *list = listOf(w.get());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       QPoint(20, list->viewport()->height() - 5)); // below the entries
    QTRY_VERIFY(!w->isVisible());
    // With nothing selected, the window closes without loading a card, so the new card stays on
    // screen.
    QCOMPARE(d_->position(), QString());
    QCOMPARE(d_->field(Pranzo)->text(), before);
}

void TestLists::bothWindowsPrintTheSamePages() {
    Cards cards;
    for (int k = 1; k <= 200; ++k)
        cards << card("Rossi", QString::number(60 + k % 30), QStringLiteral("giorno %1").arg(k));
    writeCards(cards);

    auto search = open<TfrmRiepDiario>();
    QVERIFY(search);
    // Local variable search hides the member function, hence this->.
    this->search(search.get(), "giorno 150"); // the whole list prints whatever is selected
    click(search.get(), "btnStampa");
    QCOMPARE(dialogs_, 1);
    QVERIFY(search->isVisible()); // the window stays open
    auto print = open<TfrmStampaDiario>();
    QVERIFY(print);
    QCOMPARE(print->windowTitle(), QString(" Stampa diario alimentare"));
    click(print.get(), "btnStampa");
    QCOMPARE(dialogs_, 2);

    const auto &pages = search->frxReport().preparedPages();
    // The 200 entries fill four prepared pages, and the two windows must lay out identical pages.
    QCOMPARE(pages.size(), size_t(4));
    QVERIFY(pages == print->frxReport().preparedPages());
    QCOMPARE(pages.front().find("txtTitolo")->text(), QString("Diario di Rossi"));
    // Collects the lines of every page's txtRiepilogo object, in page order.
    const auto linesOn = [](const std::vector<PreparedPage> &laidOut) {
        QStringList printed;
        for (const PreparedPage &p : laidOut)
            if (const ReportObject *lines = p.find("txtRiepilogo"))
                for (int k = 0; k < lines->lineCount(); ++k)
                    printed += lines->line(k);
        return printed;
    };
    const QStringList printed = linesOn(pages);
    QCOMPARE(printed.size(), 200);
    QCOMPARE(printed.first(), Summary::entry(cards.first()));
    QCOMPARE(printed.last(), Summary::entry(cards.last()));
    // The pages read the entries where the list kept them: closing the
    // window lets the list go, not the pages' lines.
    print->close();
    QTRY_VERIFY(!print->isVisible());
    QCOMPARE(linesOn(print->frxReport().preparedPages()), printed);
}

void TestLists::listPdf() {
    Cards cards = searchCards();
    // A note long enough to run past the page, so that its FINE tail gets clipped.
    cards << card("Rossi", "70", "[DATE] " + QString(200, 'z') + "FINE");
    writeCards(cards);
    acceptDialog_ = true;
    auto w = open<TfrmStampaDiario>();
    QVERIFY(w);
    click(w.get(), "btnStampa");
    QVERIFY(QFile::exists(pdf_));
    const QString text = pdfText(pdf_);
    QVERIFY2(text.contains("Diario di Rossi"), qPrintable(text));
    // pdftotext approximates the spacing of the columns.
    QVERIFY2(text.simplified().contains("Peso: kg 72,5 Data: 14/07/2014 Meta: kg 68 Differenza: "
                                        "kg 4,5 Tot. kcal: 1850 Note: Pasta"),
             qPrintable(text));
    QVERIFY(text.contains("Note: pasta e fagioli"));
    QVERIFY(text.contains("Note: [DATE] zzz"));
    QVERIFY(!text.contains("FINE")); // past the right edge
    QVERIFY(text.contains("Stampa eseguita in data " + Formats::today()));
    // The nameless card is not printed.
    QVERIFY(!text.contains("senza nome"));
    // The job's name is the file name proposed for a PDF.
    QCOMPARE(docName_, "Diario di Rossi - diario " + QDate::currentDate().toString("yyyy-MM-dd"));
}

// Past the cards read before the window shows, the rest comes in behind the
// first rows: in file order, found by Trova even while still being read, and
// never into a window closed meanwhile.
void TestLists::longDiaryListsTheRestAfterShowing() {
    // Cards past kCardsBeforePaint arrive only after the window shows. The extra 300 make sure
    // that part of the reading happens.
    const int total = int(DiaryFile::kCardsBeforePaint) + 300;
    Cards cards;
    for (int k = 0; k < total; ++k)
        cards << card(k == 5 ? "" : "Rossi", "70", QStringLiteral("giorno %1").arg(k));
    cards.last()[Note] = "ultima";
    writeCards(cards);

    auto closed = open<TfrmRiepDiario>();
    QVERIFY(closed);
    QAbstractItemModel *model = listOf(closed.get())->model();
    // Closed before the rest is read, so its list must stay empty even once pending events run.
    closed->close();
    QCOMPARE(model->rowCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(model->rowCount(), 0);

    auto w = open<TfrmRiepDiario>();
    QVERIFY(w);
    model = listOf(w.get())->model();
    search(w.get(), "ultima");
    // Searching the last card's note sees the whole file. The list holds total cards minus the
    // nameless one, and the match is the last row, total - 2.
    QCOMPARE(model->rowCount(), total - 1);
    QCOMPARE(selected(listOf(w.get())), total - 2);
    QCOMPARE(w->findChild<QLabel *>("lblNessuna")->text(), QString());
    for (const int k : {0, 6, int(DiaryFile::kCardsBeforePaint), total - 1})
        QCOMPARE(model->index(k - 1 + (k < 5), 0).data().toString(), Summary::entry(cards[k]));
}

void TestLists::annullaStopsALongPrint_data() {
    QTest::addColumn<bool>("earlierFile");
    QTest::newRow("new file") << false;
    QTest::newRow("over an earlier file") << true;
}

// A print of 20,000 cards shows its progress; Annulla stops the drawing and
// leaves neither a partial PDF nor a temporary file, and an earlier file as it was.
void TestLists::annullaStopsALongPrint() {
    QFETCH(bool, earlierFile);
    Cards cards;
    // 20,000 cards make several hundred pages, long enough for Annulla to be pressed in the middle
    // of drawing.
    for (int k = 0; k < 20000; ++k)
        cards << card("Rossi", "70", QStringLiteral("giorno %1").arg(k));
    writeCards(cards);
    if (earlierFile) {
        // An earlier PDF at the output path, which the stopped print must leave as it was.
        QFile f(pdf_);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("prima");
    }
    acceptDialog_ = true;
    // At once, whatever the machine's speed.
    PrintProgress::setShowAfter(0);
    // Puts the delay back for later tests, even when a failed check returns early.
    const auto restore = qScopeGuard([] { PrintProgress::setShowAfter(500); });
    auto w = open<TfrmStampaDiario>();
    QVERIFY(w);
    QString label;
    QTimer poll;
    // Waits until the progress dialog is drawing pages, records its label and clicks its button.
    connect(&poll, &QTimer::timeout, [&] {
        auto *dlg = w->findChild<QProgressDialog *>();
        if (!dlg || !dlg->isVisible() || !dlg->labelText().startsWith("Stampa della pagina"))
            return;
        label = dlg->labelText();
        auto *annulla = dlg->findChild<QPushButton *>();
        QVERIFY(annulla);
        QCOMPARE(annulla->text(), QString("Annulla"));
        poll.stop();
        QTest::mouseClick(annulla, Qt::LeftButton);
    });
    poll.start(20);
    click(w.get(), "btnStampa");
    // A poll still running means no progress dialog ever reached page drawing.
    QVERIFY2(!poll.isActive(), "no progress dialog");
    QCOMPARE(dialogs_, 1);
    // Stopped before the last of its 400-odd pages.
    QVERIFY2(!label.contains(QRegularExpression("pagina (\\d+) di \\1 ")), qPrintable(label));
    QVERIFY(!w->findChild<QProgressDialog *>());
    // Names starting with stampa.pdf include any temporary sibling file. Only the earlier file may
    // remain.
    const QStringList left = QDir(dir_.path()).entryList({"stampa.pdf*"}, QDir::Files);
    QCOMPARE(left, earlierFile ? QStringList{"stampa.pdf"} : QStringList{});
    if (earlierFile) {
        QFile f(pdf_);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("prima"));
    }
    // The override cursor set for the print must be gone.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestLists::workspaceCommandsOpenTheWindows() {
    auto cmd = [&](const char *name) { return d_->findChild<QAbstractButton *>(name); };
    QString seen;
    // The search command: a modal window over the workspace; a double click
    // brings the card back and closes it.
    QTimer::singleShot(0, [&] {
        // Runs inside the search window's modal loop. Row 3 is file card 5, the one whose note is
        // "pasta e fagioli".
        auto *w = qobject_cast<TfrmRiepDiario *>(QApplication::activeModalWidget());
        if (!w)
            return;
        seen = w->objectName();
        clickRow(listOf(w), 3, true);
    });
    // The click returns only once the modal window has closed, so the checks below see its result.
    QTest::mouseClick(cmd("cmdTrova"), Qt::LeftButton);
    QCOMPARE(seen, QString("frmRiepDiario"));
    QCOMPARE(d_->position(), QString("5"));
    QCOMPARE(d_->field(Note)->text(), QString("pasta e fagioli"));

    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TfrmStampaDiario *>(QApplication::activeModalWidget());
        if (!w)
            return;
        seen = w->objectName();
        // btnChiudi closes the diary print window without printing, so no dialog is counted.
        QTest::mouseClick(w->findChild<QPushButton *>("btnChiudi"), Qt::LeftButton);
    });
    QTest::mouseClick(cmd("cmdStampaDiario"), Qt::LeftButton);
    QCOMPARE(seen, QString("frmStampaDiario"));

    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TfrmStampaScheda *>(QApplication::activeModalWidget());
        if (!w)
            return;
        seen = w->objectName();
        // The dialog answers no, because acceptDialog_ is false, so it is counted once and nothing
        // is printed.
        QTest::mouseClick(w->findChild<QPushButton *>("btnStampa"), Qt::LeftButton);
    });
    QTest::mouseClick(cmd("cmdStampaScheda"), Qt::LeftButton);
    QCOMPARE(seen, QString("frmStampaScheda"));
    QCOMPARE(dialogs_, 1);
}

void TestLists::cardPrint_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("printed");
    // Each row types one value into one workspace field. It names the report memo that must show
    // it and the text that memo must print.
    QTest::newRow("height in cm") << int(Statura) << "170"
                                  << "txtStatura"
                                  << "170 cm";
    // An empty height still prints its unit, with a space before it.
    QTest::newRow("empty height") << int(Statura) << ""
                                  << "txtStatura"
                                  << " cm";
    QTest::newRow("zero height") << int(Statura) << "0"
                                 << "txtStatura"
                                 << "0 cm";
    QTest::newRow("empty proteins") << int(ColProteine) << ""
                                    << "txtColProteine_G1"
                                    << "Proteine: ";
    QTest::newRow("fats") << int(SpuGrassi) << "12,5"
                          << "txtSpuGrassi_G1"
                          << "Grassi: 12,5";
    QTest::newRow("carbohydrates") << int(PraCarbo) << "30"
                                   << "txtPraCarbo_G1"
                                   << "Carboidrati: 30";
    QTest::newRow("kcal zero") << int(MerKcal) << "0"
                               << "txtMerKcal_G1"
                               << "KCAL: 0";
    QTest::newRow("weight without unit") << int(Peso) << "72"
                                         << "txtPeso"
                                         << "72";
    QTest::newRow("total without words") << int(TotKcal) << "1850"
                                         << "txtTotKcal_G1"
                                         << "1850";
    // Spaces around the text are trimmed and inner ones are kept.
    QTest::newRow("trimmed") << int(Paziente) << "  Rossi Mario "
                             << "txtPaziente"
                             << "Rossi Mario";
    QTest::newRow("brackets printed literally") << int(Note) << "[DATE] [txtNome]"
                                                << "txtNote"
                                                << "[DATE] [txtNome]";
    QTest::newRow("foods of dinner") << int(Cena) << "pesce alla griglia"
                                     << "txtCena_G1"
                                     << "pesce alla griglia";
}

// What the workspace shows, saved or not, lands in its memo with its words.
void TestLists::cardPrint() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, memo);
    QFETCH(QString, printed);
    d_->newCard();
    // Set on screen only and never saved, so the print has to read the workspace and not the file.
    d_->field(field)->setText(typed);
    auto w = open<TfrmStampaScheda>();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString(" Stampa scheda"));
    click(w.get(), "btnStampa");
    QCOMPARE(dialogs_, 1);
    QVERIFY(!w->isVisible()); // closes after a cancelled dialog too
    const auto &pages = w->repScheda().preparedPages();
    QCOMPARE(pages.size(), size_t(1));
    QCOMPARE(pages.front().find(memo)->text(), printed);
    // txtNome carries the diary's title passed to setDiary.
    QCOMPARE(pages.front().find("txtNome")->text(), QString("Diario di Rossi"));
    // No meal composed with foods: no line of fibre and salt.
    QVERIFY(pages.front().find("txtNutrientiGiorno")->text().isEmpty());
}

void TestLists::cardPdf() {
    d_->newCard();
    d_->field(Statura)->setText("170");
    d_->field(ColProteine)->setText("12");
    // Dinner overflows its memo, so its FINE tail must be cut off.
    d_->field(Cena)->setText(QString(240, 'm') + "FINE");
    // A snack composed with foods: 40 g of bread and an apple.
    CardMeals snack;
    // The snack's fields are copied from a card carrying these meals, and the meals themselves are
    // then set, so the screen and the meals agree.
    snack[1] = MealCards::breakfast("Mela", 0);
    const TScheda withFoods = MealCards::withMeals(d_->cardFromFields(), snack);
    for (int f : MealMemory::fields(1))
        d_->field(f)->setText(withFoods[f]);
    d_->setMeals(snack);
    acceptDialog_ = true;
    auto w = open<TfrmStampaScheda>();
    QVERIFY(w);
    click(w.get(), "btnStampa");
    QVERIFY(!w->isVisible());
    const QString text = pdfText(pdf_);
    QVERIFY2(text.contains("Diario di Rossi"), qPrintable(text));
    for (const char *words : {"DATI PERSONALI", "ALIMENTI ASSUNTI", "PESO CORPOREO",
                              "TOTALE KCAL ASSUNTE:", "170 cm", "Proteine: 12", "KCAL: 0"})
        QVERIFY2(text.contains(words), words);
    QVERIFY(text.contains("mmmmmmmmmm"));
    // These nutrient lines print only because a meal was composed from foods.
    QVERIFY2(text.contains("Grassi saturi 0,3 g") && text.contains("Sale 0,5 g (solo i pasti"),
             qPrintable(text));
    QVERIFY(!text.contains("FINE")); // a long text is cut at its memo's edge
    QVERIFY(!text.contains("Denominazione Studio Dietologico"));
    // The job name is the diary's title, the word "scheda" and today's date in yyyy-MM-dd form.
    QCOMPARE(docName_, "Diario di Rossi - scheda " + QDate::currentDate().toString("yyyy-MM-dd"));
}

void TestLists::cardPrintCancelledOrAnnulla() {
    auto w = open<TfrmStampaScheda>();
    QVERIFY(w);
    // Annulla closes the window with no print dialog and no prepared page.
    click(w.get(), "btnAnnulla");
    QVERIFY(!w->isVisible());
    QCOMPARE(dialogs_, 0);
    QVERIFY(w->repScheda().preparedPages().empty());
}

void TestLists::pdfProposedInDocuments_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("documents");   // the desktop has a documents folder
    QTest::addColumn<QString>("expected"); // under $HOME; <d> today
    QTest::newRow("diary print, an earlier one kept")
        << "diario" << true << "Documents/Diario di Rossi - diario <d> (2).pdf";
    QTest::newRow("card print") << "scheda" << true << "Documents/Diario di Rossi - scheda <d>.pdf";
    // Without a Documents folder, the file is proposed directly in $HOME.
    QTest::newRow("no documents folder: home")
        << "scheda" << false << "Diario di Rossi - scheda <d>.pdf";
}

void TestLists::pdfProposedInDocuments() {
    QFETCH(QString, window);
    QFETCH(bool, documents);
    QFETCH(QString, expected);
    const QString home = home_.path() + '/';
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    expected.replace("<d>", today);
    // Removed on every row, so the folder exists only when the row asks for it.
    QDir(home + "Documents").removeRecursively();
    if (documents) {
        QVERIFY(QDir().mkpath(home + "Documents"));
        Fixtures::writeFile(home + "Documents/Diario di Rossi - diario " + today + ".pdf", "prima");
    }
    // The real dialog: its file field is read while it is open, then it is
    // cancelled. It opens on the default printer as before.
    MessageFunnel::setPrintDialog({});
    // The counting dialog is put back however the test ends.
    const auto standIn = qScopeGuard([this] { useStandInDialog(); });
    QString proposed;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        // Reads the real QPrintDialog's "filename" field when it has one, then rejects the dialog.
        auto *dlg = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        poll.stop();
        if (auto *file = dlg->findChild<QLineEdit *>("filename"))
            proposed = file->text();
        dlg->reject();
    });
    poll.start(20);
    std::unique_ptr<QWidget> w;
    if (window == "diario") {
        w = open<TfrmStampaDiario>();
    } else {
        d_->newCard();
        w = open<TfrmStampaScheda>();
    }
    QVERIFY(w);
    click(w.get(), "btnStampa");
    QCOMPARE(proposed, home + expected);
    // The dialog was rejected, so nothing was written at the proposed path.
    QVERIFY(!QFile::exists(home + expected));
    // The earlier diary PDF must be left as it was.
    if (documents)
        QCOMPARE(Fixtures::readAll(home + "Documents/Diario di Rossi - diario " + today + ".pdf"),
                 QByteArray("prima"));
}

NUTREVO_TEST_MAIN(TestLists)
#include "tst_lists.moc"
