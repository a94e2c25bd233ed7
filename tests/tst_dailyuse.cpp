/*
 * Runs the diary workspace window through everyday use: leaving an edited card by every way there
 * is, deleting cards, saving while another workstation changes the file, duplicate dates, decimal
 * input, keyboard shortcuts and layout on a small screen. initTestCase creates the application
 * windows once, with a temporary folder as program folder. Each test then calls open() to write a
 * fresh diary of N fixture cards and show the workspace on it. A ScriptedMessages object per test
 * is given answers with answer() and hands back the boxes shown through take(). Modal windows are
 * handled by single-shot timers started before the click that opens them, because that click only
 * returns once the modal window closes.
 */
#include "FileSizeLimit.h"
#include "Fixtures.h"
#include "Keys.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "app/AppWindows.h"
#include "lists/RecordListWindow.h"
#include "storage/DiaryFile.h"
#include "storage/ProgramFolder.h"
#include "workspace/Diario.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSize>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

using Boxes = QList<ScriptedMessages::Box>;

namespace {
// Asked whenever a changed card is left, so every expectation in leaveChangedCard starts with this
// box.
const QString kAskSave = QStringLiteral("Salvare le modifiche alla scheda?");
// Shown after saving over a card that is already in the diary; kInserted is shown after a new card
// is added at the end.
const QString kUpdated = QString::fromUtf8(
    "Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kInserted = QString::fromUtf8("La scheda corrente è stata inserita in archivio.");

// Expected content of a diary that no test has written to: the bytes of fixture cards 1 to cards,
// in order; zero cards gives an empty array.
QByteArray diaryBytes(int cards) {
    QByteArray b;
    for (int k = 1; k <= cards; ++k)
        b += Fixtures::card(k).toBytes();
    return b;
}
} // namespace

// What a dieter does every day in the workspace: changes never lost without a
// question, cards deleted, dates checked, decimal weights.
class TestDailyUse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void leavingChangedCard_data();
    void leavingChangedCard();
    void unchangedCardLeavesWithoutQuestion_data();
    void unchangedCardLeavesWithoutQuestion();
    void failedSaveStaysOnCard();
    void deleteCard_data();
    void deleteCard();
    void deleteRefusedOrImpossible();
    void saveFollowsItsCard();
    void foreignJournalNamedOnOpen();
    void failedRewriteKeepsDiary();
    void duplicateDateAsksFirst();
    void typedDecimalsCompute();
    void loadedFieldsShowTheirStart();
    void positionSpokenWithCount();
    void shortcutsFromAField_data();
    void searchSaysWhenNothingFound();
    void barsStayInViewOnSmallScreen_data();
    void barsStayInViewOnSmallScreen();
    void enterInListCallsCardBack_data();
    void enterInListCallsCardBack();
    void shortcutsFromAField();
    // QtTest runs the private slots in the order they are declared, so programEndAsks stays the
    // last one.
    void programEndAsks_data();
    void programEndAsks();

private:
    // answer holds a Msg::Answer as an int, so the same value can come from a data column.
    void leaveChangedCard(const QString &way, const QString &to, int answer);
    void open(int cards);
    // Finds the button by object name anywhere under w and left-clicks it; a missing name fails
    // with the name as the message.
    void click(QWidget *w, const char *name) {
        auto *b = w->findChild<QAbstractButton *>(name);
        QVERIFY2(b, name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Leaves the card shown by one of the ways that replace or drop it.
    void leave(const QString &way);
    // Looks up a line edit of the workspace by its object name.
    QLineEdit *edit(const char *name) { return d_->findChild<QLineEdit *>(name); }
    // One folder for the whole test case: every test rewrites Diario.dia in it, and files the
    // workspace leaves beside the diary outlive the test that made them.
    QTemporaryDir dir_;
    // Set in initTestCase from the windows App creates, and released with them in cleanupTestCase.
    TfrmDiario *d_ = nullptr;
    QString diary_;
    // Incremented by the handler set in initTestCase each time App asks to terminate.
    int terminated_ = 0;
};

void TestDailyUse::initTestCase() {
    // The override is set before createWindows, so the windows are created with the temporary
    // folder as program folder.
    ProgramFolder::setOverride(dir_.path());
    // Termination requests are routed to a lambda that only counts them in terminated_.
    App::setTerminateHandler([this] { ++terminated_; });
    App::createWindows();
    d_ = App::windows().frmDiario;
}

void TestDailyUse::cleanupTestCase() { App::destroyWindows(); }

void TestDailyUse::init() {
    // Every test starts with no window shown; open() shows the workspace again.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    // A date read or a daily copy an earlier test started opens the diary too:
    // finished first, it cannot meet the files this test writes.
    QThreadPool::globalInstance()->waitForDone();
}

// Gives the workspace a new diary of cards fixture cards and its ini file, then shows it on its
// first, new card; with 0 cards the diary file is empty.
void TestDailyUse::open(int cards) {
    diary_ = dir_.filePath("Diario.dia");
    QVERIFY(Fixtures::writeDiary(diary_, cards));
    d_->setDiary(diary_, "Diario", dir_.filePath("Diario.ini"));
    // Large enough for the whole panel on the small offscreen screen, so
    // clicks reach every command.
    d_->show();
    // The geometry is set after show().
    d_->setGeometry(0, 0, 1400, 1000);
    d_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d_));
}

// way is "search", "close box", "program end" or the object name of a button to click.
void TestDailyUse::leave(const QString &way) {
    if (way == "search") {
        // The search window calls back card 3 with a double click.
        QTimer::singleShot(0, [] {
            auto *w = qobject_cast<RecordListWindow *>(QApplication::activeModalWidget());
            QVERIFY(w);
            auto *list = w->findChild<QListView *>("lstRecords");
            list->setCurrentIndex(list->model()->index(2, 0));
            // The list's double-click handler is called directly rather than through a real mouse
            // double click.
            w->lstRecordsDblClick();
            // Closed here if the call back left it open, so the modal loop ends and the click
            // returns.
            if (w->isVisible())
                w->close();
        });
        click(d_, "cmdTrova");
    } else if (way == "close box") {
        d_->close();
    } else if (way == "program end") {
        // sendEvent delivers the Quit event to the application object synchronously, before leave
        // returns.
        QEvent quit(QEvent::Quit);
        QApplication::sendEvent(qApp, &quit);
    } else {
        // The button's object name converts to a QByteArray, whose data click() takes as a const
        // char *.
        click(d_, way.toLatin1());
    }
}

namespace {
// Where each way of leaving card 2 of 3 goes; "" is a new card, "-" the
// workspace closed.
const std::pair<const char *, const char *> kWays[] = {
    {"cmdPrimo", "1"}, {"cmdIndietro", "1"}, {"cmdAvanti", "3"}, {"cmdUltimo", "3"},
    {"cmdNuovo", ""},  {"search", "3"},      {"cmdEsci", "-"},   {"close box", "-"},
};
// The three answers to the save question, with the names used in the data tags.
const std::pair<const char *, Msg::Answer> kAnswers[] = {
    {"Annulla", Msg::Answer::Cancel}, {"No", Msg::Answer::No}, {"Si", Msg::Answer::Yes}};
} // namespace

// Crosses every way with every answer: 8 ways times 3 answers give 24 rows, tagged like
// "cmdAvanti, No".
void TestDailyUse::leavingChangedCard_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("answer");
    for (const auto &[way, to] : kWays)
        for (const auto &[name, a] : kAnswers)
            QTest::addRow("%s, %s", way, name) << QString(way) << QString(to) << int(a);
}

void TestDailyUse::leavingChangedCard() {
    QFETCH(QString, way);
    QFETCH(QString, to);
    QFETCH(int, answer);
    leaveChangedCard(way, to, answer);
}

// Program end is left out of kWays and gets only the three answers.
void TestDailyUse::programEndAsks_data() {
    QTest::addColumn<int>("answer");
    for (const auto &[name, a] : kAnswers)
        QTest::newRow(name) << int(a);
}

void TestDailyUse::programEndAsks() {
    // Last of all: once the program has been told to end, no window opened
    // after can run its own event loop.
    QFETCH(int, answer);
    leaveChangedCard("program end", "-", answer);
}

// Shows card 2 of 3, edits its note and leaves it by way. Whatever the answer, the save question
// is asked; only Yes adds the update box and rewrites card 2.
void TestDailyUse::leaveChangedCard(const QString &way, const QString &to, int answer) {
    ScriptedMessages msgs;
    open(3);
    // The cards list their position as text ("2"), which position() reports back.
    d_->showCard(Fixtures::card(2), 2);
    const QByteArray before = Fixtures::readAll(diary_);
    edit("txtNote")->setText("cambiata");
    msgs.answer(Msg::Answer(answer));
    leave(way);

    Boxes expected{{Msg::Kind::Question, kAskSave}};
    QByteArray stored = before;
    if (Msg::Answer(answer) == Msg::Answer::Yes) {
        expected.append({Msg::Kind::Information, kUpdated});
        TScheda changed = Fixtures::card(2);
        changed[Scheda::Note] = "cambiata";
        // Save also writes the two results it computes.
        changed[Scheda::Differenza] = "72";
        changed[Scheda::Obiettivo] = "0";
        changed[Scheda::TotKcal] = "0";
        // Every field from ColKcal through CenKcal is expected as "0" in the saved record as well.
        for (int f = Scheda::ColKcal; f <= Scheda::CenKcal; ++f)
            changed[f] = "0";
        // Offset kSize is the start of the second record, so card 2 is replaced in place and the
        // file keeps three records.
        stored.replace(Scheda::kSize, Scheda::kSize, changed.toBytes());
    }
    QCOMPARE(msgs.take(), expected);
    QCOMPARE(Fixtures::readAll(diary_), stored);
    // Cancel keeps everything as it was: the workspace stays on card 2 with the edited note, and
    // no modal window is left open.
    if (Msg::Answer(answer) == Msg::Answer::Cancel) {
        QVERIFY(d_->isVisible());
        QCOMPARE(d_->position(), QString("2"));
        QCOMPARE(edit("txtNote")->text(), QString("cambiata"));
        QVERIFY(!QApplication::activeModalWidget());
    } else if (to == "-") {
        QVERIFY(!d_->isVisible());
    } else {
        QCOMPARE(d_->position(), to);
        // The card reached by moving on is unchanged.
        QVERIFY(!d_->cardChanged());
    }
}

void TestDailyUse::unchangedCardLeavesWithoutQuestion_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("to");
    for (const auto &[way, to] : kWays)
        QTest::addRow("%s", way) << QString(way) << QString(to);
}

void TestDailyUse::unchangedCardLeavesWithoutQuestion() {
    QFETCH(QString, way);
    QFETCH(QString, to);
    // Any box shown here fails the msgs.none() check below.
    ScriptedMessages msgs;
    open(3);
    d_->showCard(Fixtures::card(2), 2);
    // Text the field would not store differently: blanks around it.
    edit("txtPaziente")->setText("Card 2  ");
    leave(way);
    QVERIFY(msgs.none());
    if (to == "-")
        QVERIFY(!d_->isVisible());
    else
        QCOMPARE(d_->position(), to);

    // A new card left as it was prepared asks nothing either.
    if (to != "-") {
        // Runs only when the way left the workspace open.
        click(d_, "cmdNuovo");
        click(d_, "cmdUltimo");
        QVERIFY(msgs.none());
    }
}

// open(3) shows a new card, whose position() is empty. With the name cleared and a weight typed,
// leaving asks to save.
void TestDailyUse::failedSaveStaysOnCard() {
    ScriptedMessages msgs;
    open(3);
    edit("txtPaziente")->clear();
    edit("txtPeso")->setText("80");
    click(d_, "cmdUltimo");
    // The warning after the question means a save was tried and refused for the missing name. The
    // workspace stays on the new card with the weight typed, and the diary is untouched.
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Question, kAskSave},
                                 {Msg::Kind::Warning,
                                  QString::fromUtf8("Attenzione: per salvare la scheda è "
                                                    "necessario indicare il cognome e nome.")}}));
    QCOMPARE(d_->position(), QString());
    QCOMPARE(edit("txtPeso")->text(), QString("80"));
    QCOMPARE(Fixtures::readAll(diary_), diaryBytes(3));
}

// Each row deletes card position of cards. "first" shows card 2 now at 1, "middle" shows card 3
// moved to 2, and "last" shows card 2 at 2. "only" empties the diary and leaves a new card, with
// an empty position, that keeps Card 1's name.
void TestDailyUse::deleteCard_data() {
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shownName"); // the card shown afterwards
    QTest::addColumn<QString>("shownPosition");
    QTest::newRow("first") << 3 << 1 << "Card 2"
                           << "1";
    QTest::newRow("middle") << 3 << 2 << "Card 3"
                            << "2";
    QTest::newRow("last") << 3 << 3 << "Card 2"
                          << "2";
    QTest::newRow("only") << 1 << 1 << "Card 1"
                          << "";
}

void TestDailyUse::deleteCard() {
    QFETCH(int, cards);
    QFETCH(int, position);
    QFETCH(QString, shownName);
    QFETCH(QString, shownPosition);
    ScriptedMessages msgs;
    open(cards);
    d_->showCard(Fixtures::card(position), position);
    // An edit not saved does not change which card is deleted or its date.
    edit("txtNote")->setText("non salvata");
    QByteArray expected = Fixtures::readAll(diary_);
    // The expected file drops the record at offset (position - 1) * kSize; the qsizetype cast does
    // the product in that type.
    expected.remove(qsizetype(position - 1) * Scheda::kSize, Scheda::kSize);

    // The delete handler is called directly rather than through a click.
    d_->cmdEliminaClick();
    const Boxes boxes = msgs.take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, Msg::Kind::Confirmation);
    // The confirmation must name the deleted card's date as stored, not as edited.
    QVERIFY2(boxes[0].text.contains(Fixtures::card(position)[Scheda::Data]),
             qPrintable(boxes[0].text));
    QCOMPARE(Fixtures::readAll(diary_), expected);
    QCOMPARE(d_->position(), shownPosition);
    // An emptied diary leaves a new card, which keeps the subject fields.
    QCOMPARE(edit("txtPaziente")->text(), shownName);
    // Only for the emptied diary is the note expected blank: the new card keeps the subject fields
    // but not the card's own.
    if (shownPosition.isEmpty())
        QCOMPARE(edit("txtNote")->text(), QString());
    QVERIFY(!d_->cardChanged());
}

void TestDailyUse::deleteRefusedOrImpossible() {
    ScriptedMessages msgs;
    open(3);
    const QByteArray before = Fixtures::readAll(diary_);
    // A new card is not in the diary.
    d_->cmdEliminaClick();
    QCOMPARE(msgs.take().value(0).kind, Msg::Kind::Information);

    d_->showCard(Fixtures::card(2), 2);
    msgs.answer(Msg::Answer::No);
    d_->cmdEliminaClick();
    // The one box is the confirmation; No keeps card 2 shown.
    QCOMPARE(msgs.take().size(), 1);
    QCOMPARE(d_->position(), QString("2"));

    // Another workstation changed the card meanwhile: it is not deleted.
    QByteArray changed = before;
    TScheda other = Fixtures::card(2);
    other[Scheda::Note] = "da un altro posto";
    // Card 2's bytes in the file get a different note, so the record stored no longer matches the
    // card shown.
    changed.replace(Scheda::kSize, Scheda::kSize, other.toBytes());
    Fixtures::writeFile(diary_, changed);
    d_->cmdEliminaClick();
    const Boxes boxes = msgs.take();
    QCOMPARE(boxes.size(), 2);
    // After the confirmation, the warning says the card changed elsewhere, and the file keeps the
    // other writer's bytes.
    QCOMPARE(boxes[1].kind, Msg::Kind::Warning);
    QCOMPARE(Fixtures::readAll(diary_), changed);
    // take() emptied the record of boxes, so nothing further was shown.
    QVERIFY(msgs.none());
}

void TestDailyUse::saveFollowsItsCard() {
    ScriptedMessages msgs;
    open(5);
    // Last then back reaches card 4 of 5.
    click(d_, "cmdUltimo");
    click(d_, "cmdIndietro");
    QCOMPARE(d_->position(), QString("4"));
    edit("txtNote")->setText("modificata");
    // Another workstation deletes card 2 meanwhile: card 4 is now card 3.
    QCOMPARE(DiaryFile::removeCard(diary_, 1).outcome, DiaryFile::Outcome::Saved);
    click(d_, "cmdSalva");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Information, kUpdated}}));
    QCOMPARE(d_->position(), QString("3"));
    // Lists every record of the file as name/note, joined by spaces; the fixture cards have empty
    // notes.
    const auto names = [this] {
        QStringList out;
        DiaryFile::forEachRecord(diary_, [&](qint64, const char *r) {
            out << Scheda::readField(r, Scheda::Paziente) + '/' +
                       Scheda::readField(r, Scheda::Note);
            return true;
        });
        return out.join(' ');
    };
    // The note went to card 4, now the third record, not to whatever card sits at the old position
    // 4.
    QCOMPARE(names(), QString("Card 1/ Card 3/ Card 4/modificata Card 5/"));

    // Then the card itself is deleted there: asked, and No writes nothing.
    QCOMPARE(DiaryFile::removeCard(diary_, 2).outcome, DiaryFile::Outcome::Saved);
    edit("txtNote")->setText("ancora");
    msgs.answer(Msg::Answer::No);
    click(d_, "cmdSalva");
    QCOMPARE(msgs.take(),
             (Boxes{{Msg::Kind::Confirmation,
                     QString::fromUtf8("La scheda 3 non è più in archivio: un'altra postazione "
                                       "l'ha eliminata. Salvare la scheda corrente come nuova "
                                       "scheda?")}}));
    QCOMPARE(names(), QString("Card 1/ Card 3/ Card 5/"));
}

// A journal beside the diary whose content does not belong to it is set aside under the name with
// ".scartato-1" added. A warning names it, and the diary's bytes are left as written.
void TestDailyUse::foreignJournalNamedOnOpen() {
    ScriptedMessages msgs;
    // Left by a diary of the same name that was deleted: never applied.
    const QString journal = dir_.filePath("Diario.dia.journal");
    Fixtures::writeFile(journal, "NUTREVO-JOURNAL 1\r\ncard=1000000000\r\nold=00\r\nsha256=" +
                                     QByteArray(64, '0') + "\r\n");
    open(2);
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Warning,
                                  DiaryFile::setAsideMessage(diary_, journal + ".scartato-1")}}));
    QCOMPARE(Fixtures::readAll(diary_), diaryBytes(2));
    // 17 is the length of the header line, so the set-aside file keeps the journal's content.
    QCOMPARE(Fixtures::readAll(journal + ".scartato-1").left(17), QByteArray("NUTREVO-JOURNAL 1"));
    // Removed so the Diario* listing in failedRewriteKeepsDiary, which runs next, does not see it.
    QFile::remove(journal + ".scartato-1");
}

void TestDailyUse::failedRewriteKeepsDiary() {
    ScriptedMessages msgs;
    open(5);
    d_->showCard(Fixtures::card(3), 3);
    const QByteArray before = Fixtures::readAll(diary_);
    {
        // The four cards left do not fit where the new file is written.
        FileSizeLimit limit(3 * Scheda::kSize);
        d_->cmdEliminaClick();
    }
    const Boxes boxes = msgs.take();
    QCOMPARE(boxes.size(), 2);
    // The confirmation is followed by an error box.
    QCOMPARE(boxes[1].kind, Msg::Kind::Error);
    QCOMPARE(Fixtures::readAll(diary_), before);
    // QDir::Hidden makes hidden files written beside the diary count too.
    QStringList left = QDir(dir_.path()).entryList({"Diario*"}, QDir::Files | QDir::Hidden);
    left.removeAll("Diario.dia.removals"); // left by the deletions of earlier tests
    // No partial or temporary file is left: only the diary and its ini file.
    QCOMPARE(left, (QStringList{"Diario.dia", "Diario.ini"}));
    QCOMPARE(d_->position(), QString("3"));
    // The workspace stays on card 3 as it was before the failed delete.
    QCOMPARE(edit("txtPaziente")->text(), QString("Card 3"));
}

void TestDailyUse::duplicateDateAsksFirst() {
    ScriptedMessages msgs;
    open(3);
    edit("txtPaziente")->setText("Mario");
    edit("txtData")->setText("03/01/2024"); // the date of card 2
    const QString ask = QStringLiteral("Esiste già una scheda del 03/01/2024. Salvare comunque?");
    // No to the duplicate-date question writes nothing and keeps the new card unsaved.
    msgs.answer(Msg::Answer::No);
    click(d_, "cmdSalva");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Confirmation, ask}}));
    QCOMPARE(Fixtures::readAll(diary_), diaryBytes(3));
    QCOMPARE(d_->position(), QString());

    // No answer is set this time: the same question comes, and the save goes on, inserting the
    // card as number 4.
    click(d_, "cmdSalva");
    QCOMPARE(msgs.take(),
             (Boxes{{Msg::Kind::Confirmation, ask}, {Msg::Kind::Information, kInserted}}));
    QCOMPARE(d_->position(), QString("4"));
    // Saving the stored card again, or a new card of a new date, asks nothing.
    click(d_, "cmdSalva");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Information, kUpdated}}));
    click(d_, "cmdNuovo");
    edit("txtData")->setText("28/02/2024");
    click(d_, "cmdSalva");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Information, kInserted}}));
}

void TestDailyUse::typedDecimalsCompute() {
    ScriptedMessages msgs;
    msgs.answer(Msg::Answer::No); // leaving the typed card at the end
    open(0);
    edit("txtPeso")->setFocus();
    // Typed with a comma as decimal separator. {CTRL+A} in the next field selects its text first,
    // so typing replaces it.
    Keys::type(edit("txtPeso"), "82,5");
    edit("txtObiettivo")->setFocus();
    Keys::type(edit("txtObiettivo"), "{CTRL+A}70,25");
    click(d_, "btnCalcolaDiff");
    // 82,5 minus 70,25 gives 12,25, shown with a comma again.
    QCOMPARE(edit("txtDifferenza")->text(), QString("12,25"));

    edit("txtStatura")->setText("175");
    QString peso, imc;
    // The timer runs inside the modal loop started by the cmdIMC click; it reads the weight
    // carried into the dialog, computes with btnUomo and closes it.
    QTimer::singleShot(0, [&] {
        QWidget *dlg = QApplication::activeModalWidget();
        QVERIFY(dlg);
        peso = dlg->findChild<QLineEdit *>("txtPeso")->text();
        click(dlg, "btnUomo");
        imc = dlg->findChild<QLineEdit *>("txtImc")->text();
        dlg->close();
    });
    click(d_, "cmdIMC");
    QCOMPARE(peso, QString("82,5"));
    // With height 175: 82.5 / (1.75 * 1.75) = 82.5 / 3.0625 = 26.938..., rounded to two decimals
    // as 26,94.
    QCOMPARE(imc, QString("26,94"));
    // Closing asks to save the typed card; the No set at the start answers it, hence one box.
    d_->close();
    QCOMPARE(msgs.take().size(), 1);
}

void TestDailyUse::loadedFieldsShowTheirStart() {
    open(0);
    TScheda card = Fixtures::card(1);
    // 247 and 245 characters, longer than the fields show; after loading, each field's cursor must
    // be at 0 so its start is in view.
    card[Scheda::Colazione] = "Inizio " + QString(240, u'x');
    card[Scheda::Note] = "Nota " + QString(240, u'y');
    d_->showCard(card, 1);
    for (const char *name : {"txtColazione_G1", "txtNote", "txtPaziente"})
        QCOMPARE(edit(name)->cursorPosition(), 0);
}

void TestDailyUse::positionSpokenWithCount() {
    ScriptedMessages msgs;
    open(12);
    auto *lbl = d_->findChild<QLabel *>("lblPosizione");
    click(d_, "cmdPrimo");
    click(d_, "cmdAvanti");
    click(d_, "cmdAvanti");
    QCOMPARE(lbl->text(), QString("3"));
    // The label shows only the number, while its accessible name also says how many cards there
    // are.
    QCOMPARE(lbl->accessibleName(), QString("Scheda 3 di 12"));
    click(d_, "cmdNuovo");
    QCOMPARE(lbl->accessibleName(), QString("Nuova scheda"));
    // Moving through unchanged cards asks nothing.
    QVERIFY(msgs.none());
}

void TestDailyUse::shortcutsFromAField_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("position"); // afterwards
    QTest::addColumn<QString>("window");   // the modal window opened, if any
    // Number of boxes expected: the update box for Ctrl+S and the delete confirmation for
    // Ctrl+Shift+Del.
    QTest::addColumn<int>("boxes");
    QTest::newRow("Ctrl+S saves") << "{CTRL+S}"
                                  << "3" << QString() << 1;
    QTest::newRow("Ctrl+N new card") << "{CTRL+N}" << QString() << QString() << 0;
    QTest::newRow("PgUp previous") << "{PGUP}"
                                   << "2" << QString() << 0;
    QTest::newRow("PgDn next") << "{PGDN}"
                               << "4" << QString() << 0;
    QTest::newRow("Ctrl+Home first") << "{CTRL+HOME}"
                                     << "1" << QString() << 0;
    QTest::newRow("Ctrl+End last") << "{CTRL+END}"
                                   << "5" << QString() << 0;
    QTest::newRow("Ctrl+F search") << "{CTRL+F}"
                                   << "3"
                                   << "frmRiepDiario" << 0;
    QTest::newRow("Ctrl+P print card") << "{CTRL+P}"
                                       << "3"
                                       << "frmStampaScheda" << 0;
    QTest::newRow("F1 help") << "{F1}"
                             << "3"
                             << "frmGuida" << 0;
    QTest::newRow("Ctrl+Shift+Del delete") << "{CTRL+SHIFT+DEL}"
                                           << "3" << QString() << 1;
    // Keys the field keeps: they edit the text and command nothing.
    QTest::newRow("Home in the field") << "{HOME}"
                                       << "3" << QString() << 0;
    QTest::newRow("Del in the field") << "{DEL}"
                                      << "3" << QString() << 0;
}

void TestDailyUse::shortcutsFromAField() {
    QFETCH(QString, keys);
    QFETCH(QString, position);
    QFETCH(QString, window);
    QFETCH(int, boxes);
    ScriptedMessages msgs;
    open(5);
    // Card 3 of 5 is shown with the cursor placed inside "nota", between "no" and "ta".
    d_->showCard(Fixtures::card(3), 3);
    QLineEdit *note = edit("txtNote");
    note->setFocus();
    note->setText("nota");
    note->setCursorPosition(2);
    // Only the Del row skips the save, so the note stays changed; Del then removes the "t",
    // leaving "noa".
    const bool edits = keys == "{DEL}";
    if (!edits)
        click(d_, "cmdSalva"); // stored, so leaving asks nothing
    // Drops the box from the save, so only the keys' boxes are counted.
    msgs.take();
    msgs.answer(Msg::Answer::No); // Ctrl+Shift+Del: not deleted after all
    QString opened;
    // Records and closes whatever modal window the keys open; processEvents below lets the timer
    // fire when none opened.
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            opened = w->objectName();
            w->close();
        }
    });
    note->setFocus();
    Keys::type(note, keys);
    QCoreApplication::processEvents();
    QCOMPARE(opened, window);
    QCOMPARE(d_->position(), position);
    QCOMPARE(msgs.take().size(), boxes);
    // Whatever the keys did, the file still holds five records: nothing was deleted or added.
    QCOMPARE(Fixtures::readAll(diary_).size(), 5 * Scheda::kSize);
    if (edits)
        QCOMPARE(note->text(), QString("noa"));
    else if (keys == "{CTRL+N}")
        QCOMPARE(note->text(), QString());
}

void TestDailyUse::searchSaysWhenNothingFound() {
    ScriptedMessages msgs;
    open(3);
    QString missing, selected, found;
    // Runs inside the modal search window. "Zzz 9" matches no card and fills lblNessuna; "PESO"
    // matches and empties it again.
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        QVERIFY(w);
        auto *key = w->findChild<QLineEdit *>("txtTrova");
        auto *line = w->findChild<QLabel *>("lblNessuna");
        auto *list = w->findChild<QListView *>("lstRecords");
        QVERIFY(line->text().isEmpty());
        Keys::type(key, "Zzz 9");
        click(w, "btnTrova");
        missing = line->text();
        // Nothing was selected, so the first entry is, as before; no match still.
        selected = QString::number(list->currentIndex().row());
        key->clear();
        Keys::type(key, "PESO");
        click(w, "btnTrova");
        found = line->text();
        w->close();
    });
    click(d_, "cmdTrova");
    QCOMPARE(missing, QString::fromUtf8("Nessuna scheda trovata per «Zzz 9»"));
    QCOMPARE(selected, QString("0"));
    QCOMPARE(found, QString());
    QVERIFY(msgs.none());
}

void TestDailyUse::enterInListCallsCardBack_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("search") << "cmdTrova";
    QTest::newRow("diary print") << "cmdStampaDiario";
}

void TestDailyUse::enterInListCallsCardBack() {
    QFETCH(QString, command);
    open(3);
    // True only if Enter alone closed the list window.
    bool closed = false;
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        QVERIFY(w);
        auto *list = w->findChild<QListView *>("lstRecords");
        list->setFocus();
        list->setCurrentIndex(list->model()->index(1, 0));
        // Enter on row 1 must call card 2 back and close the window, from both the search and the
        // diary print lists.
        QTest::keyClick(list, Qt::Key_Return);
        closed = !w->isVisible();
        if (!closed)
            w->close();
    });
    click(d_, command.toLatin1());
    QVERIFY(closed);
    QCOMPARE(d_->position(), QString("2"));
    QCOMPARE(edit("txtPaziente")->text(), QString("Card 2"));
}

void TestDailyUse::barsStayInViewOnSmallScreen_data() {
    // The window's room on such a screen once the title bar and the desktop's
    // panel have taken theirs.
    QTest::addColumn<QSize>("room");
    QTest::newRow("1280 x 720") << QSize(1280, 650);
}

void TestDailyUse::barsStayInViewOnSmallScreen() {
    QFETCH(QSize, room);
    open(0);
    // On the offscreen screen the resize may be applied later, so QTRY_COMPARE waits for it.
    d_->setGeometry(QRect(QPoint(0, 0), room));
    QTRY_COMPARE(d_->size(), room);
    d_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d_));
    // A widget counts as shown when its centre lies inside the window and is the topmost child
    // there, so nothing covers it or clips it away.
    const auto shown = [this](QWidget *w) {
        const QPoint c = w->mapTo(d_, w->rect().center());
        return d_->rect().contains(c) && d_->childAt(c) == w;
    };
    // Each end of the card and its middle: the field comes into view, and the
    // tool bar and the hint line are still there, on top.
    for (const char *name : {"txtNote", "txtPaziente", "txtCenKcal_G1", "txtAttivita", "txtPeso"}) {
        edit(name)->setFocus();
        QCoreApplication::processEvents();
        QVERIFY2(shown(edit(name)), name);
        for (const char *bar : {"cmdSalva", "cmdElimina", "cmdEsci", "panInfo"})
            QVERIFY2(shown(d_->findChild<QWidget *>(bar)),
                     qPrintable(QString("%1 with %2").arg(bar, name)));
    }
}

NUTREVO_TEST_MAIN(TestDailyUse)
#include "tst_dailyuse.moc"
