/*
 * Runs the real application windows once per test case, pointed at a temporary folder, and sends
 * real key and mouse events into the TfrmDiario workspace. initTestCase creates the windows and
 * opens a diary inside the temporary directory. Before each test or data row, init reactivates the
 * window, starts a new card and fills the two result fields. Each test types through Keys::type or
 * moves the mouse, then reads back field texts, the focused control, rendered pixels or the hint
 * label. Timers answer or catch modal dialogs that a key may open, so no test waits on a person.
 */
#include "Keys.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "app/AppWindows.h"
#include "storage/ProgramFolder.h"
#include "workspace/Diario.h"
#include "workspace/WorkspaceCommands.h"
#include "workspace/WorkspaceFields.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

// The rules of the workspace's fields: key filters, Enter chain, "0" in number
// fields left empty, highlight and hint line, driven with real key and mouse
// events.
class TestCampi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void keyFilter_data();
    void keyFilter();
    void measurementDateKeys_data();
    void measurementDateKeys();
    void enterChainWalk();
    void tabMovesOnInEveryField();
    void leavingEmptyNumberField_data();
    void leavingEmptyNumberField();
    void highlightFollowsFocus_data();
    void highlightFollowsFocus();
    void commandHints();
    void backgroundEmptiesHint();

private:
    // Looks a field up by object name anywhere under the workspace; an unknown name gives null.
    QLineEdit *edit(const QString &name) { return d_->findChild<QLineEdit *>(name); }
    // Reports focus as an object name, with "(none)" standing in so a lost focus still compares as
    // text.
    QString focused() const {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QStringLiteral("(none)");
    }
    // Lives for the whole test case; the program folder, the diary file and its ini file all point
    // into it.
    QTemporaryDir dir_;
    TfrmDiario *d_ = nullptr;
};

void TestCampi::initTestCase() {
    // Comes first, so the windows are created with the temporary folder already in place.
    ProgramFolder::setOverride(dir_.path());
    // An empty handler replaces whatever App would run on termination, so the test process keeps
    // running.
    App::setTerminateHandler([] {});
    App::createWindows();
    d_ = App::windows().frmDiario;
    // The diary and its ini file both sit in the temporary directory, so nothing outside it is
    // written.
    d_->setDiary(dir_.filePath("Prova.dia"), "Prova", dir_.filePath("Prova.ini"));
    // Large enough for the whole panel on the small offscreen screen, so the
    // mouse can reach every control.
    d_->setGeometry(0, 0, 1400, 1000);
    d_->show();
    QVERIFY(QTest::qWaitForWindowActive(d_));
}

// The windows are built once in initTestCase, so they are torn down once here.
void TestCampi::cleanupTestCase() { App::destroyWindows(); }

void TestCampi::init() {
    // The offscreen platform gives the activation back to no window when a
    // modal closes; a desktop gives it back to the workspace.
    d_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d_));
    // A fresh card per test or row, so edits made earlier do not carry over.
    d_->newCard();
    // Non-empty results let each test see whether an edit has emptied them.
    d_->field(Scheda::Differenza)->setText("8");
    d_->field(Scheda::TotKcal)->setText("2000");
}

void TestCampi::keyFilter_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("cleared"); // the result emptied, or none

    // Number fields: digits, and in the two weights one "," with two decimals at
    // most; a change of the text empties the result, a refused key does not.
    QTest::newRow("decimal weight") << "txtPeso"
                                    << ""
                                    << "72,5"
                                    << "72,5"
                                    << "txtDifferenza";
    QTest::newRow("three whole digits") << "txtPeso"
                                        << ""
                                        << "102,5"
                                        << "102,5"
                                        << "txtDifferenza";
    QTest::newRow("two decimals at most") << "txtObiettivo"
                                          << ""
                                          << "70,255"
                                          << "70,25"
                                          << "txtDifferenza";
    // The field stops at five characters: 1025, is five, so the last 5 is dropped, and the
    // six-character paste 102,55 further on is refused.
    QTest::newRow("within the width") << "txtPeso"
                                      << ""
                                      << "1025,5"
                                      << "1025,"
                                      << "txtDifferenza";
    QTest::newRow("one comma") << "txtObiettivo"
                               << ""
                               << "7,,5"
                               << "7,5"
                               << "txtDifferenza";
    // HOME and two RIGHTs put the cursor between 82 and 5, so the comma lands there, giving 82,5.
    QTest::newRow("comma put in after home") << "txtPeso"
                                             << "825"
                                             << "{HOME}{RIGHT}{RIGHT},"
                                             << "82,5"
                                             << "txtDifferenza";
    // The point is refused, the text never changes, and so neither result is emptied.
    QTest::newRow("cancelled key clears nothing") << "txtObiettivo"
                                                  << "70"
                                                  << "."
                                                  << "70"
                                                  << "none";
    // Of these keys only the digits 1 and 2 pass; letters, the blank, the point, both signs and E
    // are each dropped.
    QTest::newRow("letters blanks signs") << "txtObiettivo"
                                          << ""
                                          << "1a b.-+E2"
                                          << "12"
                                          << "txtDifferenza";
    // In a kilocalorie field the comma is dropped and the digits join into 355; the change empties
    // that meal group's total.
    QTest::newRow("kilocalories stay whole") << "txtColKcal_G1"
                                             << ""
                                             << "35,5"
                                             << "355"
                                             << "txtTotKcal_G1";
    // UP and DOWN neither change the text nor leave the field; after END the 3 is appended.
    QTest::newRow("home end up down") << "txtCenKcal_G1"
                                      << "12"
                                      << "{HOME}{UP}{DOWN}{END}3"
                                      << "123"
                                      << "txtTotKcal_G1";
    QTest::newRow("accented letter") << "txtPraKcal_G1"
                                     << "" << QString::fromUtf8("1è2") << "12"
                                     << "txtTotKcal_G1";
    QTest::newRow("backspace and left") << "txtPeso"
                                        << "123"
                                        << "{LEFT}{BS}"
                                        << "13"
                                        << "txtDifferenza";
    QTest::newRow("delete and right") << "txtSpuKcal_G1"
                                      << "123"
                                      << "{LEFT}{LEFT}{DEL}{RIGHT}4"
                                      << "134"
                                      << "txtTotKcal_G1";
    // A digit from the keypad counts like one from the main keys.
    QTest::newRow("keypad digit") << "txtMerKcal_G1"
                                  << ""
                                  << "{KP7}"
                                  << "7"
                                  << "txtTotKcal_G1";
    // Enter moves the focus on but changes no text, so the total stays.
    QTest::newRow("enter clears nothing") << "txtColKcal_G1"
                                          << "350"
                                          << "{ENTER}"
                                          << "350"
                                          << "none";
    // The height takes digits only, and editing it empties neither result.
    QTest::newRow("height clears nothing") << "txtStatura"
                                           << ""
                                           << "17x5"
                                           << "175"
                                           << "none";
    QTest::newRow("height at most 3") << "txtStatura"
                                      << ""
                                      << "1755"
                                      << "175"
                                      << "none";
    QTest::newRow("height stays whole") << "txtStatura"
                                        << ""
                                        << "17,5"
                                        << "175"
                                        << "none";

    // Selecting, the clipboard and pastes: a paste that would break the number
    // is refused whole, nothing of it kept.
    QTest::newRow("select all and retype") << "txtPeso"
                                           << "80"
                                           << "{CTRL+A}82,5"
                                           << "82,5"
                                           << "txtDifferenza";
    QTest::newRow("shift arrows select") << "txtObiettivo"
                                         << "7025"
                                         << "{SHIFT+LEFT}{SHIFT+LEFT}{DEL},25"
                                         << "70,25"
                                         << "txtDifferenza";
    // Selecting all and cutting empties the field, the first paste restores 82,5, and the second
    // paste at HOME would make 82,582,5, so it is refused.
    QTest::newRow("cut and paste") << "txtPeso"
                                   << "82,5"
                                   << "{HOME}{SHIFT+END}{CTRL+X}{CTRL+V}{HOME}{CTRL+V}"
                                   << "82,5"
                                   << "txtDifferenza";
    // The copied 7 is pasted after the cursor at the end, giving 77.
    QTest::newRow("copied and pasted") << "txtPeso"
                                       << "7"
                                       << "{CTRL+A}{CTRL+C}{END}{CTRL+V}"
                                       << "77"
                                       << "txtDifferenza";
    QTest::newRow("pasted decimal") << "txtPeso"
                                    << ""
                                    << "{PASTE:82,5}"
                                    << "82,5"
                                    << "txtDifferenza";
    // The paste is refused whole, so 8 stays; the text never changes, so the results stay too.
    QTest::newRow("paste with a point refused") << "txtPeso"
                                                << "8"
                                                << "{PASTE:2.5}"
                                                << "8"
                                                << "none";
    // A single trailing blank refuses the whole paste, digits included.
    QTest::newRow("paste with a blank refused") << "txtObiettivo"
                                                << ""
                                                << "{PASTE:70 }"
                                                << ""
                                                << "none";
    // Two decimals are allowed, so it is the six-character length that refuses this paste.
    QTest::newRow("paste too long refused") << "txtPeso"
                                            << ""
                                            << "{PASTE:102,55}"
                                            << ""
                                            << "none";
    // The paste replaces the selection, so the check applies to the resulting 9,75 and not to
    // 82,59,75.
    QTest::newRow("paste over selection checked whole") << "txtPeso"
                                                        << "82,5"
                                                        << "{CTRL+A}{PASTE:9,75}"
                                                        << "9,75"
                                                        << "txtDifferenza";
    // A comma is refused in a kilocalorie field when pasted, just as when typed.
    QTest::newRow("comma pasted into kilocalories refused") << "txtSpuKcal_G1"
                                                            << "1"
                                                            << "{PASTE:2,5}"
                                                            << "1"
                                                            << "none";

    // Sex: one letter or digit, upper case.
    QTest::newRow("sex lower case") << "txtSesso"
                                    << ""
                                    << "m"
                                    << "M"
                                    << "none";
    // A digit is accepted as the sex character.
    QTest::newRow("sex digit") << "txtSesso"
                               << ""
                               << "1"
                               << "1"
                               << "none";
    // An accented letter is refused here, while free-text fields take it.
    QTest::newRow("sex accented") << "txtSesso"
                                  << "" << QString::fromUtf8("à") << ""
                                  << "none";
    QTest::newRow("sex blank and sign") << "txtSesso"
                                        << ""
                                        << " -."
                                        << ""
                                        << "none";
    // Backspace empties the field, then the lower-case f is stored as F.
    QTest::newRow("sex retyped") << "txtSesso"
                                 << "M"
                                 << "{BS}f"
                                 << "F"
                                 << "none";

    // Free text takes every key, the date of birth included.
    QTest::newRow("date of birth free") << "txtDataNasc"
                                        << ""
                                        << "1a,.-"
                                        << "1a,.-"
                                        << "none";
    QTest::newRow("name free") << "txtPaziente"
                               << "" << QString::fromUtf8("Rè, A.") << QString::fromUtf8("Rè, A.")
                               << "none";
    // Nutrient fields are free text: a comma, a blank and a unit pass, unlike in the kilocalorie
    // field of the same meal.
    QTest::newRow("nutrients free") << "txtColProteine_G1"
                                    << ""
                                    << "12,5 g"
                                    << "12,5 g"
                                    << "none";
}

void TestCampi::keyFilter() {
    QFETCH(QString, field);
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFETCH(QString, cleared);
    QLineEdit *e = edit(field);
    // Setting the starting text may already empty a result, so both results are refilled after it.
    e->setText(start);
    d_->field(Scheda::Differenza)->setText("8");
    d_->field(Scheda::TotKcal)->setText("2000");
    // The typed keys need the focus, and the cursor goes to the end without a selection, so plain
    // keys append.
    e->setFocus();
    e->end(false);
    Keys::type(e, keys);
    QCOMPARE(e->text(), expected);
    // A null QString compares equal to an empty text, so the emptied result reads as "".
    QCOMPARE(edit("txtDifferenza")->text(), cleared == "txtDifferenza" ? QString() : "8");
    QCOMPARE(edit("txtTotKcal_G1")->text(), cleared == "txtTotKcal_G1" ? QString() : "2000");
}

// txtData cannot be typed into: Delete and Backspace empty it, Enter and Tab move on, Shift alone
// does nothing, and other keys open the calendar.
void TestCampi::measurementDateKeys_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("calendar");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus");
    // A new card shows today's date in txtData, so every row that keeps the text expects today.
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    QTest::newRow("delete empties") << "{DEL}" << false << ""
                                    << "txtData";
    QTest::newRow("backspace empties") << "{BS}" << false << ""
                                       << "txtData";
    QTest::newRow("enter moves on") << "{ENTER}" << false << today << "txtObiettivo";
    QTest::newRow("tab moves on") << "{TAB}" << false << today << "txtObiettivo";
    QTest::newRow("shift alone") << "{SHIFT}" << false << today << "txtData";
    QTest::newRow("down arrow") << "{DOWN}" << true << today << "txtData";
    QTest::newRow("letter") << "x" << true << today << "txtData";
    QTest::newRow("digit") << "5" << true << today << "txtData";
    QTest::newRow("left arrow") << "{LEFT}" << true << today << "txtData";
}

void TestCampi::measurementDateKeys() {
    QFETCH(QString, keys);
    QFETCH(bool, calendar);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    QString mode;
    bool opened = false;
    // Queued at zero delay before typing; it runs once events are processed, whether inside the
    // calendar's modal loop or in the wait below, and when a dialog is open it records its mode
    // and presses Annulla.
    QTimer::singleShot(0, [&] {
        QWidget *dlg = QApplication::activeModalWidget();
        if (!dlg)
            return;
        opened = true;
        // The label lblMemory shows the mode the calendar was opened in.
        mode = dlg->findChild<QLabel *>("lblMemory")->text();
        QTest::mouseClick(dlg->findChild<QAbstractButton *>("btnAnnulla"), Qt::LeftButton);
    });
    QLineEdit *e = edit("txtData");
    e->setFocus();
    Keys::type(e, keys);
    // As in init, the offscreen platform does not reactivate the workspace after the dialog
    // closes, and the wait also lets the timer run when no dialog opened.
    d_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d_));
    QCOMPARE(opened, calendar);
    if (calendar)
        QCOMPARE(mode, QString("diario_data"));
    QCOMPARE(e->text(), text);
    QCOMPARE(focused(), focus);
}

// The focus order that Enter follows through the card, ending back on txtPaziente.
void TestCampi::enterChainWalk() {
    const QStringList chain = {
        "txtPaziente",       "txtSesso",          "txtDataNasc",       "txtStatura",
        "txtRecapito",       "txtPeso",           "txtData",           "txtObiettivo",
        "txtDifferenza",     "txtColazione_G1",   "txtColProteine_G1", "txtColGrassi_G1",
        "txtColCarbo_G1",    "txtColKcal_G1",     "txtSpuntino_G1",    "txtSpuProteine_G1",
        "txtSpuGrassi_G1",   "txtSpuCarbo_G1",    "txtSpuKcal_G1",     "txtPranzo_G1",
        "txtPraProteine_G1", "txtPraGrassi_G1",   "txtPraCarbo_G1",    "txtPraKcal_G1",
        "txtMerenda_G1",     "txtMerProteine_G1", "txtMerGrassi_G1",   "txtMerCarbo_G1",
        "txtMerKcal_G1",     "txtCena_G1",        "txtCenProteine_G1", "txtCenGrassi_G1",
        "txtCenCarbo_G1",    "txtCenKcal_G1",     "txtAttivita",       "txtNote",
        "txtPaziente"};
    edit("txtPaziente")->setFocus();
    const TScheda before = d_->cardFromFields();
    QStringList walked = {focused()};
    for (int step = 1; step < chain.size(); ++step) {
        // Odd steps send {RETURN} and even steps {ENTER}, so the walk uses both keys.
        Keys::type(QApplication::focusWidget(), step % 2 ? "{RETURN}" : "{ENTER}");
        walked << focused();
    }
    QCOMPARE(walked, chain);
    // Enter does nothing else: only the results may have been emptied.
    const TScheda after = d_->cardFromFields();
    // Each index below kFieldCount is one field of TScheda; only the two results are skipped, as a
    // move may empty them.
    for (int f = 0; f < Scheda::kFieldCount; ++f)
        if (f != Scheda::Differenza && f != Scheda::TotKcal)
            QCOMPARE(after[f], before[f]);

    // The total is off the chain but leads to the activity too.
    edit("txtTotKcal_G1")->setFocus();
    Keys::type(edit("txtTotKcal_G1"), "{ENTER}");
    QCOMPARE(focused(), QString("txtAttivita"));
}

// Tab must leave each field of the table with its text unchanged and open no dialog.
void TestCampi::tabMovesOnInEveryField() {
    bool modal = false;
    QTimer watch;
    // Polls every 20 ms for a modal dialog, marks the test as failed through modal and closes the
    // dialog so the loop can go on.
    connect(&watch, &QTimer::timeout, [&] {
        if (QWidget *dlg = QApplication::activeModalWidget()) {
            modal = true;
            dlg->close();
        }
    });
    watch.start(20);
    // FieldTable::kRows lists the field controls by object name, so the loop covers each listed
    // one.
    for (const FieldRow &f : FieldTable::kRows) {
        QLineEdit *e = edit(f.control);
        e->setFocus();
        const QString before = e->text();
        Keys::type(e, "{TAB}");
        QVERIFY2(QApplication::focusWidget() != e, f.control);
        QCOMPARE(e->text(), before);
    }
    // Two timer periods, so a dialog opened by the last Tab is still caught.
    QTest::qWait(40);
    QVERIFY(!modal);
}

void TestCampi::leavingEmptyNumberField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("left");
    // One generated row per Number or Weight field, each expected to read 0 once left empty.
    for (const FieldRow &f : FieldTable::kRows)
        if (f.group == FieldGroup::Number || f.group == FieldGroup::Weight)
            QTest::addRow("%s empty", f.control) << f.control << ""
                                                 << "0";
    // Blanks alone count as empty, so the weight also becomes 0.
    QTest::newRow("blanks count as empty") << "txtPeso"
                                           << "   "
                                           << "0";
    QTest::newRow("a number stays") << "txtStatura"
                                    << "175"
                                    << "175";
    // Fields outside the two number groups stay empty when left empty.
    QTest::newRow("date of birth stays empty") << "txtDataNasc"
                                               << ""
                                               << "";
    QTest::newRow("telephone stays empty") << "txtRecapito"
                                           << ""
                                           << "";
    QTest::newRow("nutrient stays empty") << "txtPraGrassi_G1"
                                          << ""
                                          << "";
}

void TestCampi::leavingEmptyNumberField() {
    QFETCH(QString, field);
    QFETCH(QString, start);
    QFETCH(QString, left);
    QLineEdit *e = edit(field);
    e->setFocus();
    e->setText(start);
    // Tab makes the field lose focus, which is when the 0 is filled in.
    Keys::type(e, "{TAB}");
    QCOMPARE(e->text(), left);
}

// Each row names a field and the inside colour it should show while focused.
void TestCampi::highlightFollowsFocus_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QColor>("focusedColour");
    const QColor yellow(0xFF, 0xFF, 0x00), aliceBlue(0xF0, 0xF8, 0xFF);
    QTest::newRow("number") << "txtPeso" << yellow;
    QTest::newRow("free text") << "txtNote" << yellow;
    QTest::newRow("read-only date") << "txtData" << yellow;
    // The two result fields keep their unfocused colour even while focused.
    QTest::newRow("difference never yellow") << "txtDifferenza" << aliceBlue;
    QTest::newRow("total never yellow") << "txtTotKcal_G1" << aliceBlue;
}

void TestCampi::highlightFollowsFocus() {
    QFETCH(QString, field);
    QFETCH(QColor, focusedColour);
    QLineEdit *e = edit(field);
    // Renders the field to an image and reads one pixel on its middle row at column x.
    const auto colourAt = [e](int x) { return e->grab().toImage().pixelColor(x, e->height() / 2); };
    e->setFocus();
    // Near the right edge, clear of text and cursor; the border is the last column.
    const int inside = e->width() - 4, border = e->width() - 1;
    QCOMPARE(colourAt(inside), focusedColour);
    QCOMPARE(colourAt(border), QColor(0x87, 0xCE, 0xEB));
    // Moves the focus to another field so the unfocused colours can be read; the border keeps the
    // same colour in both states.
    edit(field == "txtPaziente" ? "txtNote" : "txtPaziente")->setFocus();
    QCOMPARE(colourAt(inside), QColor(0xF0, 0xF8, 0xFF));
    QCOMPARE(colourAt(border), QColor(0x87, 0xCE, 0xEB));
}

// Hovering each workspace command puts its hint text in panInfo and in the command's tooltip
// alike.
void TestCampi::commandHints() {
    auto *panInfo = d_->findChild<QLabel *>("panInfo");
    // The text a new card shows in panInfo before any command is hovered.
    QCOMPARE(panInfo->text(), QString("Pronto per archiviare una nuova scheda..."));
    for (const WorkspaceCommand &h : workspaceCommands()) {
        auto *cmd = d_->findChild<QAbstractButton *>(h.name);
        QVERIFY2(cmd, h.name);
        QTest::mouseMove(cmd, cmd->rect().center());
        QCOMPARE(panInfo->text(), commandHint(h));
        QCOMPARE(cmd->toolTip(), commandHint(h));
    }
    // Keys as Italian keyboards print them, not Qt's arrows for Home and End.
    auto *primo = d_->findChild<QAbstractButton *>("cmdPrimo");
    QCOMPARE(primo->toolTip(), QString("Visualizza la prima scheda in archivio. (Ctrl+Inizio)"));
    auto *avanti = d_->findChild<QAbstractButton *>("cmdAvanti");
    QCOMPARE(avanti->toolTip(), QString("Visualizza la scheda successiva in archivio. (PagGiù)"));
}

void TestCampi::backgroundEmptiesHint() {
    auto *panInfo = d_->findChild<QLabel *>("panInfo");
    auto *cmdSalva = d_->findChild<QAbstractButton *>("cmdSalva");
    const QString hint = "Salva la scheda corrente. (Ctrl+S)";

    // Edit fields and their labels leave the hint alone.
    QTest::mouseMove(cmdSalva, {5, 5});
    for (const char *name : {"txtPeso", "txtNote", "lblCampo002"}) {
        auto *w = d_->findChild<QWidget *>(name);
        QTest::mouseMove(w, {4, 4});
        QCOMPARE(panInfo->text(), hint);
    }

    // A point of each background control that none of its children covers.
    const auto freePoint = [this](QWidget *w) -> std::optional<QPoint> {
        // Scans a grid of every third pixel from (1, 1) and returns the first point where the
        // window's childAt finds w itself, or nothing at all when w is the window.
        for (int y = 1; y < w->height(); y += 3)
            for (int x = 1; x < w->width(); x += 3)
                if (d_->childAt(w->mapTo(d_, QPoint(x, y))) == (w == d_ ? nullptr : w))
                    return QPoint(x, y);
        return std::nullopt;
    };
    QList<QWidget *> background{d_};
    // The window's area around the panel: the widgets that hold the panel.
    for (QWidget *p = d_->findChild<QWidget *>("panContainer")->parentWidget(); p != d_;
         p = p->parentWidget())
        background << p;
    for (const QString &name : backgroundControls()) {
        auto *w = d_->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        background << w;
    }
    int step = 0;
    for (QWidget *w : background) {
        const auto p = freePoint(w);
        if (!p) {
            // Wholly covered by another background control (the panel by its
            // rectangle, the name band by the name): the mouse meets that one.
            QVERIFY2(background.contains(d_->childAt(w->mapTo(d_, QPoint(1, 1)))),
                     qPrintable(w->objectName()));
            continue;
        }
        // The hint is set again before each background control, so an empty panInfo can come only
        // from the control hovered next.
        QTest::mouseMove(cmdSalva, {6 + step % 2, 6});
        QCOMPARE(panInfo->text(), hint);
        // Hovering an uncovered point of a background control must empty the hint.
        QTest::mouseMove(w, *p);
        QVERIFY2(panInfo->text().isEmpty(), qPrintable(w->objectName()));
        ++step;
    }
}

NUTREVO_TEST_MAIN(TestCampi)
#include "tst_campi.moc"
