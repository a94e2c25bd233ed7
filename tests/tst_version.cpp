/*
 * Checks what the program reports about itself: the information window's version label and the
 * application version, both compared with the build's NUTREVO_PROJECT_VERSION; a window icon that
 * yields a real 48-pixel image; the desktop file name; and the start window's hint naming the
 * diary folder in native separators.
 */
#include "TestMain.h"

#include "app/Avvio.h"
#include "help/Info.h"
#include "storage/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

// What the program says about itself: its version, its icon, and where it
// keeps the diaries.
class TestVersion : public QObject {
    Q_OBJECT
private slots:
    void informationWindowShowsVersion();
    void everyWindowCarriesTheIcon();
    void startWindowSaysWhereDiariesAre();
};

void TestVersion::informationWindowShowsVersion() {
    TfrmInfo info;
    auto *lbl = info.findChild<QLabel *>("lblVersione");
    QVERIFY(lbl);
    QCOMPARE(lbl->text(), QStringLiteral("Versione " NUTREVO_PROJECT_VERSION));
    QCOMPARE(QApplication::applicationVersion(), QStringLiteral(NUTREVO_PROJECT_VERSION));
}

void TestVersion::everyWindowCarriesTheIcon() {
    TfrmInfo info;
    QVERIFY(!info.windowIcon().isNull());
    // A non-null icon alone is not enough here: it must also render a real pixmap at 48 pixels.
    QVERIFY(!info.windowIcon().pixmap(48).isNull());
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("nutrevo"));
}

void TestVersion::startWindowSaysWhereDiariesAre() {
    QTemporaryDir dir;
    ProgramFolder::setOverride(dir.path());
    TfrmAvvio avvio;
    auto *hint = avvio.findChild<QLabel *>("panInfo");
    QVERIFY(hint);
    QCOMPARE(hint->text(),
             QStringLiteral("I diari sono conservati nella cartella del programma: ") +
                 QDir::toNativeSeparators(dir.path() + '/'));
    // Clears the override again, so later tests do not inherit the temporary folder.
    ProgramFolder::setOverride({});
}

NUTREVO_TEST_MAIN(TestVersion)
#include "tst_version.moc"
