#include "ScriptedMessages.h"
#include "TestMain.h"

#include <QPushButton>

#include <stdexcept>

// A failure no handler catches is shown with its own text, and the window goes on.
class TestErrorReport : public QObject {
    Q_OBJECT
private slots:
    void uncaughtExceptionIsReported();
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

NUTREVO_TEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
