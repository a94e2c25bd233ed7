#include "TestMain.h"

#include "help/Info.h"

#include <QApplication>
#include <QLabel>

// The version the project is built as, shown where a user looks for it.
class TestVersion : public QObject {
    Q_OBJECT
private slots:
    void informationWindowShowsVersion();
    void everyWindowCarriesTheIcon();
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
    QVERIFY(!info.windowIcon().pixmap(48).isNull());
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("nutrevo"));
}

NUTREVO_TEST_MAIN(TestVersion)
#include "tst_version.moc"
