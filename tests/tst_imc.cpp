#include "Keys.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "workspace/Imc.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <tuple>

using Boxes = QList<ScriptedMessages::Box>;

namespace {
const QString kNoWeight =
    QString::fromUtf8("Attenzione: per calcolare l'I.M.C. è necessario indicare il peso in kg.");
const QString kZeroWeight = QString::fromUtf8("Attenzione: il peso non può essere uguale a zero.");
const QString kNoHeight =
    QString::fromUtf8("Attenzione: per calcolare l'I.M.C. è necessario indicare la statura in cm.");
const QString kZeroHeight =
    QString::fromUtf8("Attenzione: la statura non può essere uguale a zero.");
} // namespace

// The body mass index window: computing for a woman and a man, its warnings and
// its key filter.
class TestImc : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void computes_data();
    void computes();
    void otherSexIsEmptied();
    void warnings_data();
    void warnings();
    void notANumberReachesErrorReport();
    void keysFilteredAndClearResults_data();
    void keysFilteredAndClearResults();
    void enterMovesOn();
    void bothButtonsClose_data();
    void bothButtonsClose();

private:
    QLineEdit *edit(const char *n) { return w_->findChild<QLineEdit *>(n); }
    QString rep(const char *n) { return w_->findChild<QLabel *>(n)->text(); }
    void click(const char *n) {
        QTest::mouseClick(w_->findChild<QPushButton *>(n), Qt::LeftButton);
    }
    TfrmImc *w_ = nullptr;
};

void TestImc::init() {
    w_ = new TfrmImc(nullptr);
    w_->show();
    QVERIFY(QTest::qWaitForWindowActive(w_));
}

void TestImc::cleanup() {
    delete w_;
    w_ = nullptr;
}

void TestImc::computes_data() {
    QTest::addColumn<QString>("peso");
    QTest::addColumn<QString>("statura");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("imc");
    QTest::addColumn<QString>("message");
    QTest::newRow("woman in the norm") << "70"
                                       << "175"
                                       << "btnDonna"
                                       << "22,86"
                                       << "IL TUO PESO E' NELLA NORMA!";
    QTest::newRow("man in the norm") << "70"
                                     << "175"
                                     << "btnUomo"
                                     << "22,86"
                                     << "IL TUO PESO E' NELLA NORMA!";
    QTest::newRow("man below 20.7") << "55"
                                    << "170"
                                    << "btnUomo"
                                    << "19,03"
                                    << "SEI SOTTOPESO!";
    QTest::newRow("shown 19,1, category of 19.0977") << "48,89"
                                                     << "160"
                                                     << "btnDonna"
                                                     << "19,1"
                                                     << "SEI SOTTOPESO!";
    QTest::newRow("22.345 stored below") << "89,38"
                                         << "200"
                                         << "btnUomo"
                                         << "22,34"
                                         << "IL TUO PESO E' NELLA NORMA!";
    QTest::newRow("32,3 below the extended bound") << "32,3"
                                                   << "100"
                                                   << "btnDonna"
                                                   << "32,3"
                                                   << "SEI SOVRAPPESO!";
    QTest::newRow("blanks around a value") << " 70 "
                                           << "175 "
                                           << "btnDonna"
                                           << "22,86"
                                           << "IL TUO PESO E' NELLA NORMA!";
}

void TestImc::computes() {
    QFETCH(QString, peso);
    QFETCH(QString, statura);
    QFETCH(QString, button);
    QFETCH(QString, imc);
    QFETCH(QString, message);
    w_->setValues(peso, statura);
    click(button.toLatin1());
    QCOMPARE(edit("txtImc")->text(), imc);
    QCOMPARE(rep(button == "btnDonna" ? "repDonna" : "repUomo"), message);
}

void TestImc::otherSexIsEmptied() {
    w_->setValues("70", "175");
    click("btnDonna");
    QVERIFY(!rep("repDonna").isEmpty());
    click("btnUomo");
    QCOMPARE(rep("repDonna"), QString());
    QCOMPARE(rep("repUomo"), QString("IL TUO PESO E' NELLA NORMA!"));
    click("btnDonna");
    QCOMPARE(rep("repUomo"), QString());
}

void TestImc::warnings_data() {
    QTest::addColumn<QString>("peso");
    QTest::addColumn<QString>("statura");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no weight") << ""
                               << "170" << kNoWeight << "txtPeso";
    QTest::newRow("blank weight") << "   "
                                  << "170" << kNoWeight << "txtPeso";
    QTest::newRow("zero weight") << "0"
                                 << "170" << kZeroWeight << "txtPeso";
    QTest::newRow("half a kilo") << "0,5"
                                 << "170" << kZeroWeight << "txtPeso";
    QTest::newRow("negative weight") << "-70"
                                     << "170" << kZeroWeight << "txtPeso";
    QTest::newRow("no height") << "70"
                               << "" << kNoHeight << "txtStatura";
    QTest::newRow("zero height") << "70"
                                 << "0" << kZeroHeight << "txtStatura";
    // The weight is looked at first.
    QTest::newRow("neither") << ""
                             << "" << kNoWeight << "txtPeso";
}

void TestImc::warnings() {
    QFETCH(QString, peso);
    QFETCH(QString, statura);
    QFETCH(QString, warning);
    QFETCH(QString, focus);
    ScriptedMessages msgs;
    w_->setValues("70", "175");
    click("btnDonna");
    for (const Msg::Answer answer : {Msg::Answer::Ok, Msg::Answer::Cancel}) {
        w_->setValues(peso, statura);
        edit("txtImc")->setFocus();
        msgs.answer(answer);
        click("btnUomo");
        QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Warning, warning}}));
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // The previous index and message stay.
        QCOMPARE(edit("txtImc")->text(), QString("22,86"));
        QCOMPARE(rep("repDonna"), QString("IL TUO PESO E' NELLA NORMA!"));
        QCOMPARE(rep("repUomo"), QString());
    }
}

void TestImc::notANumberReachesErrorReport() {
    ScriptedMessages msgs;
    for (const auto &[peso, statura, bad] :
         {std::tuple{"72.5", "170", "72.5"}, std::tuple{"70", "1,70,0", "1,70,0"}}) {
        w_->setValues(peso, statura);
        click("btnDonna");
        QCOMPARE(msgs.take(),
                 (Boxes{{Msg::Kind::Error,
                         QString("'%1' is not a valid floating point value").arg(bad)}}));
        QVERIFY(w_->isVisible());
        QCOMPARE(edit("txtImc")->text(), QString());
        QCOMPARE(rep("repDonna"), QString());
    }
}

void TestImc::keysFilteredAndClearResults_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << "txtPeso"
                            << "72"
                            << "72";
    QTest::newRow("decimal weight") << "txtPeso"
                                    << "7,2.a -+5"
                                    << "7,25";
    QTest::newRow("one comma, two decimals") << "txtPeso"
                                             << "70,,255"
                                             << "70,25";
    QTest::newRow("height takes no comma") << "txtStatura"
                                           << "17,5"
                                           << "175";
    QTest::newRow("editing keys") << "txtStatura"
                                  << "175{LEFT}{BS}{RIGHT}{LEFT}{DEL}8"
                                  << "18";
    QTest::newRow("home moves, up does nothing") << "txtStatura"
                                                 << "17{HOME}{UP}0"
                                                 << "017";
    QTest::newRow("at most 8") << "txtPeso"
                               << "1234567890"
                               << "12345678";
    QTest::newRow("a cancelled key still clears") << "txtStatura"
                                                  << ","
                                                  << "";
    QTest::newRow("pasted decimal weight") << "txtPeso"
                                           << "{PASTE:82,5}"
                                           << "82,5";
    QTest::newRow("paste with a point refused whole") << "txtPeso"
                                                      << "8{PASTE:2.5}"
                                                      << "8";
}

void TestImc::keysFilteredAndClearResults() {
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    w_->setValues("70", "175");
    click("btnUomo");
    QVERIFY(!edit("txtImc")->text().isEmpty());
    QLineEdit *e = edit(field.toLatin1());
    e->clear();
    e->setFocus();
    Keys::type(e, keys);
    QCOMPARE(e->text(), text);
    QCOMPARE(edit("txtImc")->text(), QString());
    QCOMPARE(rep("repUomo"), QString());
}

void TestImc::enterMovesOn() {
    w_->setValues("70", "175");
    click("btnDonna");
    edit("txtPeso")->setFocus();
    Keys::type(edit("txtPeso"), "{RETURN}");
    QCOMPARE(QApplication::focusWidget(), edit("txtStatura"));
    QCOMPARE(edit("txtImc")->text(), QString());
    QCOMPARE(rep("repDonna"), QString());
    Keys::type(edit("txtStatura"), "{ENTER}");
    QCOMPARE(QApplication::focusWidget(), edit("txtImc"));
    // Enter in the index presses no button.
    Keys::type(edit("txtImc"), "{ENTER}");
    QCOMPARE(edit("txtImc")->text(), QString());
    QVERIFY(w_->isVisible());
}

void TestImc::bothButtonsClose_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Annulla") << "btnAnnulla";
    QTest::newRow("Chiudi") << "btnChiudi";
}

void TestImc::bothButtonsClose() {
    QFETCH(QString, button);
    QCOMPARE(w_->windowTitle(), QString(" Calcolo Indice di Massa Corporea (I.M.C.)"));
    QCOMPARE(w_->size(), QSize(730, 638));
    click(button.toLatin1());
    QVERIFY(!w_->isVisible());
}

NUTREVO_TEST_MAIN(TestImc)
#include "tst_imc.moc"
