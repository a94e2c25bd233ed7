/*
 * Drives the program by keystrokes alone. It checks that command and jump keys work from inside
 * text fields, that no key is bound twice, where the focus lands after a message box or a modal
 * window, that keys which leave the text alone keep the computed results, and that Enter presses
 * the focused button. initTestCase builds all the program windows over a temporary program folder
 * holding a one-food table and a one-card diary. init then shows the workspace alone, with a
 * stored card whose results match the screen. ModalWatch answers modal windows and
 * ScriptedMessages answers message boxes.
 */
#include "Fixtures.h"
#include "Keys.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "access/CambiaPassword.h"
#include "access/Password.h"
#include "app/AppWindows.h"
#include "app/Avvio.h"
#include "diaries/CreaArchivio.h"
#include "foods/FoodTable.h"
#include "storage/ProgramFolder.h"
#include "workspace/Diario.h"
#include "workspace/WorkspaceCommands.h"
#include "workspace/WorkspaceFields.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

using Boxes = QList<ScriptedMessages::Box>;

namespace {
// The whole food table written into the program folder. Searching the food window for "pasta"
// finds its one entry, which becomes "Pasta di semola 100 g" once a meal is composed from it.
const char kTable[] = "NUTREVO-ALIMENTI 1\n"
                      "F\t20120\t371\t13.04\t1.51\t74.67\tSpaghetti, dry, enriched\n"
                      "I\t20120\tPasta di semola\n";

// While it lives, closes every modal window that opens (after running `act`
// on it, when given) and records its object name.
class ModalWatch {
public:
    // The timer fires every 10 ms, including inside the nested event loop of a modal exec. That is
    // how a dialog opened from a key click still gets handled.
    explicit ModalWatch(std::function<void(QDialog *)> act = {}) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // busy_ stops a later tick from handling a dialog again while act_ runs. act_ clicks
            // keys and buttons, which can spin the event loop and fire the timer again.
            if (!dlg || busy_)
                return;
            busy_ = true;
            seen << dlg->objectName();
            if (act_)
                act_(dlg);
            // act_ may already have closed the dialog. Only one still showing is rejected, so no
            // modal window outlives the watch's handling.
            if (dlg->isVisible())
                dlg->reject();
            busy_ = false;
        });
        timer_.start(10);
    }
    // Object names of the dialogs handled, in the order they appeared.
    QStringList seen;

private:
    std::function<void(QDialog *)> act_;
    QTimer timer_;
    bool busy_ = false;
};
} // namespace

// The program by the keyboard alone: the workspace's command and meal keys,
// where the focus is after a message or a window, keys that change no text,
// and Enter on the focused button of any window.
class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void commandKeysFromAField_data();
    void commandKeysFromAField();
    void keysAreDistinct();
    void jumpKeys_data();
    void jumpKeys();
    void focusStaysWithTheUser_data();
    void focusStaysWithTheUser();
    void keysThatChangeNoTextKeepTheResults_data();
    void keysThatChangeNoTextKeepTheResults();
    void enterPressesTheFocusedButton();

private:
    // Finds a workspace line edit by object name, or returns null when there is none.
    QLineEdit *edit(const char *name) { return d_->findChild<QLineEdit *>(name); }
    // Aborts the whole run at once, rather than leaving a null button to crash a later line.
    template <typename T = QAbstractButton> T *button(QWidget *w, const char *name) {
        auto *b = w->findChild<T *>(name);
        if (!b)
            qFatal("no button %s", name);
        return b;
    }
    void activate(QWidget *w) {
        w->activateWindow();
        // Key clicks go to the active window, so each step waits until the window really is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    QTemporaryDir dir_;
    TfrmDiario *d_ = nullptr;
    QString diary_;
};

void TestKeyboard::initTestCase() {
    // Set before any window exists, so the food table and the settings are read from the temporary
    // folder.
    ProgramFolder::setOverride(dir_.path());
    Fixtures::writeFile(dir_.filePath(FoodTable::kFileName), kTable);
    diary_ = dir_.filePath("Diario.dia");
    QVERIFY(Fixtures::writeDiary(diary_, 1));
    // An empty terminate handler keeps the exit command from ending the test process.
    App::setTerminateHandler([] {});
    App::createWindows();
    d_ = App::windows().frmDiario;
    d_->setDiary(diary_, "Diario", dir_.filePath("Diario.ini"));
}

void TestKeyboard::cleanupTestCase() { App::destroyWindows(); }

void TestKeyboard::init() {
    // Earlier tests leave other top-level windows shown. Hiding them leaves the workspace as the
    // one window to activate.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != d_)
            w->hide();
    d_->showMaximized();
    activate(d_);
    // A stored card with its results, unchanged on screen.
    TScheda card = Fixtures::card(1);
    card[Scheda::Peso] = "80";
    card[Scheda::Obiettivo] = "72";
    card[Scheda::Differenza] = "8";
    card[Scheda::ColKcal] = "2000";
    card[Scheda::TotKcal] = "2000";
    // The same bytes go to the diary file and to the screen, so the workspace sees no change, as
    // the next line checks.
    Fixtures::writeFile(diary_, card.toBytes());
    d_->showCard(card, 1, card.toBytes());
    QVERIFY(!d_->cardChanged());
}

void TestKeyboard::commandKeysFromAField_data() {
    QTest::addColumn<int>("keys");
    QTest::addColumn<QString>("window");
    // Key combinations are carried as ints so that a data column can hold them. An empty window
    // name means the workspace must close instead.
    QTest::newRow("export") << (Qt::CTRL | Qt::Key_E).toCombined() << "frmExpDiario";
    QTest::newRow("body mass index") << (Qt::CTRL | Qt::Key_I).toCombined() << "frmImc";
    QTest::newRow("diary print") << (Qt::CTRL | Qt::SHIFT | Qt::Key_P).toCombined()
                                 << "frmStampaDiario";
    QTest::newRow("card print") << (Qt::CTRL | Qt::Key_P).toCombined() << "frmStampaScheda";
    QTest::newRow("exit") << (Qt::CTRL | Qt::Key_W).toCombined() << "";
}

// The commands that had no key, pressed in a field where a line edit would
// keep some of those keys for itself.
void TestKeyboard::commandKeysFromAField() {
    QFETCH(int, keys);
    QFETCH(QString, window);
    const auto combination = QKeyCombination::fromCombined(keys);
    ModalWatch modals;
    QLineEdit *note = edit("txtNote");
    note->setText("cena leggera");
    note->setFocus();
    note->setCursorPosition(0);
    ScriptedMessages boxes;
    // The text and cursor checks below show that the line edit consumed none of these keys itself.
    QTest::keyClick(note, combination.key(), combination.keyboardModifiers());
    if (window.isEmpty()) {
        // The card was changed: leaving asks first (Sì saves it).
        QCOMPARE(boxes.take().size(), 2);
        QVERIFY(!d_->isVisible());
    } else {
        QCOMPARE(modals.seen, QStringList{window});
    }
    QCOMPARE(note->text(), QString("cena leggera"));
    QCOMPARE(note->cursorPosition(), 0);
}

void TestKeyboard::keysAreDistinct() {
    // Every tool-bar command has a key; no two keys of the window are the same.
    QSet<QString> keys{QKeySequence(Qt::CTRL | Qt::Key_K).toString()};
    for (const WorkspaceCommand &c : workspaceCommands()) {
        QVERIFY2(c.place != CommandPlace::ToolBar || c.shortcut, c.name);
        if (!c.shortcut)
            continue;
        // Going through QKeySequence::toString makes differently written forms of one key compare
        // equal.
        const QString k = QKeySequence(QString::fromLatin1(c.shortcut)).toString();
        QVERIFY2(!keys.contains(k), c.name);
        keys.insert(k);
    }
    for (const FieldRow &f : FieldTable::kRows)
        if (f.jumpKey) {
            const QString k = QKeySequence(QString::fromLatin1(f.jumpKey)).toString();
            QVERIFY2(!keys.contains(k), f.control);
            keys.insert(k);
        }
}

void TestKeyboard::jumpKeys_data() {
    QTest::addColumn<int>("digit");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    // Alt+0 jumps to the weight and Alt+1 to Alt+5 jump to the five meal fields. Each row also
    // names the caption label whose tooltip must show the key.
    QTest::newRow("weight") << 0 << "txtPeso"
                            << "lblCampo002";
    QTest::newRow("breakfast") << 1 << "txtColazione_G1"
                               << "lblColazione_G1";
    QTest::newRow("morning snack") << 2 << "txtSpuntino_G1"
                                   << "lblSpuntino_G1";
    QTest::newRow("lunch") << 3 << "txtPranzo_G1"
                           << "lblPranzo_G1";
    QTest::newRow("afternoon snack") << 4 << "txtMerenda_G1"
                                     << "lblMerenda_G1";
    QTest::newRow("dinner") << 5 << "txtCena_G1"
                            << "lblCena_G1";
}

void TestKeyboard::jumpKeys() {
    QFETCH(int, digit);
    QFETCH(QString, field);
    QFETCH(QString, label);
    const TScheda before = d_->cardFromFields();
    QLineEdit *target = edit(field.toLatin1());
    // Three starting fields of different kinds. Each jump must select the whole target text, so
    // that typing replaces it.
    target->setText("pane"); // replaced as a whole by what is typed next
    for (const char *from : {"txtNote", "txtPaziente", "txtCenKcal_G1"}) {
        edit(from)->setFocus();
        QTest::keyClick(edit(from), Qt::Key(Qt::Key_0 + digit), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), target);
        QCOMPARE(target->selectedText(), QString("pane"));
    }
    // The Alt+digit presses typed nothing into the fields they left.
    QCOMPARE(edit("txtNote")->text(), before[Scheda::Note]);
    // The key is told where the field is named.
    const QString hint = QStringLiteral("(Alt+%1)").arg(digit);
    QVERIFY2(target->toolTip().endsWith(hint), qPrintable(target->toolTip()));
    QVERIFY(d_->findChild<QLabel *>(label)->toolTip().endsWith(hint));
}

void TestKeyboard::focusStaysWithTheUser_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("boxes");
    // boxes is the number of message boxes the keys must raise. Afterwards the workspace's focus
    // must be where it started, except after a refused save.
    QTest::newRow("save from a field") << "txtNote"
                                       << "{CTRL+S}" << 1;
    QTest::newRow("save on its picture") << "cmdSalva"
                                         << " " << 1;
    QTest::newRow("difference on its picture") << "btnCalcolaDiff"
                                               << " " << 0;
    QTest::newRow("a meal composed") << "txtPranzo_G1"
                                     << "{CTRL+K}" << 0;
    QTest::newRow("a save refused") << "txtStatura"
                                    << "{CTRL+A}{DEL}{CTRL+S}" << 1;
}

void TestKeyboard::focusStaysWithTheUser() {
    QFETCH(QString, from);
    QFETCH(QString, keys);
    QFETCH(int, boxes);
    // Only the meal row opens a dialog: the food window, where a search, an add and an apply
    // compose the meal.
    ModalWatch modals([](QDialog *dlg) {
        QVERIFY(dlg->objectName() == "frmAlimenti");
        QTest::keyClicks(dlg->findChild<QLineEdit *>("txtCerca"), "pasta");
        QTest::mouseClick(dlg->findChild<QPushButton *>("btnAggiungi"), Qt::LeftButton);
        QTest::mouseClick(dlg->findChild<QPushButton *>("btnApplica"), Qt::LeftButton);
    });
    ScriptedMessages msgs;
    // Guarded: the food window's controls took the focus too and are gone by now.
    QList<QPointer<QWidget>> focused;
    // Every focus change during the keys is recorded, so that a hidden or zero-size control that
    // briefly took the focus is caught below.
    QMetaObject::Connection c = connect(qApp, &QApplication::focusChanged, this,
                                        [&](QWidget *, QWidget *now) { focused << now; });
    auto *start = d_->findChild<QWidget *>(from);
    start->setFocus();
    if (from == "txtStatura")
        d_->setFieldText(Scheda::Data, "   "); // the save stops on the empty date
    Keys::type(start, keys);
    // Disconnected before the checks, so that focus moves made by the checks themselves are not
    // recorded.
    disconnect(c);
    QCOMPARE(msgs.take().size(), boxes);
    // The window's focus, which comes back with the window after a modal one.
    QCOMPARE(d_->focusWidget(), from == "txtStatura" ? edit("txtData") : start);
    // The field left empty got its "0" all the same.
    if (from == "txtStatura")
        QCOMPARE(edit("txtStatura")->text(), QString("0"));
    if (from == "txtPranzo_G1")
        QCOMPARE(modals.seen, QStringList{"frmAlimenti"});
    // No invisible control of the workspace took the focus on the way.
    for (const QPointer<QWidget> &w : focused)
        if (w && w->window() == d_)
            QVERIFY2(w->isVisible() && !w->size().isEmpty(), qPrintable(w->objectName()));
}

void TestKeyboard::keysThatChangeNoTextKeepTheResults_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("window");
    // Each row's keys either leave the text as it was or open a window that is closed untouched.
    // The difference and total shown must stay at the values init set.
    QTest::newRow("arrow") << "txtPeso"
                           << "{RIGHT}{LEFT}{HOME}{END}"
                           << "";
    QTest::newRow("copy") << "txtPeso"
                          << "{CTRL+A}{CTRL+C}"
                          << "";
    // The field refuses both characters, so its text does not change.
    QTest::newRow("refused letter") << "txtObiettivo"
                                    << "x."
                                    << "";
    QTest::newRow("help") << "txtPeso"
                          << "{F1}"
                          << "frmGuida";
    QTest::newRow("trend") << "txtPeso"
                           << "{CTRL+G}"
                           << "frmAndamento";
    QTest::newRow("search") << "txtObiettivo"
                            << "{CTRL+F}"
                            << "frmRiepDiario";
    // The food window is only rejected, never applied, so the meal stays as it was.
    QTest::newRow("meal left as it was") << "txtCenKcal_G1"
                                         << "{CTRL+K}"
                                         << "frmAlimenti";
    QTest::newRow("enter") << "txtColKcal_G1"
                           << "{ENTER}"
                           << "";
}

void TestKeyboard::keysThatChangeNoTextKeepTheResults() {
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, window);
    ModalWatch modals;
    QLineEdit *e = edit(field.toLatin1());
    e->setFocus();
    e->setCursorPosition(0);
    Keys::type(e, keys);
    // A row with no window must open no modal window at all.
    QCOMPARE(modals.seen, window.isEmpty() ? QStringList() : QStringList{window});
    QCOMPARE(edit("txtDifferenza")->text(), QString("8"));
    QCOMPARE(edit("txtTotKcal_G1")->text(), QString("2000"));
    // The card is as stored: a new card is prepared without a question.
    activate(d_);
    ScriptedMessages none;
    // With no box expected, an empty position shows that Ctrl+N prepared the new card straight
    // away. That happens only because nothing counted as a change.
    QTest::keyClick(d_, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(d_->position(), QString());
}

void TestKeyboard::enterPressesTheFocusedButton() {
    ScriptedMessages boxes;
    const AppWindows &w = App::windows();
    // The focus is set first, because Return goes to the focused widget, and the test is that the
    // button reacts to it.
    const auto enterOn = [](QWidget *b) {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
    };

    // A picture of the workspace: a new card.
    enterOn(button(d_, "cmdNuovo"));
    // An empty position marks a new card not yet stored.
    QCOMPARE(d_->position(), QString());

    {
        // The calendar's natural default: Enter on a day imports it.
        bool imported = false;
        ModalWatch calendar([&](QDialog *dlg) {
            auto *cal = dlg->findChild<QCalendarWidget *>();
            QVERIFY(cal);
            cal->setSelectedDate(QDate(2000, 2, 29));
            cal->setFocus();
            // Keypad Enter goes to the calendar's focused child. The dialog being gone right
            // afterwards shows that the chosen day was accepted.
            QTest::keyClick(cal->focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
            imported = !dlg->isVisible();
        });
        enterOn(button(d_, "impDataNasc"));
        QVERIFY(imported);
        // The accepted day lands in the birth-date field as dd/MM/yyyy.
        QCOMPARE(edit("txtDataNasc")->text(), QString("29/02/2000"));
    }
    {
        // A push button of a dialog: "Applica" in "Alimenti".
        ModalWatch alimenti([](QDialog *dlg) {
            QTest::keyClicks(dlg->findChild<QLineEdit *>("txtCerca"), "pasta");
            QTest::mouseClick(dlg->findChild<QPushButton *>("btnAggiungi"), Qt::LeftButton);
            auto *apply = dlg->findChild<QPushButton *>("btnApplica");
            apply->setFocus();
            QTest::keyClick(apply, Qt::Key_Enter, Qt::KeypadModifier);
        });
        Keys::type(edit("txtCena_G1"), "{CTRL+K}");
        // Keypad Enter on the focused Applica button applied the meal, so the dinner field holds
        // the composed text.
        QCOMPARE(edit("txtCena_G1")->text(), QString("Pasta di semola 100 g"));
    }

    // The start window, "Creazione nuovo diario" and the login window.
    d_->hide();
    App::show(w.frmAvvio);
    activate(w.frmAvvio);
    enterOn(button(w.frmAvvio, "btnCrea"));
    QVERIFY(w.frmCreaArchivio->isVisible());
    activate(w.frmCreaArchivio);
    enterOn(button(w.frmCreaArchivio, "btnAnnulla"));
    QVERIFY(w.frmAvvio->isVisible());
    QVERIFY(!w.frmCreaArchivio->isVisible());
    App::show(w.frmPassword);
    activate(w.frmPassword);
    enterOn(button<QPushButton>(w.frmPassword, "btnCambiaPassword"));
    QVERIFY(w.frmCambiaPassword->isVisible());
    // None of these windows may raise a message box along the way.
    QVERIFY(boxes.none());
}

NUTREVO_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
