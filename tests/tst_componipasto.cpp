#include "Fixtures.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "app/AppWindows.h"
#include "foods/FoodTable.h"
#include "storage/ProgramFolder.h"
#include "workspace/Diario.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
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
    QString title;
    onAlimenti(
        [&title](QDialog *dlg) {
            title = dlg->windowTitle();
            QTest::mouseClick(dlg->findChild<QPushButton *>("btnChiudi"), Qt::LeftButton);
        },
        seen);
    QTest::keyClick(f, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(seen);
    QCOMPARE(title, " Alimenti - Cena");
    // The key did not reach the field (where it would delete the text), and
    // closing without "Applica" leaves the meal as it was.
    QCOMPARE(f->text(), "12");
    QCOMPARE(edit("txtCena_G1")->text(), "");
}

NUTREVO_TEST_MAIN(TestComponiPasto)
#include "tst_componipasto.moc"
