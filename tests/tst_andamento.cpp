/*
 * Checks the trend window TfrmAndamento on diaries written by writeDiary from short
 * "date|weight|target|kcal" rows, with today fixed at kToday so every period gives the same cards
 * on each run. source() builds the TrendSource and routes showCard into shown_, so the position of
 * the card opened from a chart point or a table row can be checked. Charts are found by object
 * name, and the weight chart's scatter series gives the points and, mapped to the viewport, the
 * positions to double click. Printing goes through MessageFunnel::setPrintDialog into a PDF whose
 * text pdfText extracts, and every test that sets the hook clears it after the click.
 */
#include "MealCards.h"
#include "PdfText.h"
#include "ScriptedMessages.h"
#include "plan/PlanStore.h"
#include "storage/DiaryFile.h"
#include "storage/ProgramFolder.h"
#include "storage/Scheda.h"
#include "trend/Andamento.h"
#include "trend/ChartPoints.h"
#include "ui/MessageFunnel.h"
#include "workspace/Diario.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Scheda;

namespace {
// The 90-day period starts on 01/01/2024 from this date, which keeps 05/01 inside and leaves it
// out of 30 days.
const QDate kToday(2024, 3, 31);

// Always writes Rossi.dia in the given directory, truncating it, and returns an empty path if it
// cannot open it. Cards are written in row order, so a card's position is its row's index plus
// one. Missing parts of a row become empty fields.
QString writeDiary(const QTemporaryDir &dir, const QStringList &cards) {
    const QString path = dir.filePath("Rossi.dia");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    for (const QString &row : cards) {
        const QStringList p = row.split(u'|'); // date|weight|target|total kcal
        TScheda c;
        c[Paziente] = "Mario Rossi";
        c[Data] = p.value(0);
        c[Peso] = p.value(1);
        c[Obiettivo] = p.value(2);
        c[TotKcal] = p.value(3);
        f.write(c.toBytes());
    }
    return path;
}

// Positions 1 to 9 in file order, dates out of order, one of each kind of skip.
const QStringList kFixture{
    "10/03/2024|80|75|1800", "01/03/2024|81|75|2000", "15/03/2024|79,5|75|1600",
    "15/03/2024|79|74|1500", "31/02/2024|82|75|",     "|80|75|",
    "20/03/2024|0|75|1700",  "05/01/2024|84|76|2200", "30/03/2024|78,5|74|1400"};

// The weight chart's point markers.
QScatterSeries *markers(QWidget &w) {
    // Returns the first scatter series of the weight chart, or null when there is none.
    for (QAbstractSeries *s : w.findChild<QChartView *>("grfPeso")->chart()->series())
        if (auto *scatter = qobject_cast<QScatterSeries *>(s))
            return scatter;
    return nullptr;
}

} // namespace

// The trend window on a small diary: summary, period, table, double click,
// image, print and the empty cases.
class TestAndamento : public QObject {
    Q_OBJECT
private slots:
    // dir_ belongs to the test object, so it lasts for the whole run; only Rossi.dia is rewritten
    // each time, and other files remain.
    void init() { QVERIFY(dir_.isValid()); }
    void summaryFollowsThePeriod();
    void doubleClickOnAPointShowsItsCard();
    void tableShowsThePointsAndOpensACard();
    void nothingToDraw_data();
    void nothingToDraw();
    void unsavedCardIsNamedInTheHint();
    void savesPngAndPdf();
    void printsChartsAndSummaryOnOnePage();
    void printThatCannotStartSaysSoOnce_data();
    void printThatCannotStartSaysSoOnce();
    void workspaceOpensItWithCtrlGAndShowsThePickedCard();
    void longDiaryIsDrawnAfterTheWindowShows();
    void planStepsAndDaysOnPlan_data();
    void planStepsAndDaysOnPlan();

private:
    TrendSource source(const QStringList &cards, bool changed = false) {
        TrendSource s;
        s.diaryPath = writeDiary(dir_, cards);
        s.diaryName = "Rossi";
        s.cardChanged = changed;
        // Records the position of the card the window asks to show.
        s.showCard = [this](qint64 k) { shown_ = k; };
        return s;
    }

    QTemporaryDir dir_;
    qint64 shown_ = 0;
};

void TestAndamento::summaryFollowsThePeriod() {
    TfrmAndamento w(source(kFixture), nullptr, kToday);
    w.show();
    auto *summary = w.findChild<QPlainTextEdit *>("txtRiepilogo");
    QScatterSeries *points = markers(w);
    QVERIFY(summary && points);
    // Opens on 90 days: 05/01 is in.
    QString text = summary->toPlainText();
    // Six days have a card: 05/01, 01/03, 10/03, 15/03, 20/03 and 30/03. The change is 78,5 − 84 =
    // −5,5 kg over 85 days, about −0,45 → −0,5 a week.
    QVERIFY2(text.contains("Periodo: dal 01/01/2024 al 30/03/2024\n"
                           "Giorni con una scheda: 6\n"
                           "Primo peso: 84,0 kg il 05/01/2024\n"
                           "Ultimo peso: 78,5 kg il 30/03/2024\n"
                           "Variazione: -5,5 kg (-0,5 kg a settimana)"),
             qPrintable(text));
    // (2200 + 2000 + 1800 + 1500 + 1700 + 1400) / 6 = 1766,7 → 1767; 20/03 counts here even with
    // no weight.
    QVERIFY2(text.contains("Media giornaliera: 1767 kcal (su 6 giorni)"), qPrintable(text));
    // Card 6 has no date, card 5 has 31/02, card 7 has weight 0, and card 3 is replaced by card 4
    // of the same day.
    QVERIFY2(text.contains("Schede non disegnate: 1 senza data, 1 con data non valida, 1 senza "
                           "peso, 1 sostituita da una scheda successiva dello stesso giorno."),
             qPrintable(text));
    // Five points, because 20/03 has no weight.
    QCOMPARE(points->count(), 5);

    // The user picks 30 days with the keyboard.
    auto *period = w.findChild<QComboBox *>("cboPeriodo");
    period->setFocus();
    // Up moves to the entry listed above the 90-day one.
    QTest::keyClick(period, Qt::Key_Up);
    QCOMPARE(period->currentText(), "Ultimi 30 giorni");
    text = summary->toPlainText();
    // 05/01 drops out, so the first weight becomes that of 01/03.
    QVERIFY2(text.contains("Giorni con una scheda: 5\nPrimo peso: 81,0 kg il 01/03/2024"),
             qPrintable(text));
    // The target is the last card's, 74, and 78,5 − 74 = +4,5.
    QVERIFY2(text.contains("Distanza dall'obiettivo (74,0 kg): +4,5 kg"), qPrintable(text));
    // (2000 + 1800 + 1500 + 1700 + 1400) / 5 = 1680.
    QVERIFY2(text.contains("Media giornaliera: 1680 kcal (su 5 giorni)"), qPrintable(text));
    QCOMPARE(points->count(), 4);
}

void TestAndamento::doubleClickOnAPointShowsItsCard() {
    TfrmAndamento w(source(kFixture), nullptr, kToday);
    w.setPeriod(Trend::Period::Days30);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *view = w.findChild<QChartView *>("grfPeso");
    QScatterSeries *points = markers(w);
    // 15/03 holds two cards: the point is the later one, card 4.
    const QPointF value(QDate(2024, 3, 15).startOfDay(Qt::UTC).toMSecsSinceEpoch(), 79);
    const QPoint at = view->mapFromScene(view->chart()->mapToPosition(value, points));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    // The double click opens card 4, then the window is hidden and accepted.
    QTRY_COMPARE(shown_, 4);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void TestAndamento::tableShowsThePointsAndOpensACard() {
    // Card 10: a day with neither a weight nor kilocalories, drawn in no chart.
    TrendSource s = source(kFixture + QStringList{"25/03/2024|0|75|"});
    // Card 11: a breakfast composed with foods on the 30th, the day's
    // kilocalories as they were; its weight stays card 9's.
    const CardMeals breakfast = MealCards::breakfastOnly("Mela", 0);
    TScheda withFoods = MealCards::withMeals(MealCards::dated("30/03/2024"), breakfast);
    withFoods[TotKcal] = "1400";
    // An empty problem means the card with its breakfast was saved to the diary.
    QVERIFY(MealMemory::saveCard(s.diaryPath, {}, withFoods, breakfast).problem.isEmpty());
    TfrmAndamento w(std::move(s), nullptr, kToday);
    w.setPeriod(Trend::Period::Days30);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *table = w.findChild<QTableView *>("tblPunti");
    auto *toggle = w.findChild<QPushButton *>("btnTabella");
    QVERIFY(!table->isVisible());
    toggle->setFocus();
    // Space on the toggle shows the table in place of the charts.
    QTest::keyClick(toggle, Qt::Key_Space);
    QVERIFY(table->isVisible());
    QVERIFY(!w.findChild<QWidget *>("panGrafici")->isVisible());
    // Five rows: card 10 has neither weight nor kcal, and the two cards of 30/03 share one row.
    QCOMPARE(table->model()->rowCount(), 5);
    const auto row = [table](int r) {
        QStringList cells;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            cells << table->model()->index(r, c).data().toString();
        return cells.join(u';');
    };
    QCOMPARE(row(2), "15/03/2024;79,0;74,0;79,8;1500;;;;");
    // Weight 0 leaves the weight cells empty, while the kcal stay.
    QCOMPARE(row(3), "20/03/2024;;;;1700;;;;"); // a day with kcal and no weight
    // Bread's fibre, sugars, saturated fat and salt; the apple has none, hence the stars.
    QCOMPARE(row(4), "30/03/2024;78,5;74,0;78,5;1400;1,1 *;2,1 *;0,3 *;0,5 *");
    QVERIFY(table->model()
                ->index(4, 8)
                .data(Qt::ToolTipRole)
                .toString()
                .endsWith("(alcuni alimenti senza dati)"));
    // The keyboard reaches the table and Enter opens the card of the row.
    auto *close = w.findChild<QPushButton *>("btnChiudi");
    close->setFocus();
    // Tab from Chiudi reaches the table.
    QTest::keyClick(close, Qt::Key_Tab);
    QVERIFY(table->hasFocus());
    table->setCurrentIndex(table->model()->index(4, 0));
    QTest::keyClick(table, Qt::Key_Return);
    // The row of 30/03 opens card 9, the card whose weight it shows.
    QCOMPARE(shown_, 9);
}

// A diary too long to read before the window shows: the window says it is
// reading and waits with its commands, then draws what it read; closed
// before, it stops the reading.
void TestAndamento::longDiaryIsDrawnAfterTheWindowShows() {
    // One card more than kCardsBeforePaint, so the reading cannot finish before the window shows.
    const int n = int(DiaryFile::kCardsBeforePaint) + 1;
    QStringList cards;
    // One card a day ending on kToday, with weights alternating between 80 and 81.
    for (int k = 0; k < n; ++k)
        cards << QStringLiteral("%1|%2|75|1800")
                     .arg(kToday.addDays(k - n + 1).toString("dd/MM/yyyy"), k % 2 ? "80" : "81");
    {
        // Destroyed while still reading, which must stop the reading.
        TfrmAndamento gone(source(cards), nullptr, kToday);
        QVERIFY(gone.reading());
    }
    TfrmAndamento w(source(cards), nullptr, kToday);
    auto *label = w.findChild<QLabel *>("lblVuoto");
    auto *period = w.findChild<QComboBox *>("cboPeriodo");
    auto *print = w.findChild<QPushButton *>("btnStampa");
    QVERIFY(w.reading());
    QCOMPARE(label->text(), QString("Lettura del diario in corso…"));
    QVERIFY(!period->isEnabled() && !print->isEnabled());
    w.show();
    // The reading completes only after show, so the test waits for it.
    QTRY_VERIFY(!w.reading());
    QCOMPARE(w.series().cards, n);
    QVERIFY(period->isEnabled() && print->isEnabled());
    QCOMPARE(label->text(), QString());
    QVERIFY(w.findChild<QWidget *>("panGrafici")->isVisible());
    const QString text = w.findChild<QPlainTextEdit *>("txtRiepilogo")->toPlainText();
    // The default 90-day period keeps 90 of the n cards.
    QVERIFY2(text.contains("Giorni con una scheda: 90\n"), qPrintable(text));
    QCOMPARE(markers(w)->count(), 90);
}

void TestAndamento::nothingToDraw_data() {
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<QString>("line");
    QTest::newRow("empty diary") << QStringList{} << "Il diario non contiene nessuna scheda";
    // "1/1/24" does not fit the dd/MM/yyyy date form, so neither card has a valid date.
    QTest::newRow("no dates") << QStringList{"|80||", "1/1/24|80||"}
                              << "Nessuna scheda del diario ha una data valida e un peso";
    QTest::newRow("one card") << QStringList{"01/03/2024|80|75|1500"}
                              << "Il diario ha un peso in un solo giorno";
}

void TestAndamento::nothingToDraw() {
    QFETCH(QStringList, cards);
    QFETCH(QString, line);
    TfrmAndamento w(source(cards), nullptr, kToday);
    w.show();
    auto *empty = w.findChild<QLabel *>("lblVuoto");
    QVERIFY(empty->isVisible());
    QVERIFY2(empty->text().startsWith(line), qPrintable(empty->text()));
    QVERIFY(!w.findChild<QWidget *>("panGrafici")->isVisible());
    QVERIFY(!w.findChild<QPushButton *>("btnSalvaImmagine")->isEnabled());
    // Changing the period on an empty diary must keep the empty message.
    w.setPeriod(Trend::Period::All); // no crash on any period
    QVERIFY(empty->isVisible());
}

void TestAndamento::planStepsAndDaysOnPlan_data() {
    // Prescriptions "from|kcal"; the 30 days to 30/03 hold cards on 01/03 (2000),
    // 10/03 (1800), 15/03 (1500), 20/03 (1700) and 30/03 (1400).
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("steps"); // "first day-last day|kcal"
    QTest::newRow("no plan") << QStringList{} << QString() << QStringList{};
    QTest::newRow("two prescriptions")
        << QStringList{"05/03/2024|1800", "20/03/2024|1500"}
        << "Giorni nel piano: 2 su 5 con una scheda (1 senza un piano in vigore)"
        << QStringList{"05/03/2024-19/03/2024|1800", "20/03/2024-30/03/2024|1500"};
    QTest::newRow("started before the period")
        << QStringList{"01/01/2024|2000"} << "Giorni nel piano: 2 su 5 con una scheda"
        << QStringList{"01/03/2024-30/03/2024|2000"};
}

void TestAndamento::planStepsAndDaysOnPlan() {
    QFETCH(QStringList, plan);
    QFETCH(QString, line);
    QFETCH(QStringList, steps);
    TrendSource s = source(kFixture);
    // dir_ lasts across rows, so a plan saved by an earlier row would otherwise still be read.
    QFile::remove(PlanStore::pathOf(s.diaryPath)); // an earlier row's
    MealPlan::History h;
    for (const QString &row : plan) {
        MealPlan::Prescription p;
        // Each prescription sets only its start day and the kcal of its first day.
        p.from = QDate::fromString(row.section(u'|', 0, 0), "dd/MM/yyyy");
        p.days[0].kcal = row.section(u'|', 1).toDouble();
        h.prescriptions << p;
    }
    if (!plan.isEmpty())
        QCOMPARE(PlanStore::save(s.diaryPath, h, {}).outcome, PlanStore::Saved::Outcome::Saved);

    TfrmAndamento w(std::move(s), nullptr, kToday);
    w.setPeriod(Trend::Period::Days30);
    w.show();
    const QString text = w.findChild<QPlainTextEdit *>("txtRiepilogo")->toPlainText();
    if (line.isEmpty())
        QVERIFY2(!text.contains("nel piano"), qPrintable(text));
    else
        QVERIFY2(text.contains(line), qPrintable(text));

    QChart *chart = w.findChild<QChartView *>("grfKcal")->chart();
    QLineSeries *series = nullptr;
    for (QAbstractSeries *a : chart->series())
        if (a->name() == "Piano")
            series = qobject_cast<QLineSeries *>(a);
    // The "Piano" series exists even when there is no plan.
    QVERIFY(series);
    QList<QPointF> expected;
    // Returns the day's UTC midnight in milliseconds, shifted by the given number of days.
    const auto x = [](const QString &day, double half) {
        return double(
                   QDate::fromString(day, "dd/MM/yyyy").startOfDay(Qt::UTC).toMSecsSinceEpoch()) +
               half * Trend::kDayMs;
    };
    for (const QString &step : steps) {
        const double kcal = step.section(u'|', 1).toDouble();
        const QString days = step.section(u'|', 0, 0);
        // A step runs from half a day before its first day to half a day after its last one, at a
        // flat kcal value.
        expected << QPointF(x(days.section(u'-', 0, 0), -0.5), kcal)
                 << QPointF(x(days.section(u'-', 1), 0.5), kcal);
    }
    QCOMPARE(series->points(), expected);
    // No legend entry for a line that is not there.
    QCOMPARE(chart->legend()->markers(series).first()->isVisible(), !steps.isEmpty());
}

void TestAndamento::unsavedCardIsNamedInTheHint() {
    TfrmAndamento changed(source(kFixture, true), nullptr, kToday);
    // The hint mentions unsaved changes only when cardChanged is set.
    QVERIFY(changed.findChild<QLabel *>("panInfo")->text().contains("modifiche non salvate"));
    TfrmAndamento saved(source(kFixture, false), nullptr, kToday);
    QVERIFY(!saved.findChild<QLabel *>("panInfo")->text().contains("modifiche non salvate"));
}

void TestAndamento::savesPngAndPdf() {
    TfrmAndamento w(source(kFixture), nullptr, kToday);
    w.show();
    const QString png = dir_.filePath("a.png"), pdf = dir_.filePath("a.pdf");
    // The format follows the extension: a PNG image or a PDF that contains the summary text.
    QVERIFY(w.saveImage(png));
    QVERIFY(!QImage(png).isNull());
    QVERIFY(w.saveImage(pdf));
    QVERIFY(pdfText(pdf).contains("Primo peso: 84,0 kg il 05/01/2024"));

    ScriptedMessages boxes;
    // A folder that does not exist gives one Error box and false.
    QVERIFY(!w.saveImage(dir_.filePath("missing/a.png")));
    const auto shown = boxes.take();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Msg::Kind::Error);
    QVERIFY(shown[0].text.startsWith("Impossibile salvare l'immagine"));

    // A link where the picture would go is refused by name; its target stays.
    const QString outside = dir_.filePath("fuori.txt"), link = dir_.filePath("b.png");
    QFile target(outside);
    QVERIFY(target.open(QIODevice::WriteOnly) && target.write("dati") == 4);
    target.close();
    QVERIFY(QFile::link(outside, link));
    // Refused with a box naming the link, and the target keeps its four bytes.
    QVERIFY(!w.saveImage(link));
    const auto refused = boxes.take();
    QCOMPARE(refused.size(), 1);
    QVERIFY(refused[0].text.contains("b.png"));
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), QByteArray("dati"));
}

void TestAndamento::printsChartsAndSummaryOnOnePage() {
    const QString pdf = dir_.filePath("print.pdf");
    QString docName;
    // The hook redirects the printer to a PDF file and reports the dialog as accepted.
    MessageFunnel::setPrintDialog([&](QWidget *, QPrinter &printer) {
        docName = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    TfrmAndamento w(source(kFixture), nullptr, kToday);
    w.show();
    w.findChild<QPushButton *>("btnStampa")->click();
    // Cleared right after the click, so later tests do not print into this file.
    MessageFunnel::setPrintDialog({});
    // Named after the diary, what is printed and the day, also as a PDF.
    QVERIFY2(docName.startsWith("Rossi - andamento 20"), qPrintable(docName));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains("Andamento - Rossi"), qPrintable(text));
    QVERIFY(text.contains("Ultimo peso: 78,5 kg il 30/03/2024"));
    QVERIFY(text.contains("Peso (kg)")); // the chart's title
    // pdfText ends each page with a form feed, so one feed means one page.
    QCOMPARE(text.count(u'\f'), 1);      // one page
}

void TestAndamento::printThatCannotStartSaysSoOnce_data() {
    QTest::addColumn<bool>("chosen");
    QTest::newRow("a PDF in a folder that is not there") << true;
    QTest::newRow("the print dialog cancelled") << false;
}

void TestAndamento::printThatCannotStartSaysSoOnce() {
    QFETCH(bool, chosen);
    const QString pdf = dir_.filePath("manca/print.pdf");
    MessageFunnel::setPrintDialog([&](QWidget *, QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return chosen;
    });
    ScriptedMessages boxes;
    TfrmAndamento w(source(kFixture), nullptr, kToday);
    w.show();
    w.findChild<QPushButton *>("btnStampa")->click();
    MessageFunnel::setPrintDialog({});
    const QList<ScriptedMessages::Box> shown = boxes.take();
    // An unreachable output file gives exactly one Error. A cancelled dialog gives no box at all,
    // and in neither case is a file made.
    if (chosen)
        QCOMPARE(shown, (QList<ScriptedMessages::Box>{
                            {Msg::Kind::Error, "Stampa non riuscita: impossibile accedere alla "
                                               "stampante o al file di destinazione."}}));
    else
        QVERIFY(shown.isEmpty());
    QVERIFY(!QFile::exists(pdf));
}

void TestAndamento::workspaceOpensItWithCtrlGAndShowsThePickedCard() {
    // Points the program folder at the temporary directory; it is set back at the end of the test.
    ProgramFolder::setOverride(dir_.path());
    TfrmDiario ws;
    ws.setDiary(writeDiary(dir_, kFixture), "Rossi", dir_.filePath("Rossi.ini"));
    ws.show();
    ws.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ws));
    ws.field(Peso)->setText("77"); // typed on a new card, not saved
    // Leaving that card for the picked one asks first, as the search does.
    ScriptedMessages boxes;
    // The question about saving the typed card comes during the double click, and No throws away
    // the typed weight.
    boxes.answer(Msg::Answer::No);

    QString hint;
    bool seen = false;
    // Queued before Ctrl+G, so it runs inside the trend window's modal loop.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TfrmAndamento *>(QApplication::activeModalWidget());
        // seen stays false when the modal widget is not a TfrmAndamento.
        if (!(seen = w != nullptr))
            return;
        hint = w->findChild<QLabel *>("panInfo")->text();
        w->setPeriod(Trend::Period::Days30);
        auto *view = w->findChild<QChartView *>("grfPeso");
        const QPointF value(QDate(2024, 3, 10).startOfDay(Qt::UTC).toMSecsSinceEpoch(), 80);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->mapFromScene(view->chart()->mapToPosition(value, markers(*w))));
        if (w->isVisible()) // the double click missed: do not hang
            w->reject();
    });
    // Ctrl+G opens the trend window modally, and this returns once it has closed.
    QTest::keyClick(&ws, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(seen);
    QVERIFY2(hint.contains("modifiche non salvate"), qPrintable(hint));
    const QList<ScriptedMessages::Box> asked = boxes.take();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().text, "Salvare le modifiche alla scheda?");
    // Card 1 of the file is the one of 10/03.
    QCOMPARE(ws.position(), "1");
    QCOMPARE(ws.field(Peso)->text(), "80");
    QCOMPARE(ws.field(Data)->text(), "10/03/2024");
    ProgramFolder::setOverride({});
}

QTEST_MAIN(TestAndamento)
#include "tst_andamento.moc"
