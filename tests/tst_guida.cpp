#include "ScriptedMessages.h"
#include "TestMain.h"

#include "access/CambiaPassword.h"
#include "access/Password.h"
#include "app/AppWindows.h"
#include "app/Avvio.h"
#include "diaries/ApriArchivio.h"
#include "diaries/CreaArchivio.h"
#include "export/ExpDiario.h"
#include "help/Guida.h"
#include "patients/Pazienti.h"
#include "storage/ProgramFolder.h"
#include "ui/Look.h"
#include "workspace/Diario.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <optional>

Q_DECLARE_METATYPE(HelpTopic)

// The help window: every help command opens its topic, and the link hands the
// manual to the desktop.
class TestGuida : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void helpCommands_data();
    void helpCommands();
    void manualLink_data();
    void manualLink();

private:
    QWidget *window(const QString &name);
    // A folder name with a blank, so that the path must reach the desktop whole.
    QTemporaryDir dir_{QDir::tempPath() + "/Programma Nutrevo XXXXXX"};
    QStringList opened_;
    std::unique_ptr<TfrmExpDiario> export_;
};

void TestGuida::initTestCase() {
    QVERIFY(dir_.isValid());
    ProgramFolder::setOverride(dir_.path());
    MessageFunnel::setShellOpener([this](const QString &arg) { opened_ << arg; });
    App::setTerminateHandler([] {});
    App::createWindows();
}

void TestGuida::cleanupTestCase() {
    export_.reset();
    App::destroyWindows();
    MessageFunnel::setShellOpener({});
}

void TestGuida::init() {
    opened_.clear();
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
}

QWidget *TestGuida::window(const QString &name) {
    // The export window is made by its command each time; here it is made directly.
    if (name == "frmExpDiario") {
        export_ = std::make_unique<TfrmExpDiario>(dir_.filePath("Guida.dia"));
        return export_.get();
    }
    const AppWindows &w = App::windows();
    for (QWidget *x : std::initializer_list<QWidget *>{
             w.frmPassword, w.frmCambiaPassword, w.frmAvvio, w.frmCreaArchivio, w.frmApriArchivio,
             w.frmDiario, w.frmPazienti})
        if (x && x->objectName() == name)
            return x;
    return nullptr;
}

void TestGuida::helpCommands_data() {
    QTest::addColumn<QString>("windowName");
    QTest::addColumn<QString>("command");
    QTest::addColumn<HelpTopic>("topic");
    QTest::newRow("start") << "frmAvvio"
                           << "imgGuida" << HelpTopic::Start;
    QTest::newRow("open-diary") << "frmApriArchivio"
                                << "imgGuida" << HelpTopic::Diaries;
    QTest::newRow("create-diary") << "frmCreaArchivio"
                                  << "imgGuida" << HelpTopic::Diaries;
    QTest::newRow("workspace") << "frmDiario"
                               << "cmdGuida" << HelpTopic::Diaries;
    QTest::newRow("export") << "frmExpDiario"
                            << "cmdGuida" << HelpTopic::Export;
    QTest::newRow("patients") << "frmPazienti"
                              << "imgGuida" << HelpTopic::Patients;
    // No help command on the login windows: F1, from the password field.
    QTest::newRow("login") << "frmPassword"
                           << "F1" << HelpTopic::Login;
    QTest::newRow("change password") << "frmCambiaPassword"
                                     << "F1" << HelpTopic::Login;
}

void TestGuida::helpCommands() {
    QFETCH(QString, windowName);
    QFETCH(QString, command);
    QFETCH(HelpTopic, topic);
    ScriptedMessages msgs;
    QWidget *owner = window(windowName);
    QVERIFY(owner);
    owner->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(owner));

    // What the open help window shows, read before it is closed so that a wrong
    // value cannot leave it open.
    struct Shown {
        QWidget *parent = nullptr;
        QString caption, title, text;
        int titleWidth = 0, titleHint = 0, blocks = 0;
        bool readOnly = false;
    };
    std::optional<Shown> shown;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<TfrmGuida *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        shown = Shown{dlg->parentWidget(),
                      dlg->windowTitle(),
                      dlg->lblTitolo->text(),
                      dlg->txtGuida->toPlainText(),
                      dlg->lblTitolo->width(),
                      dlg->lblTitolo->sizeHint().width(),
                      dlg->txtGuida->document()->blockCount(),
                      dlg->txtGuida->isReadOnly()};
        QTest::mouseClick(dlg->findChild<QAbstractButton *>("btnChiudi"), Qt::LeftButton);
    });
    if (command == "F1") {
        owner->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(owner));
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    } else {
        auto *cmd = owner->findChild<QAbstractButton *>(command);
        QVERIFY(cmd);
        QTest::mouseClick(cmd, Qt::LeftButton);
    }
    QVERIFY(shown);
    QCOMPARE(shown->parent, owner);
    QCOMPARE(shown->caption, QString(" Guida all'utilizzo del software"));
    // The title is set before the window shows: its placeholder never appears.
    QCOMPARE(shown->title, HelpTopics::title(topic));
    QVERIFY(shown->titleWidth >= shown->titleHint);
    // The memo shows each CR LF pair as one line break.
    QCOMPARE(shown->text,
             HelpTopics::body(topic).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(shown->blocks, 2 * HelpTopics::paragraphs(topic).size() - 1);
    QVERIFY(shown->readOnly);
    // Freed on closing; the calling window stays where it was.
    QVERIFY(owner->findChildren<TfrmGuida *>().isEmpty());
    QVERIFY(owner->isVisible());
}

void TestGuida::manualLink_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("link text") << "lnkWeb";
    QTest::newRow("PDF icon") << "imgPDF";
}

void TestGuida::manualLink() {
    QFETCH(QString, control);
    ScriptedMessages msgs; // no Guida.pdf in the folder: still no message
    TfrmGuida dlg(window("frmAvvio"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *link = dlg.findChild<QLabel *>("lnkWeb");
    auto *target = dlg.findChild<QWidget *>(control);
    QVERIFY(link && target);
    auto textColour = [&] { return link->palette().color(QPalette::WindowText); };

    QCOMPARE(textColour(), Look::kDarkBlue);
    QTest::mousePress(target, Qt::LeftButton);
    QCOMPARE(textColour(), Look::kOrange);
    QVERIFY(opened_.isEmpty());
    QTest::mouseRelease(target, Qt::LeftButton);
    QCOMPARE(textColour(), Look::kDarkBlue);

    QCOMPARE(opened_, QStringList{dir_.path() + "/Guida.pdf"});
    QVERIFY(dlg.isVisible());
}

NUTREVO_TEST_MAIN(TestGuida)
#include "tst_guida.moc"
