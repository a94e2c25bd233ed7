/*
 * Tests the meal-plan window TfrmPiano, its links with the diary workspace and the period report
 * TfrmResoconto. Each test gets a FakeWorkspace on a three-card diary in a temporary folder, and
 * the plan window is built on it with today fixed at 01/03/2024, so dates shown and saved can be
 * compared exactly. Fields are typed key by key and buttons clicked by object name. Results are
 * then read back from the fields, from the plan file beside the diary through PlanStore, from
 * message boxes caught by ScriptedMessages and, for printing, from the text of a PDF. cleanup
 * deletes the window before the workspace it was built on.
 */
#include "Fixtures.h"
#include "PdfText.h"
#include "ReportCards.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "plan/Piano.h"
#include "plan/PlanStore.h"
#include "plan/Resoconto.h"
#include "plan/VisitReport.h"
#include "storage/ProgramFolder.h"
#include "ui/DiaryWorkspace.h"
#include "workspace/Diario.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using Boxes = QList<ScriptedMessages::Box>;
using MealPlan::Amount;

namespace {
// The open diary as the window sees it: a file and the subject data on screen.
struct FakeWorkspace final : DiaryWorkspace {
    // Parent for the dialogs the window opens over the workspace.
    QWidget owner;
    // Its diary path is set in init; the plan file is found from that path.
    DiarySession diary;
    // Subject fields keyed by Scheda field; a missing key reads as an empty string through
    // value(), which is how calcolaProposesOnlyWhenAsked leaves the height out.
    QHash<int, QString> texts;
    QWidget *ownerWidget() override { return &owner; }
    const DiarySession &session() const override { return diary; }
    QString fieldText(int f) const override { return texts.value(f); }
    void setFieldText(int f, const QString &text) override { texts[f] = text; }
    // No card on screen: an empty card is returned and showCard ignores what it gets.
    TScheda cardFromFields() const override { return {}; }
    void showCard(const TScheda &, qint64, const QByteArray &) override {}
    // Always agrees to leave the card, so nothing stops the window from going on.
    bool mayLeaveCard(QWidget *) override { return true; }
};

// Cards on 02/01, 03/01 and 04/01/2024, the last one weighing 73 kg.
const QDate kToday{2024, 3, 1};
} // namespace

// The plan window as a dietitian uses it: typing a plan, the figures that
// follow, saving it beside the diary, and the mistakes it refuses.
class TestPiano : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedPlanIsSavedBesideTheDiary();
    void newPrescriptionKeepsThePastOne();
    void badInputIsNotSaved_data();
    void badInputIsNotSaved();
    void calcolaProposesOnlyWhenAsked();
    void closingAsksAboutChanges();
    void damagedFileIsToldNotFatal();
    void workspaceShowsThePlanBesideTheCard();
    void workspaceNamesADamagedPlanOnce();
    void stampaPianoPrintsTheSavedPlan();
    void resocontoPrintsThePeriod();

private:
    // Print dialogs answered by printing to pdf, and counted.
    void printTo(const QString &pdf);
    // The workspace on the diary, shown as the user gets it.
    void openWorkspace(TfrmDiario &d);
    // A missing or hidden label counts as no figure, since the workspace hides plan labels that
    // have nothing to say.
    static QString figure(TfrmDiario &d, const char *name) {
        auto *l = d.findChild<QLabel *>(QString::fromLatin1(name));
        return l && l->isVisible() ? l->text() : QString();
    }
    void open();
    // A missing widget ends the run with its name instead of dereferencing null later.
    template <class W> W *child(const char *name) {
        W *w = frm_->findChild<W *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    // Select all then key clicks replaces the whole text through keystrokes, so the window's edit
    // handlers react as they would to a user.
    void type(const char *field, const QString &text) {
        auto *e = child<QLineEdit>(field);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // A line edit is read first, then a label; if neither exists, child ends the run.
    QString text(const char *name) {
        if (auto *e = frm_->findChild<QLineEdit *>(QString::fromLatin1(name)))
            return e->text();
        return child<QLabel>(name)->text();
    }

    QTemporaryDir dir_;
    FakeWorkspace *ws_ = nullptr;
    TfrmPiano *frm_ = nullptr;
    // Reset by printTo and raised by each print dialog the window shows.
    int printed_ = 0; // print dialogs shown
};

void TestPiano::init() {
    QVERIFY(dir_.isValid());
    // Hidden files are removed too, so plan files, copies set aside and reports from earlier tests
    // are gone and each test starts with only the diary.
    for (const QString &f : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(dir_.filePath(f));
    ws_ = new FakeWorkspace;
    ws_->diary.setDiary(dir_.filePath("rossi.dia"), QStringLiteral("Rossi"), {});
    // Three cards, as described above kToday, the last weighing 73 kg.
    QVERIFY(Fixtures::writeDiary(ws_->diaryPath(), 3));
}

void TestPiano::cleanup() {
    // The window is deleted first because it was built on *ws_.
    delete frm_;
    frm_ = nullptr;
    delete ws_;
    ws_ = nullptr;
}

void TestPiano::open() {
    // The fixed day is given to the window, so txtDal and the prescription dates use 01/03/2024.
    frm_ = new TfrmPiano(*ws_, kToday);
    frm_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frm_));
}

void TestPiano::typedPlanIsSavedBesideTheDiary() {
    ScriptedMessages boxes;
    open();
    QCOMPARE(frm_->windowTitle(), QString(" Nutrevo - Piano alimentare"));
    QCOMPARE(text("txtDal"), QString("01/03/2024"));
    type("txtKcal", "2000");
    // Percent typed: the grams follow, and follow the kcal too.
    type("txtProteineP", "20");
    // 20 % of 2000 kcal is 400 kcal, and at 4 kcal per gram that is 100 g.
    QCOMPARE(text("txtProteineG"), QString("100"));
    type("txtGrassiG", "60");
    // 60 g of fats at 9 kcal per gram is 540 kcal, 27 % of 2000.
    QCOMPARE(text("txtGrassiP"), QString("27"));
    type("txtKcal", "2500");
    // At 2500 kcal the typed percent stays and the grams follow (500 / 4 = 125), while the typed
    // grams stay and the percent follows (540 / 2500 = 21,6).
    QCOMPARE(text("txtProteineG"), QString("125"));
    QCOMPARE(text("txtGrassiP"), QString("21,6"));
    // Lunch takes 35 % of 2500 kcal.
    QCOMPARE(text("lblKcalPranzo"), QString("= 875 kcal"));
    // Nothing is written until Salva.
    QVERIFY(!QFile::exists(PlanStore::pathOf(ws_->diaryPath())));

    click("btnSalva");
    QVERIFY(!frm_->isVisible());
    QCOMPARE(frm_->result(), int(QDialog::Accepted));
    QVERIFY(boxes.none());
    const QByteArray bytes = Fixtures::readAll(PlanStore::pathOf(ws_->diaryPath()));
    QVERIFY(bytes.startsWith("NUTREVO-PIANO 1\r\n"));
    const PlanStore::Loaded back = PlanStore::load(ws_->diaryPath());
    QVERIFY(back.problem.isEmpty());
    QCOMPARE(back.history.prescriptions.size(), 1);
    const MealPlan::Prescription &p = back.history.prescriptions.first();
    QCOMPARE(p.from, kToday);
    // Not by weekday: one day plan, days[0], applies to every day.
    QVERIFY(!p.byWeekday);
    const MealPlan::DayPlan &d = p.days[0];
    QCOMPARE(d.kcal, 2500.0);
    // Each nutrient keeps the unit it was typed in; carbohydrates, never typed, have no unit.
    QCOMPARE(d.nutrients[MealPlan::Proteine], (Amount{Amount::Unit::Percent, 20}));
    QCOMPARE(d.nutrients[MealPlan::Grassi], (Amount{Amount::Unit::Grams, 60}));
    QCOMPARE(d.nutrients[MealPlan::Carboidrati].unit, Amount::Unit::None);
}

void TestPiano::newPrescriptionKeepsThePastOne() {
    MealPlan::Prescription old;
    old.from = QDate(2024, 1, 2);
    // All days of the old prescription at 1800 kcal, saved before the window opens so it starts on
    // that plan.
    old.days.fill(MealPlan::DayPlan{});
    for (MealPlan::DayPlan &d : old.days)
        d.kcal = 1800;
    const MealPlan::History before{{old}};
    QCOMPARE(PlanStore::save(ws_->diaryPath(), before, {}).outcome,
             PlanStore::Saved::Outcome::Saved);

    ScriptedMessages boxes;
    open();
    QCOMPARE(text("txtKcal"), QString("1800"));
    auto *cbo = child<QComboBox>("cboPrescrizione");
    QCOMPARE(cbo->itemText(0), QString("dal 02/01/2024 (in vigore)"));
    // Nuova adds a second prescription starting today and leaves the first one in the list.
    click("btnNuova");
    QCOMPARE(cbo->count(), 2);
    QCOMPARE(text("txtDal"), QString("01/03/2024"));
    // Not before the diary's first card, and a real day.
    for (const char *bad : {"01/01/2024", "30/02/2024"}) {
        type("txtDal", QString::fromLatin1(bad));
        click("btnSalva");
        QVERIFY(frm_->isVisible());
        const Boxes shown = boxes.take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, Msg::Kind::Warning);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>("txtDal"));
    }
    type("txtDal", "15/02/2024");
    type("txtKcal", "1600");
    click("btnSalva");
    QVERIFY(!frm_->isVisible());

    const MealPlan::History after = PlanStore::load(ws_->diaryPath()).history;
    QCOMPARE(after.prescriptions.size(), 2);
    // The past prescription comes back exactly as saved.
    QCOMPARE(after.prescriptions[0], old);
    // The boundary: 14/02 still follows the old plan and 15/02 the new one.
    QCOMPARE(after.dayOn(QDate(2024, 2, 14))->kcal, 1800.0);
    QCOMPARE(after.dayOn(QDate(2024, 2, 15))->kcal, 1600.0);
}

void TestPiano::badInputIsNotSaved_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("focus"); // where the user is taken to put it right
    QTest::newRow("kcal 0") << "txtKcal"
                            << "0"
                            << "txtKcal";
    // Above the 10000 kcal the window accepts.
    QTest::newRow("kcal over 10000") << "txtKcal"
                                     << "10001"
                                     << "txtKcal";
    QTest::newRow("kcal not a number") << "txtKcal"
                                       << ","
                                       << "txtKcal";
    QTest::newRow("percent over 100") << "txtCarboidratiP"
                                      << "101"
                                      << "txtCarboidratiP";
    // Faults of the whole: the first field of the group.
    QTest::newRow("shares 110") << "txtQuotaCena"
                                << "35"
                                << "txtQuotaColazione";
    // 300 g of fats is 2700 kcal, more than the 2000 typed, and focus goes to the first nutrient,
    // proteins.
    QTest::newRow("nutrients above the kcal") << "txtGrassiG"
                                              << "300"
                                              << "txtProteineG";
}

void TestPiano::badInputIsNotSaved() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, focus);
    ScriptedMessages boxes;
    open();
    // 2000 kcal first, so only the row's field is wrong; the kcal rows then overwrite it.
    type("txtKcal", "2000");
    type(qPrintable(field), typed);
    click("btnSalva");
    QVERIFY(frm_->isVisible());
    const Boxes shown = boxes.take();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, Msg::Kind::Warning);
    QVERIFY2(shown.first().text.startsWith("Attenzione:"), qPrintable(shown.first().text));
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // A refused save writes no plan file.
    QVERIFY(!QFile::exists(PlanStore::pathOf(ws_->diaryPath())));
}

void TestPiano::calcolaProposesOnlyWhenAsked() {
    // No height is given, so the calculation cannot finish and must say which datum it lacks.
    ws_->texts = {{Scheda::Sesso, "M"}, {Scheda::DataNasc, "01/03/1984"}};
    ScriptedMessages boxes;
    open();
    auto *usa = child<QPushButton>("btnUsa");
    // The height is missing: it is named, nothing is proposed.
    click("btnCalcola");
    QVERIFY2(text("lblCalcolo").contains("statura"), qPrintable(text("lblCalcolo")));
    QVERIFY(!usa->isEnabled());

    // 10 x 73 + 6,25 x 180 - 5 x 40 + 5 = 1660; x 1,2 = 1992; - 500.
    ws_->texts[Scheda::Statura] = "180";
    click("btnCalcola");
    QVERIFY2(text("lblCalcolo").contains("1660"), qPrintable(text("lblCalcolo")));
    QVERIFY(text("lblCalcolo").contains("1492"));
    // Calcola only shows a proposal; txtKcal changes only when Usa is pressed.
    QVERIFY(text("txtKcal").isEmpty());
    QVERIFY(usa->isEnabled());
    click("btnUsa");
    QCOMPARE(text("txtKcal"), QString("1492"));
    QVERIFY(!QFile::exists(PlanStore::pathOf(ws_->diaryPath())));

    // Another deficit: the old proposal is no longer offered.
    type("txtDeficit", "0");
    QVERIFY(!usa->isEnabled());
    // Under 18: the formula is for adults.
    ws_->texts[Scheda::DataNasc] = "02/03/2006";
    click("btnCalcola");
    QVERIFY(text("lblCalcolo").contains("adulti"));
    QVERIFY(!usa->isEnabled());
    QVERIFY(boxes.none());
}

void TestPiano::closingAsksAboutChanges() {
    ScriptedMessages boxes;
    open();
    type("txtKcal", "2000");
    // Cancel on the unsaved-changes question keeps the window open.
    boxes.answer(Msg::Answer::Cancel);
    click("btnAnnulla");
    QVERIFY(frm_->isVisible());
    QCOMPARE(boxes.take().size(), 1);
    // No closes the window without saving.
    boxes.answer(Msg::Answer::No);
    click("btnAnnulla");
    QVERIFY(!frm_->isVisible());
    QCOMPARE(boxes.take().size(), 1);
    QVERIFY(!QFile::exists(PlanStore::pathOf(ws_->diaryPath())));

    // Answering yes saves.
    delete frm_;
    open();
    type("txtKcal", "2100");
    // The question is asked once more, and this time the plan is saved: the file then holds 2100
    // kcal for the fixed day.
    click("btnAnnulla");
    QVERIFY(!frm_->isVisible());
    QCOMPARE(boxes.take().size(), 1);
    QCOMPARE(PlanStore::load(ws_->diaryPath()).history.dayOn(kToday)->kcal, 2100.0);
}

void TestPiano::damagedFileIsToldNotFatal() {
    const QString planPath = PlanStore::pathOf(ws_->diaryPath());
    // A plan file whose start date, 31/02/2024, is no date.
    Fixtures::writeFile(planPath, "NUTREVO-PIANO 1\r\ndal 31/02/2024\r\n");
    ScriptedMessages boxes;
    open();
    // The damage is reported by the window, naming the file, without a message box.
    QVERIFY(frm_->fileProblem().contains("rossi.piano"));
    type("txtKcal", "1900");
    click("btnSalva");
    QVERIFY(!frm_->isVisible());
    QVERIFY(boxes.none());
    // Saving sets the damaged file aside byte for byte under .scartato-1 and then writes the new
    // plan.
    QCOMPARE(Fixtures::readAll(planPath + ".scartato-1"),
             QByteArray("NUTREVO-PIANO 1\r\ndal 31/02/2024\r\n"));
    QCOMPARE(PlanStore::load(ws_->diaryPath()).history.dayOn(kToday)->kcal, 1900.0);
}

void TestPiano::openWorkspace(TfrmDiario &d) {
    // The workspace's own files go into the temporary folder; each test that calls this resets the
    // override at its end.
    ProgramFolder::setOverride(dir_.path());
    d.setDiary(ws_->diaryPath(), "Rossi", dir_.filePath("rossi.ini"));
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.waitForDailyCopy();
}

void TestPiano::workspaceShowsThePlanBesideTheCard() {
    const char *const labels[] = {
        "lblPianoColazione_G1", "lblPianoSpuntino_G1", "lblPianoPranzo_G1",
        "lblPianoMerenda_G1",   "lblPianoCena_G1",     "lblPianoGiorno_G1",
        "lblPianoProteine_G1",  "lblPianoGrassi_G1",   "lblPianoCarbo_G1"};
    ScriptedMessages boxes;
    TfrmDiario d;
    openWorkspace(d);
    // No plan yet: the card looks as it always did, whatever is typed.
    d.field(Scheda::ColKcal)->setText("400");
    for (const char *l : labels)
        QVERIFY2(figure(d, l).isEmpty(), l);

    // The plan set through its command: 2000 kcal and 100 g of proteins from today.
    bool seen = false;
    // Ctrl+L opens the plan window modally inside keyClick, so it is filled from a zero-delay
    // timer; seen records whether it was there at all.
    QTimer::singleShot(0, [&] {
        auto *frm = qobject_cast<TfrmPiano *>(QApplication::activeModalWidget());
        if (!(seen = frm != nullptr))
            return;
        for (const auto &[name, typed] : {std::pair{"txtKcal", "2000"}, {"txtProteineG", "100"}}) {
            auto *e = frm->findChild<QLineEdit *>(name);
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, typed);
        }
        frm->findChild<QPushButton *>("btnSalva")->click();
        // If saving was refused the dialog is rejected so keyClick returns instead of waiting
        // forever.
        if (frm->isVisible()) // refused: do not hang
            frm->reject();
    });
    QTest::keyClick(&d, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(seen);
    QVERIFY(boxes.none());

    // The figures follow the fields as they are typed; the old total does not count.
    d.field(Scheda::TotKcal)->setText("9999");
    d.field(Scheda::PraKcal)->setText("500");
    d.field(Scheda::ColProteine)->setText("30");
    // Breakfast plan 20 % of 2000 = 400, and 400 typed is in the plan.
    QCOMPARE(figure(d, "lblPianoColazione_G1"), QString("piano 400\n\u2713 nel piano"));
    // Lunch plan 35 % of 2000 = 700; 500 typed is below it.
    QCOMPARE(figure(d, "lblPianoPranzo_G1"), QString("piano 700\n\u25BC sotto"));
    // Day 400 + 500 = 900 of 2000 kcal, so 1100 remain.
    QCOMPARE(figure(d, "lblPianoGiorno_G1"),
             QString("Giorno: 900 di 2000 kcal\nrimangono 1100 kcal\n\u25BC sotto"));
    QCOMPARE(figure(d, "lblPianoProteine_G1"),
             QString("Proteine: 30 di 100 g\nrimangono 70 g\n\u25BC sotto"));
    // Fats were not prescribed, so no figure appears for them.
    QVERIFY(figure(d, "lblPianoGrassi_G1").isEmpty()); // not prescribed
    d.field(Scheda::CenKcal)->setText("1300");
    // Adding dinner 1300 makes 2200, 200 over 2000 kcal, which is still shown as in the plan.
    QCOMPARE(figure(d, "lblPianoGiorno_G1"),
             QString("Giorno: 2200 di 2000 kcal\noltre di 200 kcal\n\u2713 nel piano"));
    // The whole sentence for a screen reader.
    QCOMPARE(d.findChild<QLabel *>("lblPianoCena_G1")->accessibleDescription(),
             QString("1300 di 500 kcal: 800 in più (sopra il piano)"));

    // A card of a day before the plan shows nothing of it.
    d.field(Scheda::Data)->setText("03/01/2024");
    for (const char *l : labels)
        QVERIFY2(figure(d, l).isEmpty(), l);
    ProgramFolder::setOverride({});
}

void TestPiano::workspaceNamesADamagedPlanOnce() {
    // A plan file whose kcal line is not a number.
    Fixtures::writeFile(PlanStore::pathOf(ws_->diaryPath()), "NUTREVO-PIANO 1\r\nkcal x\r\n");
    ScriptedMessages boxes;
    TfrmDiario d;
    openWorkspace(d);
    // The damaged plan is named in a single warning when the workspace opens.
    const Boxes shown = boxes.take();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, Msg::Kind::Warning);
    QVERIFY2(shown.first().text.contains("rossi.piano"), qPrintable(shown.first().text));
    // The diary is open all the same, without plan figures, and moving on does not repeat it.
    d.cmdUltimoClick();
    QCOMPARE(d.position(), QString("3"));
    QVERIFY(figure(d, "lblPianoGiorno_G1").isEmpty());
    QVERIFY(boxes.none());
    ProgramFolder::setOverride({});
}

namespace {
MealPlan::Amount grams(double v) { return {Amount::Unit::Grams, v}; }
MealPlan::Amount percent(double v) { return {Amount::Unit::Percent, v}; }

// Shares are in meal order: breakfast, snack, lunch, afternoon snack, dinner.
MealPlan::DayPlan dayPlan(double kcal, std::array<double, MealPlan::kMeals> shares,
                          std::array<Amount, MealPlan::kNutrients> nutrients) {
    MealPlan::DayPlan d;
    d.kcal = kcal;
    d.shares = shares;
    d.nutrients = nutrients;
    return d;
}

// pdftotext lays columns out with runs of spaces: one space between words.
QString words(const QString &pdf) { return pdfText(pdf).simplified(); }

} // namespace

void TestPiano::printTo(const QString &pdf) {
    printed_ = 0;
    // Each print dialog is counted and answered by printing to the given PDF.
    MessageFunnel::setPrintDialog([this, pdf](QWidget *, QPrinter &printer) {
        ++printed_;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
}

void TestPiano::stampaPianoPrintsTheSavedPlan() {
    // The printed text is read through pdftotext, so the test is skipped without it.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    // From 02/01/2024, 1600 kcal with proteins at 25 % and 60 g of fats; on
    // Saturdays 2200 kcal, 100 g of proteins and fats at 30 %.
    MealPlan::Prescription p;
    p.from = QDate(2024, 1, 2);
    p.byWeekday = true;
    p.days.fill(dayPlan(1600, {20, 10, 35, 10, 25}, {percent(25), grams(60), {}}));
    // days[5] is Saturday, so days[0] is Monday; the other six days share the first plan.
    p.days[5] = dayPlan(2200, {15, 5, 40, 10, 30}, {grams(100), percent(30), {}});
    QCOMPARE(PlanStore::save(ws_->diaryPath(), {{p}}, {}).outcome,
             PlanStore::Saved::Outcome::Saved);
    const QString pdf = dir_.filePath("piano.pdf");
    printTo(pdf);
    // Removes the print callback when the test ends, even when a check fails first.
    const auto standIn = qScopeGuard([] { MessageFunnel::setPrintDialog({}); });
    ScriptedMessages boxes;
    open();
    click("btnStampaPiano");
    QCOMPARE(printed_, 1);
    QString text = words(pdf);
    QVERIFY2(text.contains("Piano alimentare Rossi Valido dal 02/01/2024"), qPrintable(text));
    // By hand: lunch 35 % of 1600 kcal, of 100 g of proteins and 60 g of fats.
    QVERIFY(text.contains(QString::fromUtf8(
        "Lunedì, Martedì, Mercoledì, Giovedì, Venerdì e Domenica Pasto Quota kcal Proteine "
        "Grassi Carboidrati Colazione 20 % 320 20 g 12 g -")));
    // Lunch: 35 % of 1600 = 560, 35 g of proteins and 21 g of fats.
    QVERIFY(text.contains("Pranzo 35 % 560 35 g 21 g -"));
    QVERIFY(text.contains("Totale 100 % 1600 100 g 60 g -"));
    // Saturday: 40 % of 2200 kcal, 100 g of proteins, 30 % of fats = 73,3 g.
    QVERIFY(text.contains("Sabato"));
    // 40 % of 2200 = 880 and of 100 g = 40 g; fats 30 % of 2200 = 660 kcal, 73,3 g, 40 % of it 29
    // g.
    QVERIFY(text.contains("Pranzo 40 % 880 40 g 29 g -"));
    // One form feed in pdftotext output means the plan fits on one page.
    QCOMPARE(pdfText(pdf).count(u'\f'), 1);

    // Monday changed on screen: Annulla prints nothing, No the plan as saved,
    // Sì saves it first.
    type("txtKcal", "1700");
    // Cancel on the question about changes prints nothing, so the count stays at 1.
    boxes.answer(Msg::Answer::Cancel);
    click("btnStampaPiano");
    QCOMPARE(boxes.take().size(), 1);
    QCOMPARE(printed_, 1);
    boxes.answer(Msg::Answer::No);
    click("btnStampaPiano");
    QCOMPARE(boxes.take().size(), 1);
    QCOMPARE(printed_, 2);
    // No prints the saved plan, without the 1700 typed.
    QVERIFY(!words(pdf).contains("1700"));
    // This time the answer saves the change before printing, as the comment above describes.
    click("btnStampaPiano");
    QCOMPARE(boxes.take().size(), 1);
    QCOMPARE(printed_, 3);
    text = words(pdf);
    QVERIFY2(text.contains("Totale 100 % 1700"), qPrintable(text));
    // Monday now differs, so it leaves the group of days sharing one plan.
    QVERIFY(text.contains(QString::fromUtf8("Martedì, Mercoledì, Giovedì, Venerdì e Domenica")));
    // 04/03/2024 is a Monday and now has the 1700 kcal saved before printing.
    QCOMPARE(PlanStore::load(ws_->diaryPath()).history.dayOn(QDate(2024, 3, 4))->kcal, 1700.0);

    // Resoconto opens over the window, from the diary's first card.
    QString from;
    // Waits for the dialog's own event loop, then reads and closes it.
    std::function<void()> closeIt = [&] {
        auto *w = qobject_cast<TfrmResoconto *>(QApplication::activeModalWidget());
        if (!w) {
            // Bound to frm_ as context, so the timer is dropped if the window is deleted first.
            QTimer::singleShot(0, frm_, closeIt);
            return;
        }
        from = w->findChild<QLineEdit *>("txtDal")->text();
        w->reject();
    };
    QTimer::singleShot(0, frm_, closeIt);
    click("btnResoconto");
    // With no earlier report the period starts at the diary's first card.
    QCOMPARE(from, QString("02/01/2024"));
    QVERIFY(boxes.none());
}

void TestPiano::resocontoPrintsThePeriod() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    QByteArray diary;
    for (const TScheda &c :
         {reportCard("01/03/2024", "82", "75", "1800", "90", "60"),
          reportCard("05/03/2024", "80", "75", "2000", "100", "70", "Inizio della dieta"),
          reportCard("06/03/2024", "", "", "1600", "90", "60", "Cena fuori"),
          reportCard("08/03/2024", "79", "75", "", "", "", "Pesata al mattino"),
          reportCard("11/03/2024", "78,8", "74", "1900", "85", "65"),
          reportCard("12/03/2024", "77", "74", "1500", "70", "50", "Dopo il periodo")})
        diary += c.toBytes();
    Fixtures::writeFile(ws_->diaryPath(), diary);
    MealPlan::Prescription p;
    p.from = QDate(2024, 3, 1);
    p.days.fill(dayPlan(1800, {20, 10, 35, 10, 25}, {grams(90), percent(30), {}}));
    const MealPlan::History plan{{p}};
    const QString pdf = dir_.filePath("resoconto.pdf");
    printTo(pdf);
    const auto standIn = qScopeGuard([] { MessageFunnel::setPrintDialog({}); });
    ScriptedMessages boxes;

    // The plan starts on 01/03/2024 and the proposed end is 11/03/2024.
    TfrmResoconto w(&ws_->owner, *ws_, plan, QDate(2024, 3, 1), QDate(2024, 3, 11));
    w.show();
    auto *dal = w.findChild<QLineEdit *>("txtDal");
    auto *al = w.findChild<QLineEdit *>("txtAl");
    QCOMPARE(dal->text(), QString("01/03/2024")); // no report before: the first card
    QCOMPARE(al->text(), QString("11/03/2024"));
    al->setFocus();
    // Focus on the end field brings up the hint about the last day.
    QTRY_VERIFY(w.findChild<QLabel *>("panInfo")->text().startsWith("L'ultimo giorno"));
    // Not a day, or a period that ends before it starts: nothing printed.
    for (const auto &[from, to] :
         {std::pair{"31/02/2024", "11/03/2024"}, std::pair{"05/03/2024", "1/3"},
          std::pair{"12/03/2024", "11/03/2024"}}) {
        dal->setText(QString::fromLatin1(from));
        al->setText(QString::fromLatin1(to));
        w.btnStampaClick();
        const Boxes shown = boxes.take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, Msg::Kind::Warning);
    }
    QCOMPARE(printed_, 0);
    dal->setText("05/03/2024");
    al->setText("11/03/2024");
    w.btnStampaClick();
    QCOMPARE(printed_, 1);
    // The window closes after printing the period.
    QVERIFY(!w.isVisible());
    QVERIFY(boxes.none());

    // By hand: 4 days with a card of 7; 80 -> 78,8 kg in 6 days; kcal
    // (2000 + 1600 + 1900) / 3, proteins (100 + 90 + 85) / 3, fats 195 / 3;
    // only 1900 kcal is within 10 % of 1800.
    const QString raw = pdfText(pdf);
    // Two pages: the notes are printed on a page of their own.
    QCOMPARE(raw.count(u'\f'), 2); // the notes on a page of their own
    const QString text = raw.simplified();
    for (const char *line :
         {"Resoconto Rossi", "Periodo: dal 05/03/2024 al 11/03/2024 (7 giorni)",
          "Giorni con una scheda: 4 su 7", "Peso: da 80,0 kg (05/03/2024) a 78,8 kg (11/03/2024)",
          "Variazione: -1,2 kg, -1,4 kg a settimana", "Obiettivo: 74,0 kg (mancano 4,8 kg)",
          "Chilocalorie: 1833 kcal (piano 1800 kcal)", "Proteine: 92 g (piano 90 g)",
          "Grassi: 65 g (piano 60 g)", "Giorni nel piano: 1 su 4 con una scheda",
          "Media mobile di 7 giorni", "05/03/2024 Inizio della dieta", "06/03/2024 Cena fuori",
          "08/03/2024 Pesata al mattino"})
        QVERIFY2(text.contains(QString::fromLatin1(line)), line);
    // The 12/03 card lies outside the period, so its note is left out.
    QVERIFY(!text.contains("Dopo il periodo"));

    // The next report starts the day after this one.
    QCOMPARE(VisitReport::lastReport(ws_->diaryPath()).end, QDate(2024, 3, 11));
    TfrmResoconto next(&ws_->owner, *ws_, plan, QDate(2024, 3, 1), QDate(2024, 3, 20));
    QCOMPARE(next.findChild<QLineEdit *>("txtDal")->text(), QString("12/03/2024"));
}

NUTREVO_TEST_MAIN(TestPiano)
#include "tst_piano.moc"
