#include "ScriptedMessages.h"
#include "TestMain.h"

#include "foods/Alimenti.h"
#include "trend/Andamento.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

// The two large windows opened from the workspace, on the screens people have
// (the program runs with the screens of tests/data/schermi.json): each fits
// the screen it opens on, with room for the desktop's title bar, and every
// button and its hint line show whole.
namespace {
// The part of a widget that its window shows: its place, clipped by every
// widget it sits in (a scroll area's viewport too).
QRect shown(QWidget *part, QWidget *window) {
    QRect r(part->mapTo(window, QPoint()), part->size());
    for (QWidget *p = part->parentWidget(); p && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint()), p->size());
    return r & window->rect();
}
} // namespace

class TestFitScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowFits_data();
    void windowFits();
};

void TestFitScreen::initTestCase() {
    QVERIFY2(QGuiApplication::screens().size() == 4,
             "the test runs on the screens of tests/data/schermi.json");
}

void TestFitScreen::windowFits_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("screen");
    for (const char *window : {"Alimenti", "Andamento"})
        for (const char *screen : {"1280x720", "1366x768", "1024x600", "1920x1080"})
            QTest::addRow("%s on %s", window, screen)
                << QString::fromLatin1(window) << QString::fromLatin1(screen);
}

void TestFitScreen::windowFits() {
    QFETCH(QString, window);
    QFETCH(QString, screen);
    QScreen *s = nullptr;
    for (QScreen *candidate : QGuiApplication::screens())
        if (candidate->name() == screen)
            s = candidate;
    QVERIFY(s);
    ScriptedMessages boxes;
    QWidget owner;
    owner.setScreen(s);
    owner.move(s->geometry().topLeft());
    QTemporaryDir dir;
    FoodTable table;
    std::unique_ptr<QDialog> w;
    QStringList parts;
    if (window == "Alimenti") {
        w = std::make_unique<TfrmAlimenti>(&table, dir.filePath("personali.txt"), &owner);
        parts = {"btnAggiungi",     "btnRimuovi",  "btnApplica", "btnChiudi",
                 "lblSuggerimento", "lstAlimenti", "tblPasto"};
    } else {
        w = std::make_unique<TfrmAndamento>(
            TrendSource{dir.filePath("Vuoto.dia"), "Vuoto", false, {}}, &owner);
        parts = {"btnTabella", "btnSalvaImmagine", "btnStampa",
                 "btnChiudi",  "panInfo",          "txtRiepilogo"};
    }
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // A title bar and borders of some 48 x 16 pixels come around it.
    const QSize room = s->availableGeometry().size() - QSize(16, 48);
    QVERIFY2(
        w->width() <= room.width() && w->height() <= room.height(),
        qPrintable(QStringLiteral("%1 x %2 on %3").arg(w->width()).arg(w->height()).arg(screen)));
    for (const QString &name : parts) {
        auto *part = w->findChild<QWidget *>(name);
        QVERIFY2(part, qPrintable(name));
        QVERIFY2(part->isVisible(), qPrintable(name));
        QVERIFY2(shown(part, w.get()) == QRect(part->mapTo(w.get(), QPoint()), part->size()),
                 qPrintable(name + QStringLiteral(" is cut off")));
    }
    if (s->availableGeometry().height() >= 720 + 48 && s->availableGeometry().width() >= 1100 + 16)
        QCOMPARE(w->size(), window == "Alimenti" ? QSize(1000, 720) : QSize(1100, 720));
}

NUTREVO_TEST_MAIN(TestFitScreen)
#include "tst_fitscreen.moc"
