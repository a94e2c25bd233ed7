#include "ScriptedMessages.h"
#include "TestMain.h"

#include "Settings.h"
#include "app/AppWindows.h"
#include "app/Avvio.h"
#include "help/Info.h"
#include "help/Splash.h"
#include "ui/LinkLabel.h"
#include "ui/Look.h"
#include "ui/OpenURL.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {
const QString kMail = QString::fromUtf8(Settings::kMakerMail);
const QString kWeb = QString::fromUtf8(Settings::kMakerWeb);

std::unique_ptr<QDialog> makeWindow(const QString &kind) {
    if (kind == "info")
        return std::make_unique<TfrmInfo>();
    return std::make_unique<TfrmSplash>();
}

QColor linkColour(QWidget *w) {
    return w->findChild<LinkLabel *>("lnkWeb")->palette().color(QPalette::WindowText);
}
} // namespace

// The links to the maker and the one way out to the desktop's applications.
class TestHelpLinks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linkHandsOver_data();
    void linkHandsOver();
    void pressColoursLink_data();
    void pressColoursLink();
    void creditsShowAddressWithoutScheme();
    void startWindowCommands();
    void openStartsXdgOpenWithOneArgument_data();
    void openStartsXdgOpenWithOneArgument();

private:
    QStringList opened_;
};

void TestHelpLinks::init() {
    opened_.clear();
    MessageFunnel::setShellOpener([this](const QString &a) { opened_ << a; });
}

void TestHelpLinks::cleanup() { MessageFunnel::setShellOpener({}); }

void TestHelpLinks::linkHandsOver_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("expected");
    // Nothing percent-encoded: the blanks, the comma and the colon stay as they are.
    const QString mail = "mailto:" + kMail +
                         "?subject=Software Nutrevo&body=Salve, desidererei avere le seguenti "
                         "informazioni sul software in oggetto:";
    QTest::newRow("mail link") << "info"
                               << "lnkWeb" << mail;
    QTest::newRow("envelope icon") << "info"
                                   << "imgEmail" << mail;
    QTest::newRow("web link") << "splash"
                              << "lnkWeb" << kWeb;
    QTest::newRow("globe icon") << "splash"
                                << "imgWeb" << kWeb;
}

void TestHelpLinks::linkHandsOver() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, expected);
    ScriptedMessages msgs; // nothing is reported, whatever the desktop does
    auto w = makeWindow(window);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto *c = w->findChild<QWidget *>(control);
    QVERIFY(c);
    QTest::mouseClick(c, Qt::LeftButton);
    QCOMPARE(opened_, QStringList{expected});
    QVERIFY(w->isVisible());
    QCOMPARE(linkColour(w.get()), Look::kDarkBlue);
}

void TestHelpLinks::pressColoursLink_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::newRow("envelope icon") << "info"
                                   << "imgEmail";
    QTest::newRow("mail link") << "info"
                               << "lnkWeb";
    QTest::newRow("globe icon") << "splash"
                                << "imgWeb";
}

void TestHelpLinks::pressColoursLink() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    auto w = makeWindow(window);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto *c = w->findChild<QWidget *>(control);
    QTest::mousePress(c, Qt::LeftButton);
    QCOMPARE(linkColour(w.get()), Look::kOrange);
    // Released away from it: the link turns back and opens nothing.
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(linkColour(w.get()), Look::kDarkBlue);
    QVERIFY(opened_.isEmpty());
}

void TestHelpLinks::creditsShowAddressWithoutScheme() {
    TfrmSplash w;
    QVERIFY(kWeb.startsWith("https://"));
    QCOMPARE(w.findChild<LinkLabel *>("lnkWeb")->text(), kWeb.mid(8));
    TfrmInfo info;
    QCOMPARE(info.findChild<LinkLabel *>("lnkWeb")->text(), kMail);
}

void TestHelpLinks::startWindowCommands() {
    ScriptedMessages msgs;
    App::setTerminateHandler([] {});
    TfrmAvvio avvio;
    avvio.show();
    QVERIFY(QTest::qWaitForWindowExposed(&avvio));

    QTest::mouseClick(avvio.findChild<QAbstractButton *>("imgSito"), Qt::LeftButton);
    QCOMPARE(opened_, QStringList{kWeb});

    const std::pair<const char *, QString> commands[] = {{"imgInfo", " Informazioni su Nutrevo"},
                                                         {"imgCopyright", " Nutrevo"}};
    for (const auto &[command, title] : commands) {
        QString seen;
        bool avvioVisible = false;
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            seen = dlg->windowTitle();
            avvioVisible = avvio.isVisible() && dlg->parentWidget() == &avvio;
            QTest::mouseClick(dlg->findChild<QPushButton *>("btnChiudi"), Qt::LeftButton);
        });
        QTest::mouseClick(avvio.findChild<QAbstractButton *>(command), Qt::LeftButton);
        QCOMPARE(seen, title);
        QVERIFY(avvioVisible);
        QVERIFY(!avvio.findChild<QDialog *>()); // freed when closed
    }
    App::setTerminateHandler({});
}

void TestHelpLinks::openStartsXdgOpenWithOneArgument_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("received");
    QTest::newRow("quoted path") << "\"/tmp/a b/Diario_Alimentare.xls\""
                                 << "/tmp/a b/Diario_Alimentare.xls";
    QTest::newRow("shell characters stay text")
        << "\"mailto:x@y?subject=a b&body=$(touch pwned); `touch pwned` | x\""
        << "mailto:x@y?subject=a b&body=$(touch pwned); `touch pwned` | x";
    QTest::newRow("web address as it is") << "https://www.example.org"
                                          << "https://www.example.org";
    QTest::newRow("not an option") << "-x.pdf"
                                   << "./-x.pdf";
}

// The real way out, with a stand-in for xdg-open that records what it was given.
void TestHelpLinks::openStartsXdgOpenWithOneArgument() {
    QFETCH(QString, argument);
    QFETCH(QString, received);
    MessageFunnel::setShellOpener({});
    QTemporaryDir bin;
    const QString log = bin.filePath("args");
    QFile script(bin.filePath("xdg-open"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                     .arg(log)
                     .toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ":" + path);
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(bin.path());

    TMisc::Open(argument);
    QTRY_VERIFY(QFile::exists(log));
    qputenv("PATH", path);
    QDir::setCurrent(cwd);
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), "1\n" + received + "\n");
    QVERIFY(!QFile::exists(bin.filePath("pwned")));
}

NUTREVO_TEST_MAIN(TestHelpLinks)
#include "tst_helplinks.moc"
