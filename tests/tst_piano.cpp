#include "Fixtures.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "plan/Piano.h"
#include "plan/PlanStore.h"
#include "storage/ProgramFolder.h"
#include "ui/DiaryWorkspace.h"
#include "workspace/Diario.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using Boxes = QList<ScriptedMessages::Box>;
using MealPlan::Amount;

namespace {
// The open diary as the window sees it: a file and the subject data on screen.
struct FakeWorkspace final : DiaryWorkspace {
    QWidget owner;
    DiarySession diary;
    QHash<int, QString> texts;
    QWidget *ownerWidget() override { return &owner; }
    const DiarySession &session() const override { return diary; }
    QString fieldText(int f) const override { return texts.value(f); }
    void setFieldText(int f, const QString &text) override { texts[f] = text; }
    TScheda cardFromFields() const override { return {}; }
    void showCard(const TScheda &, qint64, const QByteArray &) override {}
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

private:
    // The workspace on the diary, shown as the user gets it.
    void openWorkspace(TfrmDiario &d);
    static QString figure(TfrmDiario &d, const char *name) {
        auto *l = d.findChild<QLabel *>(QString::fromLatin1(name));
        return l && l->isVisible() ? l->text() : QString();
    }
    void open();
    template <class W> W *child(const char *name) {
        W *w = frm_->findChild<W *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    void type(const char *field, const QString &text) {
        auto *e = child<QLineEdit>(field);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    QString text(const char *name) {
        if (auto *e = frm_->findChild<QLineEdit *>(QString::fromLatin1(name)))
            return e->text();
        return child<QLabel>(name)->text();
    }

    QTemporaryDir dir_;
    FakeWorkspace *ws_ = nullptr;
    TfrmPiano *frm_ = nullptr;
};

void TestPiano::init() {
    QVERIFY(dir_.isValid());
    for (const QString &f : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(dir_.filePath(f));
    ws_ = new FakeWorkspace;
    ws_->diary.setDiary(dir_.filePath("rossi.dia"), QStringLiteral("Rossi"), {});
    QVERIFY(Fixtures::writeDiary(ws_->diaryPath(), 3));
}

void TestPiano::cleanup() {
    delete frm_;
    frm_ = nullptr;
    delete ws_;
    ws_ = nullptr;
}

void TestPiano::open() {
    frm_ = new TfrmPiano(*ws_, kToday);
    frm_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frm_));
}

void TestPiano::typedPlanIsSavedBesideTheDiary() {
    ScriptedMessages boxes;
    open();
    QCOMPARE(frm_->windowTitle(), QString(" Piano alimentare"));
    QCOMPARE(text("txtDal"), QString("01/03/2024"));
    type("txtKcal", "2000");
    // Percent typed: the grams follow, and follow the kcal too.
    type("txtProteineP", "20");
    QCOMPARE(text("txtProteineG"), QString("100"));
    type("txtGrassiG", "60");
    QCOMPARE(text("txtGrassiP"), QString("27"));
    type("txtKcal", "2500");
    QCOMPARE(text("txtProteineG"), QString("125"));
    QCOMPARE(text("txtGrassiP"), QString("21,6"));
    QCOMPARE(text("lblKcalPranzo"), QString("= 875 kcal"));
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
    QVERIFY(!p.byWeekday);
    const MealPlan::DayPlan &d = p.days[0];
    QCOMPARE(d.kcal, 2500.0);
    QCOMPARE(d.nutrients[MealPlan::Proteine], (Amount{Amount::Unit::Percent, 20}));
    QCOMPARE(d.nutrients[MealPlan::Grassi], (Amount{Amount::Unit::Grams, 60}));
    QCOMPARE(d.nutrients[MealPlan::Carboidrati].unit, Amount::Unit::None);
}

void TestPiano::newPrescriptionKeepsThePastOne() {
    MealPlan::Prescription old;
    old.from = QDate(2024, 1, 2);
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
    QCOMPARE(after.prescriptions[0], old);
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
    type("txtKcal", "2000");
    type(qPrintable(field), typed);
    click("btnSalva");
    QVERIFY(frm_->isVisible());
    const Boxes shown = boxes.take();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, Msg::Kind::Warning);
    QVERIFY2(shown.first().text.startsWith("Attenzione:"), qPrintable(shown.first().text));
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(!QFile::exists(PlanStore::pathOf(ws_->diaryPath())));
}

void TestPiano::calcolaProposesOnlyWhenAsked() {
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
    boxes.answer(Msg::Answer::Cancel);
    click("btnAnnulla");
    QVERIFY(frm_->isVisible());
    QCOMPARE(boxes.take().size(), 1);
    boxes.answer(Msg::Answer::No);
    click("btnAnnulla");
    QVERIFY(!frm_->isVisible());
    QCOMPARE(boxes.take().size(), 1);
    QVERIFY(!QFile::exists(PlanStore::pathOf(ws_->diaryPath())));

    // Answering yes saves.
    delete frm_;
    open();
    type("txtKcal", "2100");
    click("btnAnnulla");
    QVERIFY(!frm_->isVisible());
    QCOMPARE(boxes.take().size(), 1);
    QCOMPARE(PlanStore::load(ws_->diaryPath()).history.dayOn(kToday)->kcal, 2100.0);
}

void TestPiano::damagedFileIsToldNotFatal() {
    const QString planPath = PlanStore::pathOf(ws_->diaryPath());
    Fixtures::writeFile(planPath, "NUTREVO-PIANO 1\r\ndal 31/02/2024\r\n");
    ScriptedMessages boxes;
    open();
    QVERIFY(frm_->fileProblem().contains("rossi.piano"));
    type("txtKcal", "1900");
    click("btnSalva");
    QVERIFY(!frm_->isVisible());
    QVERIFY(boxes.none());
    QCOMPARE(Fixtures::readAll(planPath + ".scartato-1"),
             QByteArray("NUTREVO-PIANO 1\r\ndal 31/02/2024\r\n"));
    QCOMPARE(PlanStore::load(ws_->diaryPath()).history.dayOn(kToday)->kcal, 1900.0);
}

void TestPiano::openWorkspace(TfrmDiario &d) {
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
    QCOMPARE(figure(d, "lblPianoColazione_G1"), QString("piano 400\n\u2713 nel piano"));
    QCOMPARE(figure(d, "lblPianoPranzo_G1"), QString("piano 700\n\u25BC sotto"));
    QCOMPARE(figure(d, "lblPianoGiorno_G1"),
             QString("Giorno: 900 di 2000 kcal\nrimangono 1100 kcal\n\u25BC sotto"));
    QCOMPARE(figure(d, "lblPianoProteine_G1"),
             QString("Proteine: 30 di 100 g\nrimangono 70 g\n\u25BC sotto"));
    QVERIFY(figure(d, "lblPianoGrassi_G1").isEmpty()); // not prescribed
    d.field(Scheda::CenKcal)->setText("1300");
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
    Fixtures::writeFile(PlanStore::pathOf(ws_->diaryPath()), "NUTREVO-PIANO 1\r\nkcal x\r\n");
    ScriptedMessages boxes;
    TfrmDiario d;
    openWorkspace(d);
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

NUTREVO_TEST_MAIN(TestPiano)
#include "tst_piano.moc"
