/*
 * Drives the food window TfrmAlimenti as a user would, through child widgets looked up by object
 * name. Each test gets the small FoodTable parsed from kTable and a new temporary directory for
 * the personal foods file. open() gives the window the table and that path, sets the meal's texts,
 * loads the personal foods and shows it. ScriptedMessages records the message boxes shown, which
 * take() hands back, and answers them as set by answer(), so a test must create it before the step
 * that may show one. Modal dialogs are filled by QTimer::singleShot(0) lambdas queued before the
 * click that opens them, so they run inside the dialog's own event loop.
 */
#include "foods/Alimenti.h"

#include "storage/SafeIo.h"

#include "ScriptedMessages.h"
#include "TestMain.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

// The window "Alimenti" driven as a user would: search, quantity, lines,
// "Applica" into a meal's texts, and the personal foods.
class TestAlimenti : public QObject {
    Q_OBJECT
private slots:
    void init();
    void keyboardComposesAndApplies();
    void portionAndEditedGrams();
    void textInANumberIsReplacedOnlyOnYes();
    void overflowWritesNothing();
    void personalFoodAddedFirstAndDeleted();
    void foodOfARecipeIsKept();
    void brokenPersonalFileIsReported();
    void linkedPersonalFileIsRefused();
    void linkedRecipesFileIsNotWritten();
    void closingWithoutApplyChangesNothing();
    void closingWithLinesAsks_data();
    void closingWithLinesAsks();
    void tabMovesBetweenControls();
    void unitSwitchSetsAQuantity();
    void largeQuantityAsksFirst();
    void fourNutrientsOfLinesAndMeal();
    void mealSavedAsRecipeAndEdited();
    void usualFoodsWithRecipeAndGoneFood();

private:
    // The default meal has empty foods, proteins, fats and carbohydrates and "0" kilocalories, in
    // the field order foods, proteine, grassi, carbo, kcal that the tests compare against.
    std::unique_ptr<TfrmAlimenti> open(const MealTexts &meal = {"", "", "", "", "0"});
    // The recipes file path is derived from this one by PersonalFoods::recipesPath, so both live
    // in the current test's temporary directory.
    QString personalPath() const { return dir->filePath(PersonalFoods::kFileName); }

    // Windows get a pointer to this table, so it must outlive them; the windows are locals of each
    // test, which ends before the fixture does.
    FoodTable table;
    // Held by pointer so init can put a new directory in place for every test; the one it replaces
    // is deleted along with its files.
    std::unique_ptr<QTemporaryDir> dir;
};

namespace {
const char kTable[] = "NUTREVO-ALIMENTI 1\n"
                      "F\t1033\t392\t35.75\t25.83\t3.22\tCheese, parmesan, hard\n"
                      "M\t5\t1 tbsp\n"
                      "F\t4053\t884\t0\t100\t0\tOil, olive, salad or cooking\n"
                      "M\t13.5\t1 tbsp\n"
                      "F\t20120\t371\t13.04\t1.51\t74.67\tSpaghetti, dry, enriched\n"
                      "I\t1033\tParmigiano Reggiano\n"
                      "I\t4053\tOlio extravergine di oliva\n"
                      "I\t20120\tPasta di semola\n";

// findChild searches the whole subtree by object name. A missing name stops the run with qFatal
// naming it, instead of dereferencing a null pointer later.
template <typename T> T *child(QWidget *w, const char *name) {
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// The click goes through QTest, so any modal dialog or message it opens runs before this returns.
// That is why dialog-filling lambdas are queued first.
void click(QWidget *w, const char *button) {
    QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
}

// Selecting all first makes the typed query replace the previous search instead of being appended
// to it; the keystrokes themselves filter the list.
void search(QWidget *w, const QString &text) {
    auto *t = child<QLineEdit>(w, "txtCerca");
    t->selectAll();
    QTest::keyClicks(t, text);
}

// The line takes whichever food the search made current, as the unit combo showing parmesan's
// portion right after searching "parm" shows. The quantity is set directly rather than typed.
void add(QWidget *w, const QString &query, const QString &grams) {
    search(w, query);
    auto *q = child<QLineEdit>(w, "txtQuantita");
    q->setText(grams);
    click(w, "btnAggiungi");
}

// Column 0 is the food's name, 1 its grams, 5 its kilocalories and 6 to 9 fibre, sugars, saturated
// fat and salt. The cell must exist, because item() is dereferenced directly.
QString lineCell(QWidget *w, int row, int column) {
    return child<QTableWidget>(w, "tblPasto")->item(row, column)->text();
}
} // namespace

// Re-parsed before each test, and the old temporary directory is replaced, so personal foods and
// recipes saved by one test never reach the next.
void TestAlimenti::init() {
    QVERIFY(table.parse(kTable));
    dir = std::make_unique<QTemporaryDir>();
}

// Problems reading the personal or recipes file are shown during loadPersonal. So tests create
// their ScriptedMessages before open, and the broken-file tests take the boxes right after it.
std::unique_ptr<TfrmAlimenti> TestAlimenti::open(const MealTexts &meal) {
    auto w = std::make_unique<TfrmAlimenti>(&table, personalPath(), nullptr);
    w->setMeal("Pranzo", meal);
    w->loadPersonal();
    w->show();
    return w;
}

void TestAlimenti::keyboardComposesAndApplies() {
    ScriptedMessages boxes;
    // The meal already holds "Caffè", 1,5 g proteins and 2 kcal; applying adds the new lines to
    // these rather than replacing them.
    auto w = open({"Caffè", "1,5", "", "", "2"});
    QCOMPARE(w->windowTitle(), " Alimenti - Pranzo");
    w->activateWindow();
    // Keyboard focus checks only work in an active window, so the test waits for activation before
    // typing.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto *txtCerca = child<QLineEdit>(w.get(), "txtCerca");
    txtCerca->setFocus();
    QTest::keyClicks(txtCerca, "pasta sem");
    auto *list = child<QTableView>(w.get(), "lstAlimenti");
    // "pasta sem" matches only the Italian name of food 20120; column 1 shows its kcal per 100 g.
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->index(0, 0).data().toString(), "Pasta di semola");
    QCOMPARE(list->model()->index(0, 1).data().toString(), "371");

    // Enter walks the chain search → list → quantity, and Enter in the quantity adds the line and
    // sends focus back to the search.
    QTest::keyClick(txtCerca, Qt::Key_Return);
    QVERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Return);
    auto *q = child<QLineEdit>(w.get(), "txtQuantita");
    QVERIFY(q->hasFocus());
    QTest::keyClicks(q, "80");
    // For 80 g: 13,04 × 0,8 = 10,43 → 10,4; 1,51 × 0,8 = 1,2; 74,67 × 0,8 = 59,7; 371 × 0,8 =
    // 296,8 → 297 kcal, all with a comma.
    QVERIFY(child<QLabel>(w.get(), "lblValori")
                ->text()
                .contains("Per 80 g: Proteine 10,4 g · Grassi 1,2 g · Carboidrati 59,7 g · 297 "
                          "kcal"));
    QTest::keyClick(q, Qt::Key_Return);
    QCOMPARE(lineCell(w.get(), 0, 0), "Pasta di semola");
    QVERIFY(txtCerca->hasFocus());

    // Accents and case do not matter; Italian names come before English ones.
    QTest::keyClicks(txtCerca, "OLIO");
    // Typing after the earlier query yields only the oil's match, so adding a line must leave the
    // search ready to be overwritten.
    QCOMPARE(list->model()->index(0, 0).data().toString(), "Olio extravergine di oliva");
    q->setText("10");
    click(w.get(), "btnAggiungi");
    // Pasta 80 g plus oil 10 g: fats 1,208 + 10 = 11,2 g; kcal 296,8 + 88,4 = 385,2 → 385; the oil
    // adds no proteins or carbohydrates.
    QCOMPARE(child<QLabel>(w.get(), "lblTotale")->text(),
             "Totale: Proteine 10,4 g · Grassi 11,2 g · Carboidrati 59,7 g · 385 kcal");

    click(w.get(), "btnApplica");
    QVERIFY(w->applied());
    QVERIFY(!w->isVisible());
    const MealTexts m = w->meal();
    // Each new line is appended after the existing text as "name grams g", separated by commas.
    QCOMPARE(m.foods, "Caffè, Pasta di semola 80 g, Olio extravergine di oliva 10 g");
    // Existing texts plus the lines: proteins 1,5 + 10,4 = 11,9; fats empty counts as 0, giving
    // 11,2; kcal 2 + 385,2 → 387.
    QCOMPARE(m.proteine, "11,9");
    QCOMPARE(m.grassi, "11,2");
    QCOMPARE(m.carbo, "59,7");
    QCOMPARE(m.kcal, "387");
}

void TestAlimenti::portionAndEditedGrams() {
    ScriptedMessages boxes;
    auto w = open();
    search(w.get(), "parm");
    auto *unit = child<QComboBox>(w.get(), "cboUnita");
    // Entry 0 is grams; parmesan's single M row adds exactly one portion entry.
    QCOMPARE(unit->count(), 2);
    QCOMPARE(unit->itemText(1), "× 1 tbsp (5 g)");
    unit->setCurrentIndex(1);
    child<QLineEdit>(w.get(), "txtQuantita")->setText("3");
    click(w.get(), "btnAggiungi");
    // Three portions of 5 g make 15 g, and 392 × 0,15 = 58,8 → 59 kcal.
    QCOMPARE(lineCell(w.get(), 0, 1), "15");
    QCOMPARE(lineCell(w.get(), 0, 5), "59");

    // A changed quantity recomputes the line and the total; a bad one is refused.
    auto *t = child<QTableWidget>(w.get(), "tblPasto");
    t->item(0, 1)->setText("20");
    // 392 × 0,2 = 78,4 → 78. QTRY is used because the line is recomputed after the edit is
    // handled, not inside setText.
    QTRY_COMPARE(lineCell(w.get(), 0, 5), "78");
    QVERIFY(child<QLabel>(w.get(), "lblTotale")->text().endsWith("78 kcal"));
    t->item(0, 1)->setText("molto");
    // A non-number is refused with one message, and the cell goes back to the last valid quantity.
    QTRY_COMPARE(lineCell(w.get(), 0, 1), "20");
    QCOMPARE(boxes.take().size(), 1);

    t->selectRow(0);
    click(w.get(), "btnRimuovi");
    QCOMPARE(t->rowCount(), 0);
    // With no lines left, Applica only warns; the window is not applied.
    click(w.get(), "btnApplica");
    QCOMPARE(boxes.take(),
             (QList<ScriptedMessages::Box>{
                 {Msg::Kind::Warning, "Attenzione: aggiungere almeno un alimento al pasto."}}));
    QVERIFY(!w->applied());
}

void TestAlimenti::textInANumberIsReplacedOnlyOnYes() {
    ScriptedMessages boxes;
    // The proteins text is not a number, so applying must ask before overwriting it; kcal "0" is a
    // number and is simply added to.
    auto w = open({"", "circa 20", "", "", "0"});
    add(w.get(), "pasta", "100");
    // The answer is set before the click, because the confirmation is shown during it.
    boxes.answer(Msg::Answer::No);
    click(w.get(), "btnApplica");
    const auto asked = boxes.take();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].kind, Msg::Kind::Confirmation);
    QVERIFY(asked[0].text.contains("Proteine"));
    QVERIFY(!w->applied());
    // Answering No leaves every text of the meal as it was, not only the proteins.
    QCOMPARE(w->meal().proteine, "circa 20");

    boxes.answer(Msg::Answer::Yes);
    click(w.get(), "btnApplica");
    QCOMPARE(boxes.take().size(), 1);
    QVERIFY(w->applied());
    // 100 g of pasta gives 13,04 g proteins, shown as "13", and 0 + 371 kcal.
    QCOMPARE(w->meal().proteine, "13");
    QCOMPARE(w->meal().kcal, "371");
}

void TestAlimenti::overflowWritesNothing() {
    ScriptedMessages boxes;
    // 240 characters plus ", Pasta di semola 80 g" (22 more) make 262, past the 250 allowed, so
    // applying is refused as a whole.
    const MealTexts full{QString(240, u'x'), "1", "2", "3", "4"};
    auto w = open(full);
    add(w.get(), "pasta", "80");
    click(w.get(), "btnApplica");
    const auto shown = boxes.take();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.contains("al massimo 250 caratteri"));
    QVERIFY(!w->applied());
    QVERIFY(w->isVisible());
    // Neither the foods nor any number is written when the length check fails, and the window
    // stays open.
    QCOMPARE(w->meal().foods, full.foods);
    QCOMPARE(w->meal().kcal, "4");
}

void TestAlimenti::personalFoodAddedFirstAndDeleted() {
    ScriptedMessages boxes;
    auto w = open();
    search(w.get(), "Pasta");
    // Queued before btnNuovo so it runs inside the new-food dialog, which starts with the current
    // search as the name.
    QTimer::singleShot(0, [] {
        QWidget *d = QApplication::activeModalWidget();
        QVERIFY(d);
        QCOMPARE(child<QLineEdit>(d, "txtNome")->text(), "Pasta");
        child<QLineEdit>(d, "txtNome")->setText("Pasta; fatta in casa");
        child<QLineEdit>(d, "txtKcal")->setText("290");
        child<QLineEdit>(d, "txtProteine")->setText("11,5");
        child<QLineEdit>(d, "txtGrassi")->setText("3");
        child<QLineEdit>(d, "txtCarbo")->setText("55");
        child<QLineEdit>(d, "txtPorzione")->setText("1 piatto");
        child<QLineEdit>(d, "txtGrammiPorzione")->setText("120");
        click(d, "btnSalva");
    });
    click(w.get(), "btnNuovo");
    QFile f(personalPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The semicolon inside the name is escaped with a backslash. The fields follow in the order
    // name, kcal, proteins, fats, carbohydrates, portion label and portion grams.
    QVERIFY(f.readAll().endsWith("Pasta\\; fatta in casa;290;11,5;3;55;1 piatto;120\n"));

    search(w.get(), "pasta");
    auto *list = child<QTableView>(w.get(), "lstAlimenti");
    // The personal food is listed first and marked with a star, ahead of the table's pasta; its
    // portion becomes the unit's second entry.
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(list->model()->index(0, 0).data().toString(), "★ Pasta; fatta in casa");
    QCOMPARE(child<QComboBox>(w.get(), "cboUnita")->itemText(1), "× 1 piatto (120 g)");

    click(w.get(), "btnElimina");
    // One box is shown, and with no answer set the deletion goes ahead: the list shrinks and the
    // reloaded file has no foods.
    QCOMPARE(boxes.take().size(), 1);
    QCOMPARE(list->model()->rowCount(), 1);
    PersonalFoods back;
    QVERIFY(back.load(personalPath()));
    QVERIFY(back.foods.isEmpty());

    // Table foods cannot be deleted.
    click(w.get(), "btnElimina");
    // The current row is now the table's pasta, which can only get an Information box.
    QCOMPARE(boxes.take()[0].kind, Msg::Kind::Information);
}

void TestAlimenti::foodOfARecipeIsKept() {
    PersonalFoods stored;
    Food pasta;
    pasta.name = "Pasta fresca";
    pasta.kcal = 290;
    stored.foods << pasta;
    // The recipe holds a name, a number of portions and its lines, here 400 g of the personal
    // pasta.
    stored.recipes << Recipe{"Lasagne", 4, {MealLine(pasta, 400)}};
    QVERIFY(stored.save(personalPath()));
    QFile foods(personalPath());
    QVERIFY(foods.open(QIODevice::ReadOnly));
    // The file is kept open so its bytes after the refused deletion can be compared with these.
    const QByteArray before = foods.readAll();

    ScriptedMessages boxes;
    auto w = open();
    search(w.get(), "Pasta fresca");
    click(w.get(), "btnElimina");
    const auto shown = boxes.take();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Msg::Kind::Warning);
    // Deleting a food used by a recipe is refused with a warning naming the recipe, and the file's
    // bytes stay the same.
    QVERIFY(shown[0].text.contains("\"Lasagne\""));
    QVERIFY(foods.seek(0));
    QCOMPARE(foods.readAll(), before);
}

void TestAlimenti::brokenPersonalFileIsReported() {
    {
        QFile f(personalPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Mela;52;0,3;0,2;14;;\nrotta\n");
    }
    ScriptedMessages boxes;
    auto w = open();
    const auto shown = boxes.take();
    QCOMPARE(shown.size(), 1);
    // The message names the unreadable line numbers, and the readable food is still loaded.
    QVERIFY(shown[0].text.contains("(righe 2)"));
    search(w.get(), "mela");
    QCOMPARE(child<QTableView>(w.get(), "lstAlimenti")->model()->rowCount(), 1);
}

void TestAlimenti::linkedPersonalFileIsRefused() {
    QTemporaryDir outside;
    const QString target = outside.filePath("altrove.txt");
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Mela;52;0,3;0,2;14;;\n");
    }
    // The personal file is a link to a file elsewhere; reading it is refused with SafeIo's link
    // message, and the linked food is not loaded.
    QVERIFY(QFile::link(target, personalPath()));
    ScriptedMessages boxes;
    auto w = open();
    QCOMPARE(boxes.take(),
             (QList<ScriptedMessages::Box>{
                 {Msg::Kind::Warning,
                  QString::fromUtf8("Attenzione: non è stato possibile leggere gli alimenti "
                                    "personali. ") +
                      SafeIo::message(SafeIo::Problem::Link, personalPath())}}));
    search(w.get(), "mela");
    QCOMPARE(child<QTableView>(w.get(), "lstAlimenti")->model()->rowCount(), 0);
}

// A recipes file refused when read is never written over: saving a recipe says
// so instead of keeping it only until the window closes.
void TestAlimenti::linkedRecipesFileIsNotWritten() {
    QTemporaryDir outside;
    const QString target = outside.filePath("altrove.txt");
    const QByteArray other = "NUTREVO-RICETTE 1\n";
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(other);
    }
    const QString recipes = PersonalFoods::recipesPath(personalPath());
    // The link replaces the recipes file itself, while the personal foods file does not exist.
    QVERIFY(QFile::link(target, recipes));
    ScriptedMessages boxes;
    auto w = open();
    const QString problem = SafeIo::message(SafeIo::Problem::Link, recipes);
    QCOMPARE(boxes.take(),
             (QList<ScriptedMessages::Box>{{Msg::Kind::Warning, "Attenzione: " + problem}}));
    add(w.get(), "pasta", "80");
    click(w.get(), "btnRicetta");
    // Saving a recipe is then refused with an Error, and the linked file keeps its bytes.
    QCOMPARE(boxes.take(),
             (QList<ScriptedMessages::Box>{
                 {Msg::Kind::Error, "Non è possibile salvare la ricetta. " + problem}}));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), other);
}

void TestAlimenti::closingWithoutApplyChangesNothing() {
    // Nothing composed: Esc closes without a question.
    ScriptedMessages boxes;
    auto w = open({"Pane", "1", "2", "3", "4"});
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(child<QLineEdit>(w.get(), "txtCerca"), Qt::Key_Escape);
    // With no lines composed, Esc closes at once, and the meal keeps its texts.
    QVERIFY(!w->isVisible());
    QVERIFY(!w->applied());
    QCOMPARE(w->meal().foods, "Pane");
}

void TestAlimenti::closingWithLinesAsks_data() {
    QTest::addColumn<QString>("how"); // Esc, the button "Chiudi" or the window's close button
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("open");    // still open afterwards
    QTest::addColumn<bool>("applied"); // the lines went into the meal
    QTest::newRow("Esc, yes applies") << "esc" << int(Msg::Answer::Yes) << false << true;
    QTest::newRow("Esc, no throws away") << "esc" << int(Msg::Answer::No) << false << false;
    QTest::newRow("Esc, cancel stays") << "esc" << int(Msg::Answer::Cancel) << true << false;
    QTest::newRow("Chiudi, no") << "chiudi" << int(Msg::Answer::No) << false << false;
    QTest::newRow("Chiudi, cancel") << "chiudi" << int(Msg::Answer::Cancel) << true << false;
    QTest::newRow("close button, cancel") << "close" << int(Msg::Answer::Cancel) << true << false;
}

void TestAlimenti::closingWithLinesAsks() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, open);
    QFETCH(bool, applied);
    ScriptedMessages boxes;
    // this-> is needed because the local bool open from QFETCH hides the member function.
    auto w = this->open({"Pane", "1", "2", "3", "4"});
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    add(w.get(), "pasta", "80");
    // Set before the close, since the question comes during it.
    boxes.answer(Msg::Answer(answer));
    if (how == "esc")
        QTest::keyClick(child<QLineEdit>(w.get(), "txtCerca"), Qt::Key_Escape);
    else if (how == "chiudi")
        click(w.get(), "btnChiudi");
    else
        w->close();
    // Whichever way the window is closed, exactly one question is asked.
    QCOMPARE(boxes.take(),
             (QList<ScriptedMessages::Box>{
                 {Msg::Kind::Question, "Applicare al pasto gli alimenti aggiunti?"}}));
    QCOMPARE(w->isVisible(), open);
    QCOMPARE(w->applied(), applied);
    // The meal changes only on Yes, where the line is applied just as Applica would apply it.
    QCOMPARE(w->meal().foods, applied ? "Pane, Pasta di semola 80 g" : "Pane");
}

// Tab and Shift+Tab go from control to control, never round the cells of a
// table; the arrows move inside the list; Enter in the unit adds the line and
// "Applica" is the default, also by Alt+A.
void TestAlimenti::tabMovesBetweenControls() {
    ScriptedMessages boxes;
    auto w = open();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // A line in the meal gives the meal table and its buttons something to act on while focus
    // walks through them.
    add(w.get(), "olio", "10");
    // "p" matches both spaghetti and parmesan, so the list has a next row for the Down arrow.
    search(w.get(), "p");
    auto *list = child<QTableView>(w.get(), "lstAlimenti");
    QCOMPARE(list->model()->rowCount(), 2);
    child<QLineEdit>(w.get(), "txtCerca")->setFocus();
    QTRY_VERIFY(child<QLineEdit>(w.get(), "txtCerca")->hasFocus());

    const QStringList forward = {"lstAlimenti", "txtQuantita", "cboUnita",   "btnAggiungi",
                                 "tblPasto",    "btnRimuovi",  "btnRicetta", "btnApplica"};
    for (const QString &next : forward) {
        // Each Tab goes to the widget that has focus now. QTRY waits because focus changes can
        // arrive after the key event.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), next);
    }
    for (const char *back : {"btnRicetta", "btnRimuovi", "tblPasto", "btnAggiungi"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(back));
    }

    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    const int row = list->currentIndex().row();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), row + 1);

    auto *unit = child<QComboBox>(w.get(), "cboUnita");
    unit->setFocus();
    QTRY_VERIFY(unit->hasFocus());
    // Enter in the unit adds a second line instead of triggering the default button; the window
    // stays open.
    QTest::keyClick(unit, Qt::Key_Return);
    QCOMPARE(child<QTableWidget>(w.get(), "tblPasto")->rowCount(), 2);
    QVERIFY(w->isVisible());

    QVERIFY(child<QPushButton>(w.get(), "btnApplica")->isDefault());
    // Alt+A applies, through the button's mnemonic, without any message.
    QTest::keyClick(w.get(), Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(w->applied());
    QVERIFY(boxes.take().isEmpty());
}

// A quantity typed for grams means nothing for a portion: switching the unit
// starts from one portion, and back in grams shows the same amount in grams.
void TestAlimenti::unitSwitchSetsAQuantity() {
    ScriptedMessages boxes;
    auto w = open();
    search(w.get(), "parm");
    auto *q = child<QLineEdit>(w.get(), "txtQuantita");
    auto *unit = child<QComboBox>(w.get(), "cboUnita");
    auto *values = child<QLabel>(w.get(), "lblValori");
    QCOMPARE(q->text(), "100");
    unit->setCurrentIndex(1);
    // Switching to a portion puts 1 in the quantity and shows values for 5 g.
    QCOMPARE(q->text(), "1");
    QVERIFY(values->text().contains("Per 5 g:"));
    q->setText("3");
    unit->setCurrentIndex(0);
    // Three portions of 5 g become 15 g when switching back to grams.
    QCOMPARE(q->text(), "15");
    QVERIFY(values->text().contains("Per 15 g:"));
    unit->setCurrentIndex(1);
    // Back on the portion the quantity restarts at 1, not 3.
    QCOMPARE(q->text(), "1");
    click(w.get(), "btnAggiungi");
    QCOMPARE(lineCell(w.get(), 0, 1), "5");
    QVERIFY(boxes.take().isEmpty());
}

void TestAlimenti::largeQuantityAsksFirst() {
    ScriptedMessages boxes;
    auto w = open();
    auto *t = child<QTableWidget>(w.get(), "tblPasto");
    boxes.answer(Msg::Answer::No);
    // 12500 g is over 5 kg, so adding asks first; No adds nothing.
    add(w.get(), "pasta", "12500");
    auto asked = boxes.take();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].kind, Msg::Kind::Confirmation);
    QCOMPARE(asked[0].text, "La quantità è di 12500 g, cioè più di 5 kg. Aggiungerla al pasto?");
    QCOMPARE(t->rowCount(), 0);

    // Exactly 5000 g is not over the limit.
    add(w.get(), "pasta", "5000"); // up to 5 kg goes in as it is
    QVERIFY(boxes.take().isEmpty());
    QCOMPARE(t->rowCount(), 1);

    // The same for grams changed in the meal: "No" keeps the line as it was.
    boxes.answer(Msg::Answer::No);
    t->item(0, 1)->setText("6000");
    QCOMPARE(boxes.take().size(), 1);
    // No puts back the grams the line had.
    QTRY_COMPARE(lineCell(w.get(), 0, 1), "5000");
    boxes.answer(Msg::Answer::Yes);
    t->item(0, 1)->setText("6000");
    QCOMPARE(boxes.take().size(), 1);
    QTRY_COMPARE(lineCell(w.get(), 0, 1), "6000");
}

// Fibre, sugars, saturated fat and salt of each line follow the table's own
// figures per 100 g; a food that lacks one shows "–" and makes the total partial.
void TestAlimenti::fourNutrientsOfLinesAndMeal() {
    FoodTable real;
    QString error;
    // NUTREVO_FOOD_TABLE is the path of the full table given at build time; the error text is
    // printed if loading fails.
    QVERIFY2(real.load(QStringLiteral(NUTREVO_FOOD_TABLE), &error), qPrintable(error));
    ScriptedMessages boxes;
    TfrmAlimenti w(&real, personalPath(), nullptr);
    // All texts are empty, so no number is in the way of applying.
    w.setMeal("Pranzo", {"", "", "", "", ""});
    w.loadPersonal();
    w.show();
    // Each entry names a food by its table number and gives a query that finds it and the grams to
    // add.
    const struct {
        int ndb;
        const char *query;
        double grams;
    } foods[] = {{1033, "cheese parmesan hard", 30},
                 {9003, "apples raw with skin", 150},
                 {1008, "cheese caraway", 20}};
    auto *list = child<QTableView>(&w, "lstAlimenti");
    for (const auto &f : foods) {
        const Food &food = real.foods()[real.indexOf(f.ndb)];
        search(&w, QString::fromLatin1(f.query));
        int row = 0;
        // The first column's tooltip carries the food's name as in the table, so the row is picked
        // by that and not by its position.
        while (row < list->model()->rowCount() &&
               list->model()->index(row, 0).data(Qt::ToolTipRole).toString() != food.name)
            ++row;
        QVERIFY2(row < list->model()->rowCount(), f.query);
        list->selectRow(row);
        // The quantity is written as the window itself formats one decimal.
        child<QLineEdit>(&w, "txtQuantita")->setText(NutrientMath::oneDecimal(f.grams));
        click(&w, "btnAggiungi");
    }
    auto *lines = child<QTableWidget>(&w, "tblPasto");
    QCOMPARE(lines->rowCount(), 3);
    QCOMPARE(lines->columnCount(), 10);
    for (int r = 0; r < 3; ++r) {
        const Food &food = real.foods()[real.indexOf(foods[r].ndb)];
        const double k = foods[r].grams / 100;
        // Salt is taken as sodium in mg × 2,5 / 1000; for example 481 mg of sodium in 30 g of
        // parmesan gives 1,2 g of salt.
        const double per100[] = {food.fibre, food.zuccheri, food.saturi, food.sodio * 2.5 / 1000};
        // A NaN figure in the table shows as "–" instead of a number.
        for (int c = 0; c < 4; ++c)
            QCOMPARE(lineCell(&w, r, 6 + c), std::isnan(per100[c])
                                                 ? QStringLiteral("–")
                                                 : NutrientMath::oneDecimal(per100[c] * k));
    }
    // By hand: parmesan 30 g is 0,24 g sugars, 4,92 g saturated fat, 481 mg sodium.
    QCOMPARE(lineCell(&w, 0, 7), "0,2");
    QCOMPARE(lineCell(&w, 0, 8), "4,9");
    QCOMPARE(lineCell(&w, 0, 9), "1,2");
    QCOMPARE(lineCell(&w, 2, 7), "–"); // the table gives no sugars for this cheese
    // The sugars total is marked partial because one food has no sugars figure.
    QCOMPARE(child<QLabel>(&w, "lblAltri")->text(),
             "Fibre 3,6 g · Zuccheri 15,8 g (parziale) · Grassi saturi 8,7 g · Sale 1,6 g");
    QVERIFY(boxes.take().isEmpty());
}

namespace {
// Fills the recipe dialog when it opens, then "Salva" once for each portions
// given: a refused one leaves it open for the next.
void fillRecipe(const QString &name, const QStringList &portions) {
    // Captures by value, because the lambda runs after fillRecipe has returned.
    QTimer::singleShot(0, [=] {
        QWidget *d = QApplication::activeModalWidget();
        QVERIFY(d);
        QCOMPARE(d->objectName(), "frmSalvaRicetta");
        // A null name or portion leaves what the dialog already holds.
        if (!name.isNull())
            child<QLineEdit>(d, "txtNome")->setText(name);
        for (const QString &p : portions) {
            if (!p.isNull())
                child<QLineEdit>(d, "txtPorzioni")->setText(p);
            click(d, "btnSalva");
        }
    });
}
} // namespace

// The lines become a recipe found by the search per portion and per 100 g;
// opened again, a changed quantity is saved over it and its values follow.
void TestAlimenti::mealSavedAsRecipeAndEdited() {
    ScriptedMessages boxes;
    auto w = open();
    // With no lines there is nothing to save, and one message says so.
    click(w.get(), "btnRicetta");
    auto shown = boxes.take();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.contains("almeno un ingrediente"));

    add(w.get(), "pasta", "80");
    add(w.get(), "olio", "10");
    // "0" portions is refused with one message and the dialog stays open, so "2" is then saved.
    fillRecipe("Pasta all'olio", {"0", "2"});
    click(w.get(), "btnRicetta");
    shown = boxes.take();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, "Attenzione: Il numero delle porzioni deve essere maggiore di zero "
                            "(al massimo 1000).");

    PersonalFoods back;
    QVERIFY(back.load(personalPath()));
    QCOMPARE(back.recipes.size(), 1);
    QCOMPARE(back.recipes[0].portions, 2);
    QCOMPARE(back.recipes[0].lines.size(), 2);

    // 80 g of pasta (371 kcal/100 g) and 10 g of oil (884): 385,2 kcal in 90 g,
    // 428 per 100 g, 192,6 in a portion of 45 g.
    auto *list = child<QTableView>(w.get(), "lstAlimenti");
    // After saving, the search is set to the recipe's name, and the recipe is listed first with a
    // star.
    QCOMPARE(child<QLineEdit>(w.get(), "txtCerca")->text(), "Pasta all'olio");
    QCOMPARE(list->model()->index(0, 0).data().toString(), "★ Pasta all'olio");
    // 385,2 kcal in 90 g makes 428 per 100 g.
    QCOMPARE(list->model()->index(0, 1).data().toString(), "428");
    auto *unit = child<QComboBox>(w.get(), "cboUnita");
    // One portion is 90 g / 2 = 45 g, with 192,6 → 193 kcal.
    QCOMPARE(unit->itemText(1), "× 1 porzione (45 g)");
    unit->setCurrentIndex(1);
    QVERIFY(child<QLabel>(w.get(), "lblValori")->text().contains("Per 45 g: "));
    QVERIFY(child<QLabel>(w.get(), "lblValori")->text().endsWith(" 193 kcal"));

    // Opened again, its ingredients replace the lines composed (asked first);
    // saved under its name, it is replaced and its values made again: 100 g of
    // pasta and 10 g of oil are 459,4 kcal in 110 g, 418 per 100 g, 229,7 a portion.
    click(w.get(), "btnModifica");
    shown = boxes.take();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Msg::Kind::Confirmation);
    auto *lines = child<QTableWidget>(w.get(), "tblPasto");
    QCOMPARE(lines->rowCount(), 2);
    lines->item(0, 1)->setText("100");
    QTRY_COMPARE(lineCell(w.get(), 0, 1), "100");
    // With the name and portions kept, a single Salva writes over the existing recipe without
    // asking.
    fillRecipe({}, {QString()});
    click(w.get(), "btnRicetta");
    QVERIFY(boxes.take().isEmpty());
    QVERIFY(back.load(personalPath()));
    QCOMPARE(back.recipes.size(), 1);
    QCOMPARE(back.recipes[0].lines[0].grams, 100);
    // 459,4 kcal in 110 g makes 417,6 → 418 per 100 g.
    QCOMPARE(list->model()->index(0, 1).data().toString(), "418");
    unit->setCurrentIndex(1);
    // One portion is now 110 g / 2 = 55 g, with 229,7 → 230 kcal.
    QVERIFY(child<QLabel>(w.get(), "lblValori")->text().contains("Per 55 g: "));
    QVERIFY(child<QLabel>(w.get(), "lblValori")->text().endsWith(" 230 kcal"));
    QCOMPARE(child<QLabel>(w.get(), "lblTitolo")->text(),
             "Alimenti - Pranzo - ricetta \"Pasta all'olio\"");

    // Deleted once confirmed; the lines stay, no longer a recipe's.
    click(w.get(), "btnElimina");
    shown = boxes.take();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, "Eliminare la ricetta \"Pasta all'olio\"?");
    QVERIFY(back.load(personalPath()));
    QVERIFY(back.recipes.isEmpty());
    QCOMPARE(child<QLabel>(w.get(), "lblTitolo")->text(), "Alimenti - Pranzo");
    QCOMPARE(lines->rowCount(), 2);
}

// With an empty search the usual foods come alone: a recipe among them, and a
// food no longer anywhere kept with its stored values and marked. They stay
// right after a personal food is added, which moves every entry of the search.
void TestAlimenti::usualFoodsWithRecipeAndGoneFood() {
    PersonalFoods stored;
    // A copy of the table's pasta, under the same name it shows in Italian.
    Food pasta = table.foods()[table.indexOf(20120)];
    pasta.name = "Pasta di semola";
    // The recipe is made only of pasta, so its kcal per 100 g are the pasta's 371.
    stored.recipes << Recipe{"Pasta in bianco", 2, {MealLine(pasta, 200)}};
    QVERIFY(stored.save(personalPath()));
    // Torta is in neither the table nor the personal file, so it stands for a food no longer found
    // anywhere.
    Food torta;
    torta.name = "Torta della nonna";
    torta.kcal = 350;
    torta.carbo = 50;
    Food sugo = stored.recipeFood(stored.recipes[0], &table);
    // The recipe food loses its portions, so the portion it shows comes from the usual entry
    // alone.
    sugo.measures.clear();

    ScriptedMessages boxes;
    auto w = open();
    // Each MealLine takes the food, the grams and, when given, a portion label and its grams.
    w->setUsual({{MealLine(pasta, 80), 5, {}},
                 {MealLine(sugo, 200, "1 porzione", 100), 3, {}},
                 {MealLine(torta, 120, "1 fetta", 60), 2, {}}});
    auto *list = child<QTableView>(w.get(), "lstAlimenti");
    const auto rows = [list] {
        QStringList r;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            r << list->model()->index(i, 0).data().toString() + " | " +
                     list->model()->index(i, 1).data().toString();
        return r;
    };
    // A line with no portion shows its grams; the others show a count of portions, 200 / 100 = 2
    // and 120 / 60 = 2. The second column is kcal per 100 g.
    const QStringList usual = {"Pasta di semola  (80 g) | 371",
                               "★ Pasta in bianco  (2 × 1 porzione) | 371",
                               "⚠ Torta della nonna  (2 × 1 fetta) | 350"};
    QCOMPARE(rows(), usual);

    list->selectRow(2);
    // Picking a usual entry restores its count and its portion, which is kept even for a food that
    // has gone.
    QCOMPARE(child<QLineEdit>(w.get(), "txtQuantita")->text(), "2");
    QCOMPARE(child<QComboBox>(w.get(), "cboUnita")->currentText(), "× 1 fetta (60 g)");
    click(w.get(), "btnAggiungi");
    QCOMPARE(lineCell(w.get(), 0, 0), "⚠ Torta della nonna");
    QCOMPARE(lineCell(w.get(), 0, 1), "120");
    // 120 g at 350 kcal per 100 g gives 420, and the mark stays in the line's name.
    QCOMPARE(lineCell(w.get(), 0, 5), "420");

    // Only the name and kcal are filled, and the other fields are left as the dialog has them.
    QTimer::singleShot(0, [] {
        QWidget *d = QApplication::activeModalWidget();
        QVERIFY(d);
        child<QLineEdit>(d, "txtNome")->setText("Yogurt");
        child<QLineEdit>(d, "txtKcal")->setText("60");
        click(d, "btnSalva");
    });
    click(w.get(), "btnNuovo");
    child<QLineEdit>(w.get(), "txtCerca")->clear();
    // Clearing the search brings back the same usual list after the new personal food, with no
    // message.
    QCOMPARE(rows(), usual);
    QVERIFY(boxes.take().isEmpty());
}

NUTREVO_TEST_MAIN(TestAlimenti)
#include "tst_alimenti.moc"
