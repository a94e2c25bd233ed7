#include "Fixtures.h"
#include "MealCards.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "app/AppWindows.h"
#include "foods/MealMemory.h"
#include "storage/ProgramFolder.h"
#include "workspace/Diario.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

// "Ripeti ieri" and "Copia da...": meals of another card copied into the card
// on screen with their foods, asking before a meal that holds something.
class TestCopiaPasti : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void repeatYesterdayCopiesEveryMealWithItsFoods();
    void copyFrom_data();
    void copyFrom();
    void copyFromADayPickedOnTheCalendar();

private:
    QString text(const char *name) { return d_->findChild<QLineEdit *>(name)->text(); }
    // A new card of today for Rossi Anna, its lunch typed by hand.
    void freshCard(const QString &lunch = {}, const QString &lunchKcal = "0");
    QTemporaryDir dir_;
    TfrmDiario *d_ = nullptr;
    QString diary_;
    QString breakfastText_;
};

namespace {
const QStringList kMeals = {"Colazione", "Spuntino", "Pranzo", "Merenda", "Cena"};

TScheda card(const QString &date) {
    TScheda c = MealCards::dated(date);
    c[Scheda::Paziente] = "Rossi Anna";
    c[Scheda::Peso] = "70";
    return c;
}
} // namespace

void TestCopiaPasti::initTestCase() {
    ProgramFolder::setOverride(dir_.path());
    diary_ = dir_.filePath("Diario.dia");
    // Two days: the older with lunch and dinner typed by hand, the latest with
    // a breakfast composed from foods and a lunch typed by hand.
    TScheda older = card("15/03/2024");
    older[Scheda::Pranzo] = "Riso";
    older[Scheda::PraKcal] = "350";
    older[Scheda::Cena] = "Pesce";
    older[Scheda::CenKcal] = "250";
    QVERIFY(MealMemory::saveCard(diary_, {}, older, {}).card.outcome == DiaryFile::Outcome::Saved);
    const CardMeals breakfast = MealCards::breakfastOnly("Mela", 0);
    TScheda latest = MealCards::withMeals(card("16/03/2024"), breakfast);
    latest[Scheda::Pranzo] = "Pasta";
    latest[Scheda::PraKcal] = "300";
    const auto saved = MealMemory::saveCard(diary_, {}, latest, breakfast);
    QVERIFY(saved.card.outcome == DiaryFile::Outcome::Saved && saved.problem.isEmpty());
    breakfastText_ = latest[Scheda::Colazione];

    App::setTerminateHandler([] {});
    App::createWindows();
    d_ = App::windows().frmDiario;
    d_->setDiary(diary_, "Diario", dir_.filePath("Diario.ini"));
    d_->showMaximized();
    d_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d_));
}

void TestCopiaPasti::cleanupTestCase() { App::destroyWindows(); }

void TestCopiaPasti::freshCard(const QString &lunch, const QString &lunchKcal) {
    ScriptedMessages leave; // the card a test left changed is not saved
    leave.answer(Msg::Answer::No);
    d_->cmdNuovoClick();
    leave.take();
    d_->setFieldText(Scheda::Paziente, "Rossi Anna");
    d_->setFieldText(Scheda::Pranzo, lunch);
    d_->setFieldText(Scheda::PraKcal, lunchKcal);
}

void TestCopiaPasti::repeatYesterdayCopiesEveryMealWithItsFoods() {
    freshCard();
    auto *nutrients = d_->findChild<QLabel *>("lblNutrientiGiorno");
    QVERIFY(!nutrients->isVisible()); // no meal composed with foods: as before
    ScriptedMessages boxes;
    const QByteArray before = Fixtures::readAll(diary_);
    QTest::keyClick(d_, Qt::Key_R, Qt::ControlModifier);

    // 40 g of bread: 1,08 g fibre, 2,136 g sugars, 0,279 g saturated fat,
    // 196,4 mg sodium (0,491 g salt); the apple has none of them, lunch is typed.
    QVERIFY(nutrients->isVisible());
    QCOMPARE(nutrients->text(), "Fibre 1,1 g · Zuccheri 2,1 g · Grassi saturi 0,3 g · Sale 0,5 g "
                                "(solo i pasti composti con Alimenti; alcuni alimenti senza dati)");

    QCOMPARE(text("txtColazione_G1"), breakfastText_);
    QCOMPARE(text("txtPranzo_G1"), "Pasta");
    const int breakfastKcal = text("txtColKcal_G1").toInt();
    QVERIFY(breakfastKcal > 0);
    QCOMPARE(text("txtTotKcal_G1"), QString::number(breakfastKcal + 300));
    QVERIFY(d_->session().meals()[0]);
    QVERIFY(!d_->session().meals()[2]); // typed by hand: no foods
    QVERIFY(boxes.none());
    // Nothing is written before Save; then the card and its breakfast's foods.
    QCOMPARE(Fixtures::readAll(diary_), before);
    d_->cmdSalvaClick();
    const QList<ScriptedMessages::Box> saved = boxes.take();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved[0].kind, Msg::Kind::Information);
    const CardMeals stored = MealMemory::forCard(diary_, d_->cardFromFields());
    QVERIFY(stored[0]);
    QCOMPARE(stored[0]->lines.size(), 2);
}

void TestCopiaPasti::copyFrom_data() {
    QTest::addColumn<QStringList>("meals"); // those left checked
    QTest::addColumn<int>("answer");        // to the question; -1: none asked
    QTest::addColumn<QString>("lunch");
    QTest::addColumn<QString>("dinner");
    QTest::addColumn<QString>("total"); // empty: as it was
    QTest::addColumn<bool>("closed");
    const int yes = int(Msg::Answer::Yes), no = int(Msg::Answer::No);
    QTest::newRow("one empty meal: no question") << QStringList{"Cena"} << -1 << "Minestra"
                                                 << "Pesce"
                                                 << "450" << true;
    QTest::newRow("all five, Sì replaces the lunch") << kMeals << yes << "Riso"
                                                     << "Pesce"
                                                     << "600" << true;
    QTest::newRow("all five, No keeps the lunch") << kMeals << no << "Minestra"
                                                  << "Pesce"
                                                  << "450" << true;
    QTest::newRow("all five, Annulla copies nothing")
        << kMeals << int(Msg::Answer::Cancel) << "Minestra"
        << "" << QString() << false;
}

void TestCopiaPasti::copyFrom() {
    QFETCH(QStringList, meals);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, total);
    freshCard("Minestra", "200");
    const QString totalBefore = text("txtTotKcal_G1");
    ScriptedMessages boxes;
    if (answer >= 0)
        boxes.answer(Msg::Answer(answer));
    const QByteArray before = Fixtures::readAll(diary_);

    bool seen = false, open = false;
    int rows = 0;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        seen = dlg && dlg->objectName() == "frmCopiaPasti";
        if (!seen)
            return;
        auto *list = dlg->findChild<QTableWidget *>("tblSchede");
        rows = list->rowCount();
        for (int r = 0; r < rows; ++r)
            if (list->item(r, 0)->text() == "15/03/2024")
                list->selectRow(r);
        for (const QString &m : kMeals)
            dlg->findChild<QCheckBox *>("chk" + m)->setChecked(meals.contains(m));
        QTest::mouseClick(dlg->findChild<QPushButton *>("btnCopia"), Qt::LeftButton);
        open = dlg->isVisible();
        if (open)
            dlg->reject();
    });
    d_->findChild<QAbstractButton *>("cmdCopiaDa")->click();
    QVERIFY(seen);
    QCOMPARE(rows, 3); // the last cards, the one saved before included
    QCOMPARE(open, !closed);
    const QList<ScriptedMessages::Box> asked = boxes.take();
    QCOMPARE(asked.size(), answer >= 0 ? 1 : 0);
    if (answer >= 0) {
        QCOMPARE(asked[0].kind, Msg::Kind::Question);
        QVERIFY(asked[0].text.contains("Pranzo"));
    }
    QTEST(text("txtPranzo_G1"), "lunch");
    QTEST(text("txtCena_G1"), "dinner");
    QCOMPARE(text("txtTotKcal_G1"), total.isEmpty() ? totalBefore : total);
    QCOMPARE(Fixtures::readAll(diary_), before);
}

// A day older than the listed ones, found through the calendar, is added on
// top of the list, chosen, and copied.
void TestCopiaPasti::copyFromADayPickedOnTheCalendar() {
    // Fourteen later cards push 15/03/2024 out of the list.
    for (int day = 1; day <= 14; ++day)
        QVERIFY(MealMemory::saveCard(
                    diary_, {}, card(QStringLiteral("%1/04/2024").arg(day, 2, 10, QChar('0'))), {})
                    .card.outcome == DiaryFile::Outcome::Saved);
    freshCard();
    ScriptedMessages boxes;
    QString listedFirst, chosen;
    bool calendarSeen = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg || dlg->objectName() != "frmCopiaPasti")
            return;
        auto *list = dlg->findChild<QTableWidget *>("tblSchede");
        listedFirst = list->item(0, 0)->text();
        QTimer::singleShot(0, [&] {
            auto *cal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            calendarSeen = cal && cal->objectName() == "frmCalendario";
            if (!calendarSeen)
                return;
            auto *days = cal->findChild<QCalendarWidget *>("calAppuntamenti");
            days->setSelectedDate(QDate(2024, 3, 15));
            days->setFocus();
            QTest::keyClick(days, Qt::Key_Return);
        });
        auto *other = dlg->findChild<QPushButton *>("btnCalendario");
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Space);
        chosen = list->item(list->currentRow(), 0)->text();
        QTest::keyClick(list, Qt::Key_Return);
    });
    d_->findChild<QAbstractButton *>("cmdCopiaDa")->click();
    QVERIFY(calendarSeen);
    QCOMPARE(listedFirst, "14/04/2024");
    QCOMPARE(chosen, "15/03/2024");
    QVERIFY(boxes.none());
    QCOMPARE(text("txtPranzo_G1"), "Riso");
    QCOMPARE(text("txtCena_G1"), "Pesce");
    QCOMPARE(text("txtTotKcal_G1"), "600");
    // Meals typed by hand: nothing to say about fibre and salt.
    QVERIFY(!d_->findChild<QLabel *>("lblNutrientiGiorno")->isVisible());
}

NUTREVO_TEST_MAIN(TestCopiaPasti)
#include "tst_copiapasti.moc"
