#include "Fixtures.h"
#include "MealCards.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "app/AppWindows.h"
#include "foods/FoodTable.h"
#include "foods/MealMemory.h"
#include "storage/Formats.h"
#include "storage/ProgramFolder.h"
#include "workspace/Diario.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

// The workspace opens "Alimenti" for a meal and takes its texts back.
class TestComponiPasto : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pictureComposesTheMealAndTheTotal();
    void ctrlKOpensTheMealOfTheField();
    void savedMealOpensWithItsFoods();
    void goneFoodKeepsItsValuesWithAMark();

private:
    QLineEdit *edit(const char *name) { return d_->findChild<QLineEdit *>(name); }
    // Runs act on the window "Alimenti" once it is open.
    static void onAlimenti(const std::function<void(QDialog *)> &act, bool &seen);
    QTemporaryDir dir_;
    TfrmDiario *d_ = nullptr;
    QString diary_;
};

namespace {
const char kTable[] = "NUTREVO-ALIMENTI 1\n"
                      "F\t20120\t371\t13.04\t1.51\t74.67\tSpaghetti, dry, enriched\n"
                      "I\t20120\tPasta di semola\n";
}

void TestComponiPasto::initTestCase() {
    ProgramFolder::setOverride(dir_.path());
    Fixtures::writeFile(dir_.filePath(FoodTable::kFileName), kTable);
    diary_ = dir_.filePath("Diario.dia");
    QVERIFY(Fixtures::writeDiary(diary_, 1));
    App::setTerminateHandler([] {});
    App::createWindows();
    d_ = App::windows().frmDiario;
    d_->setDiary(diary_, "Diario", dir_.filePath("Diario.ini"));
    d_->showMaximized();
    d_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d_));
}

void TestComponiPasto::cleanupTestCase() { App::destroyWindows(); }

void TestComponiPasto::onAlimenti(const std::function<void(QDialog *)> &act, bool &seen) {
    QTimer::singleShot(0, [&seen, act] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        seen = dlg && dlg->objectName() == "frmAlimenti";
        if (!seen)
            return;
        act(dlg);
        if (dlg->isVisible()) // the act failed half way: do not hang
            dlg->reject();
    });
}

void TestComponiPasto::pictureComposesTheMealAndTheTotal() {
    ScriptedMessages boxes;
    edit("txtPranzo_G1")->setText("Insalata");
    edit("txtColKcal_G1")->setText("150");
    const QByteArray before = Fixtures::readAll(diary_);
    auto *picture = d_->findChild<QAbstractButton *>("cmdAlimentiPranzo_G1");
    QVERIFY(picture);
    QCOMPARE(picture->toolTip(), "Componi il pasto dalla tabella degli alimenti");

    bool seen = false;
    onAlimenti(
        [](QDialog *dlg) {
            QCOMPARE(dlg->windowTitle(), " Alimenti - Pranzo");
            QCOMPARE(dlg->parentWidget(), App::windows().frmDiario);
            QTest::keyClicks(dlg->findChild<QLineEdit *>("txtCerca"), "pasta");
            dlg->findChild<QLineEdit *>("txtQuantita")->setText("80");
            QTest::mouseClick(dlg->findChild<QPushButton *>("btnAggiungi"), Qt::LeftButton);
            QTest::mouseClick(dlg->findChild<QPushButton *>("btnApplica"), Qt::LeftButton);
        },
        seen);
    QTest::mouseClick(picture, Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(edit("txtPranzo_G1")->text(), "Insalata, Pasta di semola 80 g");
    QCOMPARE(edit("txtPraProteine_G1")->text(), "10,4");
    QCOMPARE(edit("txtPraGrassi_G1")->text(), "1,2");
    QCOMPARE(edit("txtPraCarbo_G1")->text(), "59,7");
    QCOMPARE(edit("txtPraKcal_G1")->text(), "297");
    QCOMPARE(edit("txtTotKcal_G1")->text(), "447");
    // Nothing is saved until the card is.
    QCOMPARE(Fixtures::readAll(diary_), before);
}

void TestComponiPasto::ctrlKOpensTheMealOfTheField() {
    ScriptedMessages boxes;
    QLineEdit *f = edit("txtCenProteine_G1");
    f->setText("12");
    f->setFocus();
    f->setCursorPosition(0);
    bool seen = false;
    QString title, lines;
    onAlimenti(
        [&title, &lines](QDialog *dlg) {
            title = dlg->windowTitle();
            lines = dlg->findChild<QLabel *>("lblTotale")->text();
            QTest::mouseClick(dlg->findChild<QPushButton *>("btnChiudi"), Qt::LeftButton);
        },
        seen);
    QTest::keyClick(f, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(seen);
    QCOMPARE(title, " Alimenti - Cena");
    // A meal typed by hand is said to be so, not shown as a meal without foods.
    QVERIFY2(lines.startsWith("Questo pasto è stato scritto a mano"), qPrintable(lines));
    // The key did not reach the field (where it would delete the text), and
    // closing without "Applica" leaves the meal as it was.
    QCOMPARE(f->text(), "12");
    QCOMPARE(edit("txtCena_G1")->text(), "");
}

void TestComponiPasto::savedMealOpensWithItsFoods() {
    // The lunch composed above is saved with its foods, today, so that they
    // are among the usual foods of a lunch.
    ScriptedMessages boxes;
    d_->setFieldText(Scheda::Paziente, "Rossi Anna");
    d_->setFieldText(Scheda::Data, Formats::date(QDate::currentDate()));
    d_->cmdSalvaClick();
    const QList<ScriptedMessages::Box> saved = boxes.take();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved[0].kind, Msg::Kind::Information);
    QCOMPARE(MealMemory::forCard(diary_, d_->cardFromFields())[2]->lines.size(), 1);

    int rows = -1;
    QString food, usual, quantity;
    bool seen = false;
    onAlimenti(
        [&](QDialog *dlg) {
            usual =
                dlg->findChild<QTableView *>("lstAlimenti")->model()->index(0, 0).data().toString();
            quantity = dlg->findChild<QLineEdit *>("txtQuantita")->text();
            auto *meal = dlg->findChild<QTableWidget *>("tblPasto");
            rows = meal->rowCount();
            food = meal->item(0, 0)->text();
            meal->item(0, 1)->setText("100");
            QTest::mouseClick(dlg->findChild<QPushButton *>("btnApplica"), Qt::LeftButton);
        },
        seen);
    QTest::mouseClick(d_->findChild<QAbstractButton *>("cmdAlimentiPranzo_G1"), Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(rows, 1);
    QCOMPARE(food, "Pasta di semola");
    // With nothing searched, the usual foods of a lunch, with their usual quantity.
    QCOMPARE(usual, "Pasta di semola  (80 g)");
    QCOMPARE(quantity, "80");
    // The typed part stays; the line's new quantity gives the meal's texts again.
    QCOMPARE(edit("txtPranzo_G1")->text(), "Insalata, Pasta di semola 100 g");
    QCOMPARE(edit("txtPraKcal_G1")->text(), "371");
    QCOMPARE(edit("txtTotKcal_G1")->text(), "521");
    QVERIFY(d_->session().meals()[2]);
}

void TestComponiPasto::goneFoodKeepsItsValuesWithAMark() {
    ScriptedMessages boxes;
    // A personal food deleted since the dinner was composed.
    CardMeals meals = d_->session().meals();
    RememberedMeal dinner;
    dinner.lines = {{MealCards::food("Torta della nonna", 400, 6, 20, 50), 50}};
    meals[4] = dinner;
    const TScheda card = MealCards::withMeals(d_->cardFromFields(), meals);
    for (int f : MealMemory::fields(4))
        d_->setFieldText(f, card[f]);
    d_->setMeals(meals);

    QString food, total;
    bool seen = false;
    onAlimenti(
        [&](QDialog *dlg) {
            food = dlg->findChild<QTableWidget *>("tblPasto")->item(0, 0)->text();
            total = dlg->findChild<QLabel *>("lblTotale")->text();
            QTest::mouseClick(dlg->findChild<QPushButton *>("btnChiudi"), Qt::LeftButton);
        },
        seen);
    QTest::mouseClick(d_->findChild<QAbstractButton *>("cmdAlimentiCena_G1"), Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(food, "⚠ Torta della nonna");
    QVERIFY2(total.contains("200 kcal"), qPrintable(total));
}

NUTREVO_TEST_MAIN(TestComponiPasto)
#include "tst_componipasto.moc"
