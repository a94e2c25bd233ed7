#include "ScriptedMessages.h"
#include "TestMain.h"
#include "ui/SafeConnect.h"

#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

// A failure no handler catches is shown with its own text, and the window goes on.
class TestErrorReport : public QObject {
    Q_OBJECT
private slots:
    void uncaughtExceptionIsReported();
    void slotFailureStopsAtTheSlot_data();
    void slotFailureStopsAtTheSlot();
    void slotTakesTheSignalsArguments();
};

void TestErrorReport::uncaughtExceptionIsReported() {
    ScriptedMessages msgs;
    QPushButton button("x");
    int clicks = 0;
    connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        throw std::runtime_error("Impossibile scrivere il file Mario.ini");
    });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    for (int i = 1; i <= 2; ++i) {
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, i);
        QCOMPARE(msgs.take(), (QList<ScriptedMessages::Box>{
                                  {Msg::Kind::Error, "Impossibile scrivere il file Mario.ini"}}));
        QVERIFY(button.isVisible());
        QVERIFY(!button.isDown());
    }
}

namespace {
struct Failing : QObject {
    int runs = 0;
    bool standard = true;
    void run() {
        ++runs;
        if (standard)
            throw std::runtime_error("Impossibile leggere il diario Mario.dia");
        throw 42;
    }
};
} // namespace

void TestErrorReport::slotFailureStopsAtTheSlot_data() {
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("shown");
    QTest::newRow("its own text") << true << "Impossibile leggere il diario Mario.dia";
    QTest::newRow("not a standard exception") << false << "Errore imprevisto.";
}

// click() emits the signal straight from here, not through the event loop: a
// failure that got past the slot would reach this test function.
void TestErrorReport::slotFailureStopsAtTheSlot() {
    QFETCH(bool, standard);
    QFETCH(QString, shown);
    ScriptedMessages msgs;
    QPushButton button("x");
    Failing receiver;
    receiver.standard = standard;
    Safe::connect(&button, &QPushButton::clicked, &receiver, &Failing::run);
    for (int i = 1; i <= 2; ++i) {
        button.click();
        QCOMPARE(receiver.runs, i);
        QCOMPARE(msgs.take(), (QList<ScriptedMessages::Box>{{Msg::Kind::Error, shown}}));
    }
}

void TestErrorReport::slotTakesTheSignalsArguments() {
    ScriptedMessages msgs;
    QLineEdit edit;
    QObject context;
    Safe::connect(&edit, &QLineEdit::textChanged, &context,
                  [](const QString &text) { throw std::runtime_error(text.toStdString()); });
    edit.setText("Mario");
    QCOMPARE(msgs.take(), (QList<ScriptedMessages::Box>{{Msg::Kind::Error, "Mario"}}));
}

NUTREVO_TEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
