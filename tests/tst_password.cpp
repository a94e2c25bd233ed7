#include "Fixtures.h"

#include "ScriptedMessages.h"
#include "TestMain.h"
#include "Typing.h"

#include "access/CambiaPassword.h"
#include "access/Crypt.h"
#include "access/Password.h"
#include "access/PasswordStore.h"
#include "app/AppWindows.h"
#include "app/Avvio.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeIo.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

using Boxes = QList<ScriptedMessages::Box>;
Q_DECLARE_METATYPE(SafeIo::Problem)

namespace {
const QString kWrong = "Attenzione: password errata.";
const QString kReadError = QString::fromUtf8(
    "Attenzione: si è verificato un errore durante la procedura di lettura della password. "
    "Si consiglia di reinstallare il software.");
const QString kOldWrong = "Attenzione: vecchia password errata.";
const QString kNotConfirmed = QString::fromUtf8(
    "Attenzione: la nuova password non è stata confermata correttamente. E' necessario "
    "reinserire entrambi i valori.");
const QString kTooLong = QString::fromUtf8(
    "Attenzione: la nuova password non può superare i 255 caratteri. E' necessario "
    "reinserire entrambi i valori.");
const QString kNotCarried = QString::fromUtf8(
    "Attenzione: la nuova password contiene caratteri che non possono essere usati, come il "
    "simbolo dell'euro. Sono ammesse le lettere, anche accentate, le cifre e i segni di "
    "punteggiatura più comuni. E' necessario reinserire entrambi i valori.");
const QString kDone = "Modifica della password completata con successo.";
const QString kChangeError = QString::fromUtf8(
    "Attenzione: si è verificato un errore durante la procedura di modifica della password. "
    "Si consiglia di reinstallare il software.");

Boxes plain(const QString &text) { return {{Msg::Kind::Plain, text}}; }

} // namespace

// The login and change-password windows against a real store file.
class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void startsOnLogin();
    void login_data();
    void login();
    void loginStoreProblems_data();
    void loginStoreProblems();
    void okFollowsTheField();
    void enterInLogin();
    void esciEndsProgram();
    void change_data();
    void change();
    void onlyNewPasswordAfterChange();
    void chiudiLeavesStore();
    void changeFieldsOkAndEnter();
    void changeStoreProblems();
    void refusedStoreNamed_data();
    void refusedStoreNamed();

private:
    void storePassword(const QString &password) { PasswordStore::write(password); }
    QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
    QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(name); }
    void openChange();
    void fillChange(const QString &old, const QString &fresh, const QString &confirm);
    QTemporaryDir dir_;
    AppWindows *w_ = nullptr;
    QWidget *first_ = nullptr;
    int terminated_ = 0;
};

void TestPassword::initTestCase() {
    ProgramFolder::setOverride(dir_.path());
    App::setTerminateHandler([this] { ++terminated_; });
    first_ = App::createWindows();
    w_ = &App::windows();
}

void TestPassword::cleanupTestCase() { App::destroyWindows(); }

void TestPassword::init() {
    for (QWidget *x : QApplication::topLevelWidgets())
        x->hide();
    QFile::remove(PasswordStore::path());
    storePassword("MARIO");
    edit(w_->frmPassword, "txtPassword")->clear();
    App::show(w_->frmPassword);
    QVERIFY(QTest::qWaitForWindowExposed(w_->frmPassword));
}

void TestPassword::startsOnLogin() {
    QCOMPARE(first_, static_cast<QWidget *>(w_->frmPassword));
    QCOMPARE(w_->frmPassword->windowTitle(), QString(" Nutrevo - Autenticazione"));
    QCOMPARE(w_->frmCambiaPassword->windowTitle(), QString(" Cambia password"));
    // Fixed-size dialogs, not maximised, with no close box.
    QVERIFY(!w_->frmPassword->isMaximized());
    QVERIFY(!(w_->frmPassword->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!button(w_->frmPassword, "cmdOK")->isEnabled());
    QCOMPARE(w_->frmPassword->focusWidget(), edit(w_->frmPassword, "txtPassword"));
}

void TestPassword::login_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("as stored") << "MARIO"
                               << "MARIO" << true;
    QTest::newRow("a-z in lower case") << "MARIO"
                                       << "mario" << true;
    QTest::newRow("blanks around") << "MARIO"
                                   << "  Mario  " << true;
    QTest::newRow("blanks inside count") << "MARIO"
                                         << "MA RIO" << false;
    QTest::newRow("wrong") << "MARIO"
                           << "MARIA" << false;
    QTest::newRow("accented small as typed")
        << QString::fromUtf8("CITTà") << QString::fromUtf8("città") << true;
    QTest::newRow("accented capital differs")
        << QString::fromUtf8("CITTà") << QString::fromUtf8("CITTÀ") << false;
}

void TestPassword::login() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    ScriptedMessages msgs;
    storePassword(stored);
    QLineEdit *field = edit(w_->frmPassword, "txtPassword");
    Typing::type(field, typed);
    QTest::mouseClick(button(w_->frmPassword, "cmdOK"), Qt::LeftButton);
    QCOMPARE(msgs.take(), accepted ? Boxes{} : plain(kWrong));
    QCOMPARE(w_->frmAvvio->isVisible(), accepted);
    QCOMPARE(w_->frmPassword->isVisible(), !accepted);
    QCOMPARE(field->text(), QString());
    if (!accepted) {
        QCOMPARE(w_->frmPassword->focusWidget(), field);
        QVERIFY(!button(w_->frmPassword, "cmdOK")->isEnabled());
    }
    // The password is never left in the window's holder.
    QVERIFY(!w_->frmPassword->memory()->text().contains(stored));
}

void TestPassword::loginStoreProblems_data() {
    QTest::addColumn<QByteArray>("store"); // "-": no file
    QTest::addColumn<QString>("message");
    QTest::newRow("no store") << QByteArray("-") << kWrong;
    QTest::newRow("no key") << QByteArray("[Accesso]\r\n") << kWrong;
    QTest::newRow("not hexadecimal") << QByteArray("[Accesso]\r\nValore=F2G1\r\n") << kReadError;
}

void TestPassword::loginStoreProblems() {
    QFETCH(QByteArray, store);
    QFETCH(QString, message);
    ScriptedMessages msgs;
    QFile::remove(PasswordStore::path());
    if (store != "-") {
        QFile f(PasswordStore::path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(store);
    }
    QLineEdit *field = edit(w_->frmPassword, "txtPassword");
    QTest::keyClicks(field, "mario");
    QTest::mouseClick(button(w_->frmPassword, "cmdOK"), Qt::LeftButton);
    QCOMPARE(msgs.take(), plain(message));
    QVERIFY(w_->frmPassword->isVisible());
    QVERIFY(!w_->frmAvvio->isVisible());
    // The read error leaves the window as it was.
    QCOMPARE(field->text(), message == kReadError ? QString("mario") : QString());
}

void TestPassword::okFollowsTheField() {
    QLineEdit *field = edit(w_->frmPassword, "txtPassword");
    QPushButton *ok = button(w_->frmPassword, "cmdOK");
    QTest::keyClicks(field, "  ");
    QVERIFY(!ok->isEnabled());
    QTest::keyClick(field, 'x');
    QVERIFY(ok->isEnabled());
    QTest::keyClick(field, Qt::Key_Backspace);
    QVERIFY(!ok->isEnabled());
    QTest::keyClick(field, 'x');
    field->clear(); // the program empties it
    QVERIFY(!ok->isEnabled());
    QCOMPARE(field->echoMode(), QLineEdit::Password);
}

void TestPassword::enterInLogin() {
    ScriptedMessages msgs;
    QLineEdit *field = edit(w_->frmPassword, "txtPassword");
    QTest::keyClicks(field, "   ");
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(msgs.none());
    QCOMPARE(field->text(), QString("   "));

    field->setText("sbagliata");
    QTest::keyClick(field, Qt::Key_Enter);
    QCOMPARE(msgs.take(), plain(kWrong));

    QTest::keyClicks(field, "mario");
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(msgs.none());
    QVERIFY(w_->frmAvvio->isVisible());
    QVERIFY(!w_->frmPassword->isVisible());
}

void TestPassword::esciEndsProgram() {
    terminated_ = 0;
    QTest::mouseClick(button(w_->frmPassword, "cmdEsci"), Qt::LeftButton);
    QCOMPARE(terminated_, 1);
    QVERIFY(!w_->frmPassword->isVisible());
}

void TestPassword::openChange() {
    QLineEdit *field = edit(w_->frmPassword, "txtPassword");
    QTest::keyClicks(field, "tenuta");
    QTest::mouseClick(button(w_->frmPassword, "btnCambiaPassword"), Qt::LeftButton);
    QVERIFY(w_->frmCambiaPassword->isVisible());
    QVERIFY(!w_->frmPassword->isVisible());
    QCOMPARE(field->text(), QString("tenuta"));
}

void TestPassword::fillChange(const QString &old, const QString &fresh, const QString &confirm) {
    TfrmCambiaPassword *c = w_->frmCambiaPassword;
    edit(c, "txtPasswordOld")->setText(old);
    edit(c, "txtPasswordNew")->setText(fresh);
    edit(c, "txtConferma")->setText(confirm);
}

void TestPassword::change_data() {
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored"); // afterwards
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<QString>("focus");
    const QString two55(255, 'b');
    const QStringList none, oldField{"txtPasswordOld"}, newFields{"txtPasswordNew", "txtConferma"};
    QTest::newRow("changed") << " mario "
                             << "  Nuova "
                             << "Nuova" << kDone << "NUOVA" << none << "";
    QTest::newRow("same as old") << "MARIO"
                                 << "mario"
                                 << "mario" << kDone << "MARIO" << none << "";
    QTest::newRow("255 characters")
        << "mario" << two55 << two55 << kDone << two55.toUpper() << none << "";
    QTest::newRow("accented kept")
        << "mario" << QString::fromUtf8("Perché") << QString::fromUtf8("Perché") << kDone
        << QString::fromUtf8("PERCHé") << none << "";
    QTest::newRow("old wrong") << "maria"
                               << "nuova"
                               << "nuova" << kOldWrong << "MARIO" << oldField << "txtPasswordOld";
    QTest::newRow("confirmation differs in case")
        << "mario"
        << "nuova"
        << "NUOVA" << kNotConfirmed << "MARIO" << newFields << "txtPasswordNew";
    QTest::newRow("256 characters") << "mario" << QString(256, 'b') << QString(256, 'b') << kTooLong
                                    << "MARIO" << newFields << "txtPasswordNew";
    QTest::newRow("euro sign") << "mario" << QString::fromUtf8("cento€")
                               << QString::fromUtf8("cento€") << kNotCarried << "MARIO" << newFields
                               << "txtPasswordNew";
}

void TestPassword::change() {
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    QFETCH(QStringList, emptied);
    QFETCH(QString, focus);
    ScriptedMessages msgs;
    openChange();
    TfrmCambiaPassword *c = w_->frmCambiaPassword;
    fillChange(old, fresh, confirm);
    QTest::mouseClick(button(c, "cmdOK"), Qt::LeftButton);
    QCOMPARE(msgs.take(), plain(message));
    QCOMPARE(PasswordStore::read(), stored);
    if (message == kDone) {
        // Back to the login window with an empty field.
        QVERIFY(!c->isVisible());
        QVERIFY(w_->frmPassword->isVisible());
        QCOMPARE(edit(w_->frmPassword, "txtPassword")->text(), QString());
        QCOMPARE(w_->frmPassword->focusWidget(), edit(w_->frmPassword, "txtPassword"));
        return;
    }
    QVERIFY(c->isVisible());
    const QStringList names{"txtPasswordOld", "txtPasswordNew", "txtConferma"};
    const QStringList typed{old, fresh, confirm};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(edit(c, names[i].toLatin1())->text(),
                 emptied.contains(names[i]) ? QString() : typed[i]);
    QCOMPARE(c->focusWidget(), edit(c, focus.toLatin1()));
}

void TestPassword::onlyNewPasswordAfterChange() {
    ScriptedMessages msgs;
    openChange();
    fillChange("mario", "giulia", "giulia");
    QTest::mouseClick(button(w_->frmCambiaPassword, "cmdOK"), Qt::LeftButton);
    QCOMPARE(msgs.take(), plain(kDone));
    QLineEdit *field = edit(w_->frmPassword, "txtPassword");
    QTest::keyClicks(field, "mario");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(msgs.take(), plain(kWrong));
    QTest::keyClicks(field, "Giulia");
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(w_->frmAvvio->isVisible());
}

void TestPassword::chiudiLeavesStore() {
    ScriptedMessages msgs;
    const QByteArray before = Fixtures::readAll(PasswordStore::path());
    openChange();
    fillChange("mario", "altra", "altra");
    QTest::mouseClick(button(w_->frmCambiaPassword, "cmdEsci"), Qt::LeftButton);
    QVERIFY(msgs.none());
    QVERIFY(!w_->frmCambiaPassword->isVisible());
    QVERIFY(w_->frmPassword->isVisible());
    QCOMPARE(edit(w_->frmPassword, "txtPassword")->text(), QString());
    QCOMPARE(Fixtures::readAll(PasswordStore::path()), before);
    // Shown again, it starts empty.
    openChange();
    QCOMPARE(edit(w_->frmCambiaPassword, "txtPasswordNew")->text(), QString());
}

void TestPassword::changeFieldsOkAndEnter() {
    ScriptedMessages msgs;
    openChange();
    TfrmCambiaPassword *c = w_->frmCambiaPassword;
    QVERIFY(QTest::qWaitForWindowActive(c));
    QLineEdit *old = edit(c, "txtPasswordOld"), *fresh = edit(c, "txtPasswordNew"),
              *confirm = edit(c, "txtConferma");
    QPushButton *ok = button(c, "cmdOK");
    QCOMPARE(c->focusWidget(), old);
    QVERIFY(c->findChild<QWidget *>("effPasswordOld")->isVisible());
    QTest::keyClicks(old, "mario");
    QTest::keyClick(old, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), fresh);
    QVERIFY(!c->findChild<QWidget *>("effPasswordOld")->isVisible());
    QVERIFY(c->findChild<QWidget *>("effPasswordNew")->isVisible());
    QTest::keyClicks(fresh, "nuova");
    QVERIFY(!ok->isEnabled());
    QTest::keyClick(fresh, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), confirm);
    QTest::keyClicks(confirm, " ");
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(confirm, "nuova");
    QVERIFY(ok->isEnabled());
    // Enter never presses OK here: it goes back to the old password.
    QTest::keyClick(confirm, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), old);
    QVERIFY(msgs.none());
    QCOMPARE(PasswordStore::read(), QString("MARIO"));
    old->clear();
    QVERIFY(!ok->isEnabled());
}

void TestPassword::changeStoreProblems() {
    ScriptedMessages msgs;
    const QByteArray before = Fixtures::readAll(PasswordStore::path());
    openChange();
    fillChange("mario", "nuova", "nuova");
    {
        // A disk that takes no more bytes: the rewrite fails and the old store stays whole.
        SafeIo::setWriteLimit(8);
        QTest::mouseClick(button(w_->frmCambiaPassword, "cmdOK"), Qt::LeftButton);
        SafeIo::setWriteLimit(-1);
    }
    QCOMPARE(msgs.take(), plain(kChangeError));
    QCOMPARE(Fixtures::readAll(PasswordStore::path()), before);
    QVERIFY(w_->frmCambiaPassword->isVisible());
    QCOMPARE(edit(w_->frmCambiaPassword, "txtPasswordNew")->text(), QString("nuova"));

    QFile f(PasswordStore::path());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Accesso]\r\nValore=ZZ\r\n");
    f.close();
    QTest::mouseClick(button(w_->frmCambiaPassword, "cmdOK"), Qt::LeftButton);
    QCOMPARE(msgs.take(), plain(kChangeError));
    QVERIFY(w_->frmCambiaPassword->isVisible());
}

void TestPassword::refusedStoreNamed_data() {
    QTest::addColumn<SafeIo::Problem>("kind");
    QTest::addColumn<bool>("change"); // the change-password window, else the login
    for (const auto &[kind, name] :
         {std::pair{SafeIo::Problem::Link, "link"}, std::pair{SafeIo::Problem::NotRegular, "FIFO"},
          std::pair{SafeIo::Problem::TooLarge, "too large"}}) {
        QTest::addRow("login, %s", name) << kind << false;
        QTest::addRow("change, %s", name) << kind << true;
    }
}

void TestPassword::refusedStoreNamed() {
    QFETCH(SafeIo::Problem, kind);
    QFETCH(bool, change);
    ScriptedMessages msgs;
    const QString store = PasswordStore::path();
    QTemporaryDir outside;
    const QString target = outside.filePath("altro");
    const QByteArray before = Fixtures::readAll(store);
    QVERIFY(QFile::remove(store));
    if (kind == SafeIo::Problem::Link) {
        Fixtures::writeFile(target, before); // a store that would let "mario" in
        QVERIFY(QFile::link(target, store));
    } else if (kind == SafeIo::Problem::NotRegular) {
        QCOMPARE(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
    } else {
        Fixtures::writeFile(store, QByteArray(SafeIo::kSmallFileCap + 1, 'x'));
    }
    QWidget *window = change ? static_cast<QWidget *>(w_->frmCambiaPassword) : w_->frmPassword;
    if (change) {
        openChange();
        fillChange("mario", "nuova", "nuova");
    } else {
        QTest::keyClicks(edit(w_->frmPassword, "txtPassword"), "mario");
    }
    QTest::mouseClick(button(window, "cmdOK"), Qt::LeftButton);
    // The file is named, and the window stays as it was.
    QCOMPARE(msgs.take(), plain(SafeIo::message(kind, store)));
    QVERIFY(window->isVisible());
    QVERIFY(!w_->frmAvvio->isVisible());
    if (kind == SafeIo::Problem::Link)
        QCOMPARE(Fixtures::readAll(target), before);
}

NUTREVO_TEST_MAIN(TestPassword)
#include "tst_password.moc"
