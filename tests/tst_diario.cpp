/*
 * Drives the diary workspace window through its buttons, keyboard shortcuts and accessibility
 * interface, working on real diary files in a temporary folder. ScriptedMessages captures each
 * message box and the tests check its kind and text. One window set is built in initTestCase and
 * shared by every test. init hides the window before each test, and open() then points it at a
 * fresh fixture file and shows it again. Each test checks the shown position, the field texts and
 * the file's bytes, counted in whole records of Scheda::kSize bytes, to see which commands only
 * read, which append, which update in place and which refuse.
 */
#include "Fixtures.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "app/AppWindows.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeIo.h"
#include "workspace/Diario.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using Boxes = QList<ScriptedMessages::Box>;
Q_DECLARE_METATYPE(Boxes)

namespace {
// Information text a navigation command shows when the diary holds no whole card. It is also
// expected after the file has been deleted or emptied under the window.
const QString kNoCards = "L'archivio non contiene nessuna scheda.";
// Error text for a diary that cannot be opened at all. The access-failure test and the "gone" rows
// of refusalsByKey expect exactly this text.
const QString kAccess = "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                        "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                        "installazione del programma.";
// fromUtf8 keeps the accented letter intact. This text follows a save that appends a new card,
// while kUpdated follows a save over the card already shown.
const QString kInserted = QString::fromUtf8("La scheda corrente è stata inserita in archivio.");
const QString kUpdated =
    "Le modifiche apportate alla scheda corrente sono state salvate in archivio.";
} // namespace

// Card navigation and saving in the workspace, on real diary files.
class TestDiario : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void navigation_data();
    void navigation();
    void saveAppendsThenUpdates();
    void saveAppendsAfterLastCard();
    void saveRequiresNameAndDate_data();
    void saveRequiresNameAndDate();
    void saveWritesEveryField();
    void accessFailureKeepsPosition();
    void refusalsByKey_data();
    void refusalsByKey();
    void emptiedDiaryShowsNoPosition();
    void textFromAssistiveTechnologyFits_data();
    void textFromAssistiveTechnologyFits();
    void deletedDiaryIsCreatedAgain();
    void newCardKeepsSubjectFields();
    void weightTypedOnNewCardReplacesZero();
    void smallScreenScrollsToFocusedField();

private:
    // Writes a diary of the given number of fixture cards plus optional trailing bytes, points the
    // window at it and shows it. Every test that works on a file calls this first.
    void open(const QString &file, int cards, const QByteArray &trailing = {});
    void click(const char *name);
    QLineEdit *edit(const char *name) { return d_->findChild<QLineEdit *>(name); }
    QTemporaryDir dir_;
    // The window belongs to the application's window set, not to this object; cleanupTestCase
    // destroys it with the rest.
    TfrmDiario *d_ = nullptr;
    QString path_;
};

// The program folder is redirected to the temporary folder before any window exists, and
// termination is replaced by a handler that does nothing. The window set is then built once and
// reused by all tests.
void TestDiario::initTestCase() {
    ProgramFolder::setOverride(dir_.path());
    App::setTerminateHandler([] {});
    App::createWindows();
    d_ = App::windows().frmDiario;
}

void TestDiario::cleanupTestCase() { App::destroyWindows(); }

// Hiding the window before each test lets open() show it again and wait until it is exposed.
void TestDiario::init() { d_->hide(); }

void TestDiario::open(const QString &file, int cards, const QByteArray &trailing) {
    path_ = dir_.filePath(file);
    QVERIFY(Fixtures::writeDiary(path_, cards, trailing));
    // The subject file Diario.ini lies in the same temporary folder, and every test uses that same
    // file.
    d_->setDiary(path_, "Diario", dir_.filePath("Diario.ini"));
    d_->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(d_));
    // The day's copy writes beside the diary while the tests move files there.
    d_->waitForDailyCopy();
}

// Fails the test with the button's name if no such button exists, instead of dereferencing null.
void TestDiario::click(const char *name) {
    auto *b = d_->findChild<QAbstractButton *>(name);
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Each row starts from a fixture card set with showCard, or from a new card when from is empty. It
// presses one button and gives the position that must follow and whether the no-cards message
// appears. With 0 cards every row shows the message except "back" from 1, which stays at 1
// silently. "Next" from 2 clears the position, while "back" from 2 keeps it. With 3 cards, next
// from 3 stays at 3, back from 1 stays at 1, and next from the out-of-range 7 stays at 7.
void TestDiario::navigation_data() {
    QTest::addColumn<int>("cards");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("message");
    const struct {
        int cards;
        const char *from, *cmd, *to;
        bool msg;
    } rows[] = {
        {0, "", "cmdPrimo", "", true},       {0, "", "cmdUltimo", "", true},
        {0, "", "cmdAvanti", "", true},      {0, "", "cmdIndietro", "", true},
        {0, "2", "cmdAvanti", "", true},     {0, "1", "cmdIndietro", "1", false},
        {0, "2", "cmdIndietro", "2", true},  {3, "", "cmdPrimo", "1", false},
        {3, "", "cmdUltimo", "3", false},    {3, "", "cmdAvanti", "1", false},
        {3, "", "cmdIndietro", "1", false},  {3, "2", "cmdPrimo", "1", false},
        {3, "2", "cmdUltimo", "3", false},   {3, "2", "cmdAvanti", "3", false},
        {3, "2", "cmdIndietro", "1", false}, {3, "3", "cmdAvanti", "3", false},
        {3, "1", "cmdIndietro", "1", false}, {3, "3", "cmdIndietro", "2", false},
        {3, "7", "cmdAvanti", "7", false},
    };
    for (const auto &r : rows)
        QTest::addRow("%d cards, at '%s', %s", r.cards, r.from, r.cmd)
            << r.cards << QString(r.from) << QString(r.cmd) << QString(r.to) << r.msg;
}

void TestDiario::navigation() {
    QFETCH(int, cards);
    QFETCH(QString, from);
    QFETCH(QString, command);
    QFETCH(QString, to);
    QFETCH(bool, message);
    ScriptedMessages msgs;
    // The 4 bytes of "tail" make no card. The final size check compares against cards × kSize + 4,
    // which shows navigation never writes to the file.
    open("nav.dia", cards, "tail");
    // showCard can set a position the file does not have, as the rows with 0 cards show.
    if (!from.isEmpty())
        d_->showCard(Fixtures::card(from.toInt()), from.toInt());
    const QString nameBefore = edit("txtPaziente")->text();
    click(command.toLatin1());
    QCOMPARE(d_->position(), to);
    const Boxes expected = message ? Boxes{{Msg::Kind::Information, kNoCards}} : Boxes{};
    QCOMPARE(msgs.take(), expected);
    // When the position does not move, the fields keep what was shown before. Otherwise they show
    // fixture card "to", whose name is "Card n".
    if (to.isEmpty() || to == from)
        QCOMPARE(edit("txtPaziente")->text(), nameBefore);
    else
        QCOMPARE(edit("txtPaziente")->text(), QString("Card %1").arg(to));
    QCOMPARE(Fixtures::readAll(path_).size(), cards * Scheda::kSize + 4);
}

// On an empty diary the first save appends record 1 and reports an insertion. The second save,
// with the position now 1, rewrites that record in place, so the file stays one record long and
// holds the new note.
void TestDiario::saveAppendsThenUpdates() {
    ScriptedMessages msgs;
    open("save.dia", 0);
    edit("txtPaziente")->setText("Mario Rossi");
    click("cmdSalva");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Information, kInserted}}));
    QCOMPARE(d_->position(), QString("1"));
    QCOMPARE(Fixtures::readAll(path_).size(), Scheda::kSize);

    edit("txtNote")->setText("seconda volta");
    click("cmdSalva");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Information, kUpdated}}));
    QCOMPARE(d_->position(), QString("1"));
    const QByteArray bytes = Fixtures::readAll(path_);
    QCOMPARE(bytes.size(), Scheda::kSize);
    QCOMPARE(Scheda::readField(bytes.constData(), Scheda::Note), QString("seconda volta"));
}

// Twelve cards are followed by 100 bytes that make no record. The new card is written at offset 12
// × kSize over those bytes, so the file ends at exactly 13 records and the first 12 are untouched.
void TestDiario::saveAppendsAfterLastCard() {
    ScriptedMessages msgs;
    open("dodici.dia", 12, QByteArray(100, 'T'));
    const QByteArray before = Fixtures::readAll(path_);
    edit("txtPaziente")->setText("Nuovo");
    click("cmdSalva");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Information, kInserted}}));
    QCOMPARE(d_->position(), QString("13"));
    const QByteArray after = Fixtures::readAll(path_);
    QCOMPARE(after.size(), 13 * Scheda::kSize);
    QCOMPARE(after.left(12 * Scheda::kSize), before.left(12 * Scheda::kSize));
    QCOMPARE(Scheda::readField(after.constData() + 12 * Scheda::kSize, Scheda::Paziente),
             QString("Nuovo"));
}

// Only the name and the date are required, and a value of spaces counts as empty. The warning
// moves focus to the field at fault.
void TestDiario::saveRequiresNameAndDate_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focus");
    QTest::newRow("empty name") << ""
                                << "01/01/2024"
                                << QString::fromUtf8(
                                       "Attenzione: per salvare la scheda è necessario "
                                       "indicare il cognome e nome.")
                                << "txtPaziente";
    QTest::newRow("blank name") << "   "
                                << "01/01/2024"
                                << QString::fromUtf8(
                                       "Attenzione: per salvare la scheda è necessario "
                                       "indicare il cognome e nome.")
                                << "txtPaziente";
    QTest::newRow("blank date") << "Mario"
                                << "   "
                                << QString::fromUtf8(
                                       "Attenzione: per salvare la scheda è necessario "
                                       "indicare la data di rilevamento del peso.")
                                << "txtData";
}

void TestDiario::saveRequiresNameAndDate() {
    QFETCH(QString, name);
    QFETCH(QString, date);
    QFETCH(QString, warning);
    QFETCH(QString, focus);
    ScriptedMessages msgs;
    open("req.dia", 2);
    edit("txtPaziente")->setText(name);
    edit("txtData")->setText(date);
    click("cmdSalva");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Warning, warning}}));
    QCOMPARE(d_->focusWidget(), edit(focus.toLatin1()));
    QCOMPARE(Fixtures::readAll(path_).size(), 2 * Scheda::kSize);
    // A refused save writes nothing: the file keeps its 2 records and the new card still shows no
    // position.
    QCOMPARE(d_->position(), QString());
}

// Every field gets "vN" plus two spaces, and the save goes over record 2. That record is read back
// at offset kSize, where each value is expected without the trailing spaces and cut to the field's
// width.
void TestDiario::saveWritesEveryField() {
    ScriptedMessages msgs;
    open("all.dia", 3);
    TScheda typed;
    for (int f = 0; f < Scheda::kFieldCount; ++f)
        typed[f] = QString("v%1  ").arg(f);
    d_->showCard(typed, 2);
    click("cmdSalva");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Information, kUpdated}}));
    const QByteArray bytes = Fixtures::readAll(path_);
    const TScheda stored = TScheda::fromBytes(bytes.constData() + Scheda::kSize);
    for (int f = 0; f < Scheda::kFieldCount; ++f) {
        // Save recomputes the two results; their inputs here are no numbers.
        const QString expected = f == Scheda::Differenza || f == Scheda::TotKcal
                                     ? QString()
                                     : QString("v%1").arg(f).left(Scheda::fields()[f].width);
        QCOMPARE(stored[f], expected);
    }
    // Records 1 and 3, at offsets 0 and 2 × kSize (4332), must still equal the fixture cards byte
    // for byte.
    QCOMPARE(bytes.left(Scheda::kSize), Fixtures::card(1).toBytes());
    QCOMPARE(bytes.mid(4332), Fixtures::card(3).toBytes());
}

// After moving to card 3, the window is pointed at a path under a plain file. First, back and save
// each fail with the access error, and the position and fields stay at card 3.
void TestDiario::accessFailureKeepsPosition() {
    ScriptedMessages msgs;
    open("ok.dia", 3);
    click("cmdUltimo");
    QCOMPARE(d_->position(), QString("3"));
    // The diary now lies under a "folder" that is a plain file: nothing can open it.
    QVERIFY(Fixtures::writeDiary(dir_.filePath("plain"), 0));
    d_->setDiary(dir_.filePath("plain/ok.dia"), "Diario", dir_.filePath("Diario.ini"));
    for (const char *cmd : {"cmdPrimo", "cmdIndietro", "cmdSalva"}) {
        click(cmd);
        QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Error, kAccess}}));
        QCOMPARE(d_->position(), QString("3"));
        QCOMPARE(edit("txtPaziente")->text(), QString("Card 3"));
    }
}

// The key combination is stored as an int through toCombined, because the data column is an int;
// refusalsByKey rebuilds it with fromCombined.
void TestDiario::refusalsByKey_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("named"); // the refusal names the file, else the access error
    const struct {
        const char *place;
        const char *command;
        QKeyCombination key;
        bool named;
    } rows[] = {
        // A folder where the diary was: every command names the file.
        {"folder", "save", Qt::CTRL | Qt::Key_S, true},
        {"folder", "first", Qt::CTRL | Qt::Key_Home, true},
        {"folder", "next", QKeyCombination(Qt::Key_PageDown), true},
        // The diary and its folder gone, nothing can be created: the access
        // error, as Save gives it.
        {"gone", "first", Qt::CTRL | Qt::Key_Home, false},
        {"gone", "last", Qt::CTRL | Qt::Key_End, false},
        {"gone", "previous", QKeyCombination(Qt::Key_PageUp), false},
        {"gone", "save", Qt::CTRL | Qt::Key_S, false},
    };
    for (const auto &r : rows)
        QTest::addRow("%s, %s", r.place, r.command)
            << QString(r.place) << r.key.toCombined() << r.named;
}

void TestDiario::refusalsByKey() {
    QFETCH(QString, place);
    QFETCH(int, key);
    QFETCH(bool, named);
    // The sub folder is rebuilt for each row, because the previous row either left a folder named
    // Prova.dia inside it or removed it entirely.
    QDir(dir_.filePath("sub")).removeRecursively();
    QVERIFY(QDir(dir_.path()).mkdir("sub"));
    open("sub/Prova.dia", 2);
    // The key press is sent only once the window is active.
    d_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d_));
    const auto k = QKeyCombination::fromCombined(key);
    // A save with an empty name would stop at the name warning before ever touching the file.
    if (k.key() == Qt::Key_S) // a save needs the name
        edit("txtPaziente")->setText("Mario Rossi");
    // The diary is removed after open, so the window still holds its path. Then either a folder
    // takes the file's name, or the whole sub folder goes.
    QVERIFY(QFile::remove(path_));
    if (place == "folder")
        QVERIFY(QDir(dir_.path()).mkdir("sub/Prova.dia"));
    else
        QVERIFY(QDir(dir_.filePath("sub")).removeRecursively());
    // Created only now, so take() holds nothing but what the key press brings.
    ScriptedMessages msgs;
    QTest::keyClick(edit("txtNote"), k.key(), k.keyboardModifiers());
    const QString text = named ? SafeIo::message(SafeIo::Problem::NotRegular, path_) : kAccess;
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Error, text}}));
    // No card is shown as current after the refusal.
    QCOMPARE(d_->position(), QString());
}

void TestDiario::emptiedDiaryShowsNoPosition() {
    ScriptedMessages msgs;
    open("svuotato.dia", 1);
    d_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d_));
    auto *label = d_->findChild<QLabel *>("lblPosizione");
    // Ctrl+End moves to the last card, and the label's accessible name reads "Scheda 1 di 1".
    QTest::keyClick(edit("txtPeso"), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(label->accessibleName(), QString("Scheda 1 di 1"));
    // Emptied by another program; "next" finds no card.
    Fixtures::writeFile(path_, {});
    QTest::keyClick(edit("txtPeso"), Qt::Key_PageDown);
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Information, kNoCards}}));
    // The visible label goes blank, while its accessible name announces a new card.
    QCOMPARE(label->text(), QString());
    QCOMPARE(label->accessibleName(), QString("Nuova scheda"));
}

// Twelve digits are offered to each field. Inserted or replaced text is cut to the field's length,
// which is 3, 5 and 8 here. A whole value that the validator refuses leaves the field empty.
void TestDiario::textFromAssistiveTechnologyFits_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("shown");
    // Qt checks a value set whole with the field's validator: refused whole,
    // as a paste is.
    QTest::newRow("height, value set") << "txtStatura"
                                       << "value"
                                       << "";
    QTest::newRow("height, text inserted") << "txtStatura"
                                           << "insert"
                                           << "123";
    QTest::newRow("weight, text replaced") << "txtPeso"
                                           << "replace"
                                           << "12345";
    QTest::newRow("kilocalories, text inserted") << "txtPraKcal_G1"
                                                 << "insert"
                                                 << "12345678";
}

void TestDiario::textFromAssistiveTechnologyFits() {
    QFETCH(QString, field);
    QFETCH(QString, how);
    QFETCH(QString, shown);
    ScriptedMessages msgs;
    open("accessibile.dia", 0);
    QLineEdit *e = edit(field.toLatin1());
    e->setText("");
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(e);
    QVERIFY(a && a->editableTextInterface());
    const QString typed = "123456789012";
    if (how == "value")
        a->setText(QAccessible::Value, typed);
    else if (how == "insert")
        a->editableTextInterface()->insertText(0, typed);
    else
        a->editableTextInterface()->replaceText(0, 0, typed);
    QCOMPARE(e->text(), shown);
    // What a save stores is what the field shows.
    edit("txtPaziente")->setText("Mario Rossi");
    click("cmdSalva");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Information, kInserted}}));
    // The field's index in the record is found by scanning d_->field until it returns this edit.
    // The loop assumes the edit is one of the card's fields.
    int f = 0;
    while (d_->field(f) != e)
        ++f;
    QCOMPARE(Scheda::readField(Fixtures::readAll(path_).constData(), f), shown);
}

// With the file deleted, the first command creates it again, empty, and then reports that there
// are no cards.
void TestDiario::deletedDiaryIsCreatedAgain() {
    ScriptedMessages msgs;
    open("via.dia", 2);
    QVERIFY(QFile::remove(path_));
    click("cmdPrimo");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Information, kNoCards}}));
    QVERIFY(QFile::exists(path_));
    QCOMPARE(QFileInfo(path_).size(), 0);
}

// Every field gets f + 1, so each kept value can be told apart. New keeps the six subject fields,
// sets the weight to 0, the date to today as dd/MM/yyyy and the meal kilocalories to 0, clears the
// rest and shows no position.
void TestDiario::newCardKeepsSubjectFields() {
    open("nuovo.dia", 1);
    TScheda full;
    for (int f = 0; f < Scheda::kFieldCount; ++f)
        full[f] = QString::number(f + 1);
    d_->showCard(full, 1);
    click("cmdNuovo");
    const TScheda now = d_->cardFromFields();
    for (int f : {Scheda::Paziente, Scheda::Sesso, Scheda::DataNasc, Scheda::Statura,
                  Scheda::Recapito, Scheda::Obiettivo})
        QCOMPARE(now[f], full[f]);
    QCOMPARE(now[Scheda::Peso], QString("0"));
    QCOMPARE(now[Scheda::Data], QDate::currentDate().toString("dd/MM/yyyy"));
    // The loop relies on ColKcal through CenKcal being consecutive field indexes.
    for (int f = Scheda::ColKcal; f <= Scheda::CenKcal; ++f)
        QCOMPARE(now[f], QString("0"));
    for (int f : {Scheda::Differenza, Scheda::Colazione, Scheda::CenCarbo, Scheda::TotKcal,
                  Scheda::Attivita, Scheda::Note})
        QCOMPARE(now[f], QString());
    QCOMPARE(d_->position(), QString());
}

// A new diary opens on a new card with focus on the weight field, which shows 0. Typed digits
// replace that 0 instead of being added after it.
void TestDiario::weightTypedOnNewCardReplacesZero() {
    open("peso.dia", 0);
    QCOMPARE(d_->focusWidget(), edit("txtPeso"));
    QTest::keyClicks(edit("txtPeso"), "72,5");
    QCOMPARE(edit("txtPeso")->text(), QString("72,5"));
    ScriptedMessages msgs;
    // New shows exactly one message here, answered No. Afterwards the next card's weight again
    // takes typed digits in place of its 0.
    msgs.answer(Msg::Answer::No);
    click("cmdNuovo");
    QCOMPARE(msgs.take().size(), 1);
    QTest::keyClicks(edit("txtPeso"), "68");
    QCOMPARE(edit("txtPeso")->text(), QString("68"));
}

void TestDiario::smallScreenScrollsToFocusedField() {
    open("piccolo.dia", 0);
    d_->showNormal();
    d_->resize(1000, 500); // smaller than the panel, as on a small laptop
    // Offscreen, activation does not always come back after earlier message
    // boxes; focus changes are only announced in the active window.
    QApplication::setActiveWindow(d_);
    QVERIFY(QTest::qWaitForWindowActive(d_));
    // QTRY_VERIFY waits for the scroll area to settle. Notes start off screen and become visible
    // on focus, and the name field comes back into view when it is focused.
    QTRY_VERIFY(edit("txtNote")->visibleRegion().isEmpty());
    edit("txtNote")->setFocus();
    QTRY_VERIFY(!edit("txtNote")->visibleRegion().isEmpty());
    edit("txtPaziente")->setFocus();
    QTRY_VERIFY(!edit("txtPaziente")->visibleRegion().isEmpty());
}

NUTREVO_TEST_MAIN(TestDiario)
#include "tst_diario.moc"
