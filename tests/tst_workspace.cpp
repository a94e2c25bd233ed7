/*
 * Tests the diary workspace TfrmDiario: the weight-difference and daily-calorie calculations,
 * saving a card and its warnings, loading and storing the subject data file, and the calendar and
 * body mass index dialogs it opens. The windows are created once. For each test, init brings the
 * start window to the front, hides the others and deletes the diary and subject file, and open
 * writes a fresh diary with a given number of cards and shows the workspace on it. Message boxes
 * are captured by ScriptedMessages and compared by kind and exact text, and modal dialogs are
 * driven by withModal.
 */
#include "Fixtures.h"
#include "Keys.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "app/AppWindows.h"
#include "app/Avvio.h"
#include "storage/ProgramFolder.h"
#include "workspace/Diario.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

using Boxes = QList<ScriptedMessages::Box>;

namespace {
// Exact message texts: each test compares the captured box text with them in full.
const QString kInserted = QString::fromUtf8("La scheda corrente è stata inserita in archivio.");
const QString kNoName =
    QString::fromUtf8("Attenzione: per salvare la scheda è necessario indicare il cognome e nome.");
const QString kNoDate = QString::fromUtf8(
    "Attenzione: per salvare la scheda è necessario indicare la data di rilevamento del peso.");

} // namespace

// The workspace's calculations, subject data file, and the calendar and body
// mass index windows it opens.
class TestWorkspace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void calcolaDiff_data();
    void calcolaDiff();
    void calcolaTotale_data();
    void calcolaTotale();
    void saveRecomputesBothResults();
    void saveWithoutNameStillRecomputes();
    void showLoadsSubjectData();
    void showWithoutSubjectFileLeavesFieldsEmpty();
    void closeStoresSubjectData();
    void closeStoresValuesOfCardShown();
    void failedStoreIsReportedAndUserLeaves();
    void birthDateFromCalendar();
    void emptiedDateFilledFromCalendarThenSaved();
    void bmiGetsWeightAndHeight();

private:
    // Writes a diary of the given number of cards and shows the workspace on it, with the subject
    // file taken relative to the temporary folder; the weight field must then hold the focus.
    void open(int cards = 0, const QString &ini = "Diario.ini");
    // Runs act on the modal window that the command opens.
    void withModal(const char *command, const std::function<void(QWidget *)> &act);
    void click(QWidget *w, const char *name) {
        auto *b = w->findChild<QAbstractButton *>(name);
        QVERIFY2(b, name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Finds one of the workspace's line edits by object name; a wrong name gives null.
    QLineEdit *edit(const char *name) { return d_->findChild<QLineEdit *>(name); }
    QTemporaryDir dir_;
    TfrmDiario *d_ = nullptr;
    QString diary_;
    QString ini_;
};

void TestWorkspace::initTestCase() {
    ProgramFolder::setOverride(dir_.path());
    App::setTerminateHandler([] {});
    App::createWindows();
    d_ = App::windows().frmDiario;
}

void TestWorkspace::cleanupTestCase() { App::destroyWindows(); }

void TestWorkspace::init() {
    // As in the program, the start window takes over before the workspace
    // comes back, so the workspace is activated afresh when shown.
    QWidget *start = App::windows().frmAvvio;
    start->show();
    start->activateWindow();
    // Waits until the start window is really active, so showing the workspace later is a fresh
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(start));
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != start)
            w->hide();
    // Both files are deleted, so each test starts with no diary and no subject file.
    QFile::remove(dir_.filePath("Diario.dia"));
    QFile::remove(dir_.filePath("Diario.ini"));
}

void TestWorkspace::open(int cards, const QString &ini) {
    diary_ = dir_.filePath("Diario.dia");
    ini_ = dir_.filePath(ini);
    QVERIFY(Fixtures::writeDiary(diary_, cards));
    d_->setDiary(diary_, "Diario", ini_);
    d_->showMaximized();
    d_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d_));
    QCOMPARE(QApplication::focusWidget(), edit("txtPeso"));
}

// The zero timer, queued before the command, runs inside the event loop of the modal the command
// opens, while the command is still blocked; seen stays false if no modal was up, and the check
// below fails.
void TestWorkspace::withModal(const char *command, const std::function<void(QWidget *)> &act) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget *dlg = QApplication::activeModalWidget();
        seen = dlg != nullptr;
        if (!dlg)
            return;
        act(dlg);
        if (dlg->isVisible()) // the act failed half way: do not hang
            dlg->close();
    });
    // Names starting with txt are date fields, whose calendar opens on a Down key typed in the
    // field; any other name is a workspace button to click.
    if (QString(command).startsWith("txt"))
        Keys::type(edit(command), "{DOWN}");
    else
        click(d_, command);
    QVERIFY2(seen, command);
}

// Columns: the typed weight and goal, both fields after the calculation, and the difference. Blank
// fields are written back as 0, so an empty weight gives 0 - 65 = -65. A comma decimal works (72,5
// - 70 = 2,5), but a point is not accepted and leaves the difference empty.
void TestWorkspace::calcolaDiff_data() {
    QTest::addColumn<QString>("peso");
    QTest::addColumn<QString>("obiettivo");
    QTest::addColumn<QString>("pesoAfter");
    QTest::addColumn<QString>("obiettivoAfter");
    QTest::addColumn<QString>("differenza");
    QTest::newRow("above") << "80"
                           << "72"
                           << "80"
                           << "72"
                           << "8";
    QTest::newRow("below") << "70"
                           << "72"
                           << "70"
                           << "72"
                           << "-2";
    QTest::newRow("equal") << "72"
                           << "72"
                           << "72"
                           << "72"
                           << "0";
    QTest::newRow("empty weight becomes 0") << ""
                                            << "65"
                                            << "0"
                                            << "65"
                                            << "-65";
    QTest::newRow("both blank") << "  "
                                << ""
                                << "0"
                                << "0"
                                << "0";
    QTest::newRow("decimal from a card") << "72,5"
                                         << "70"
                                         << "72,5"
                                         << "70"
                                         << "2,5";
    QTest::newRow("pasted point") << "72.5"
                                  << "70"
                                  << "72.5"
                                  << "70"
                                  << "";
}

void TestWorkspace::calcolaDiff() {
    QFETCH(QString, peso);
    QFETCH(QString, obiettivo);
    QFETCH(QString, pesoAfter);
    QFETCH(QString, obiettivoAfter);
    QFETCH(QString, differenza);
    ScriptedMessages msgs;
    open();
    edit("txtPeso")->setText(peso);
    edit("txtObiettivo")->setText(obiettivo);
    // 99 is seeded so that an expected empty result proves the field was cleared rather than left
    // as it was.
    edit("txtDifferenza")->setText("99");
    edit("txtObiettivo")->setFocus();
    click(d_, "btnCalcolaDiff");
    QCOMPARE(edit("txtPeso")->text(), pesoAfter);
    QCOMPARE(edit("txtObiettivo")->text(), obiettivoAfter);
    QCOMPARE(edit("txtDifferenza")->text(), differenza);
    // The picture was clicked with the mouse: the field being edited keeps the focus.
    QCOMPARE(QApplication::focusWidget(), edit("txtObiettivo"));
    QVERIFY(msgs.none());
}

// The five meals of day 1. Blank or space-only fields become 0, so 350 + 800 + 600 = 1750; five
// values of 99999999 sum to 499999995, which still fits an int. Non-numeric text stays in place
// and empties the total, yet the blank field beside it is still set to 0.
void TestWorkspace::calcolaTotale_data() {
    QTest::addColumn<QStringList>("kcal");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("totale");
    const QStringList day = {"350", "100", "800", "150", "600"};
    QTest::newRow("a day") << day << day << "2000";
    QTest::newRow("empty becomes 0") << QStringList{"350", "", "800", " ", "600"}
                                     << QStringList{"350", "0", "800", "0", "600"} << "1750";
    QTest::newRow("largest typed")
        << QStringList(5, "99999999") << QStringList(5, "99999999") << "499999995";
    QTest::newRow("pasted text") << QStringList{"350", "tanto", "", "150", "600"}
                                 << QStringList{"350", "tanto", "0", "150", "600"} << "";
}

void TestWorkspace::calcolaTotale() {
    QFETCH(QStringList, kcal);
    QFETCH(QStringList, after);
    QFETCH(QString, totale);
    ScriptedMessages msgs;
    open();
    const char *names[] = {"txtColKcal_G1", "txtSpuKcal_G1", "txtPraKcal_G1", "txtMerKcal_G1",
                           "txtCenKcal_G1"};
    for (int m = 0; m < 5; ++m)
        edit(names[m])->setText(kcal[m]);
    // 1 is seeded so every expected total, including the empty one, must have been written by the
    // button.
    edit("txtTotKcal_G1")->setText("1");
    click(d_, "btnCalcolaTotKcal_G1");
    for (int m = 0; m < 5; ++m)
        QCOMPARE(edit(names[m])->text(), after[m]);
    QCOMPARE(edit("txtTotKcal_G1")->text(), totale);
    QVERIFY(msgs.none());
}

void TestWorkspace::saveRecomputesBothResults() {
    ScriptedMessages msgs;
    open();
    edit("txtPaziente")->setText("Mario Rossi");
    edit("txtPeso")->setText("80");
    edit("txtObiettivo")->setText("72");
    edit("txtDifferenza")->setText("stantio");
    edit("txtColKcal_G1")->setText("350");
    edit("txtCenKcal_G1")->setText("600");
    edit("txtTotKcal_G1")->setText("stantio");
    // Typing in a field and saving: the field is left first, its "0" stored.
    edit("txtSpuKcal_G1")->setFocus();
    Keys::type(edit("txtSpuKcal_G1"), "{BS}");
    click(d_, "cmdSalva");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Information, kInserted}}));
    // readField reads the first record of the file: 80 - 72 = 8, and 350 + 600 with the blank
    // fields as 0 gives 950.
    const QByteArray bytes = Fixtures::readAll(diary_);
    QCOMPARE(Scheda::readField(bytes.constData(), Scheda::Differenza), QString("8"));
    QCOMPARE(Scheda::readField(bytes.constData(), Scheda::TotKcal), QString("950"));
    QCOMPARE(Scheda::readField(bytes.constData(), Scheda::SpuKcal), QString("0"));

    // Pasted text in a kilocalorie field: the card is saved with an empty total.
    edit("txtPraKcal_G1")->setText("molto");
    click(d_, "cmdSalva");
    msgs.take();
    // The first record now holds an empty total, so this second save is expected to update the
    // same card rather than add one.
    QCOMPARE(Scheda::readField(Fixtures::readAll(diary_).constData(), Scheda::TotKcal), QString());
}

// Without a name the card is refused, yet both calculations still run and fill in 0, -65 and 0;
// the diary keeps exactly its 2 cards.
void TestWorkspace::saveWithoutNameStillRecomputes() {
    ScriptedMessages msgs;
    open(2);
    edit("txtPaziente")->clear();
    edit("txtPeso")->setText("");
    edit("txtObiettivo")->setText("65");
    click(d_, "cmdSalva");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Warning, kNoName}}));
    QCOMPARE(edit("txtPeso")->text(), QString("0"));
    QCOMPARE(edit("txtDifferenza")->text(), QString("-65"));
    QCOMPARE(edit("txtTotKcal_G1")->text(), QString("0"));
    QCOMPARE(Fixtures::readAll(diary_).size(), 2 * Scheda::kSize);
}

void TestWorkspace::showLoadsSubjectData() {
    // Written by hand: keys in another order, other content around them.
    Fixtures::writeFile(dir_.filePath("Diario.ini"), "[Altro]\r\nNome=Sbagliato\r\n"
                                                     "[Dati Personali]\r\nPeso Obiettivo=60\r\n"
                                                     "Recapito=333 1234567\r\nStatura=165\r\n"
                                                     "Data Nascita=05/03/1970\r\nSesso=F\r\n"
                                                     "Nome=Anna Bianchi\r\n");
    open(1);
    // The values are read by key, whatever their order, and Nome in the other section is ignored.
    const QStringList expected = {"Anna Bianchi", "F", "05/03/1970", "165", "333 1234567", "60"};
    const char *names[] = {"txtPaziente", "txtSesso",    "txtDataNasc",
                           "txtStatura",  "txtRecapito", "txtObiettivo"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(edit(names[i])->text(), expected[i]);
    // Then the new card, which keeps them.
    QCOMPARE(edit("txtPeso")->text(), QString("0"));
    // The new card has no position in the diary yet, so position is empty.
    QCOMPARE(d_->position(), QString());
}

// A value typed before hiding must not survive being shown again, and showing alone must not
// create the subject file.
void TestWorkspace::showWithoutSubjectFileLeavesFieldsEmpty() {
    open(0);
    edit("txtStatura")->setText("180");
    d_->hide();
    d_->showMaximized(); // shown again on another diary that has no file yet
    for (const char *name :
         {"txtPaziente", "txtSesso", "txtDataNasc", "txtStatura", "txtRecapito", "txtObiettivo"})
        QCOMPARE(edit(name)->text(), QString());
    QVERIFY(!QFile::exists(ini_));
}

// Closing asks one question, about keeping the new card, answered No; the subject data are still
// written with CRLF line ends, in a fixed key order, with the name trimmed and the empty contact
// written as an empty key.
void TestWorkspace::closeStoresSubjectData() {
    ScriptedMessages msgs;
    msgs.answer(Msg::Answer::No); // the new card itself is not kept
    open(0);
    edit("txtPaziente")->setText("Mario Rossi  ");
    edit("txtSesso")->setText("M");
    edit("txtDataNasc")->setText("01/02/1970");
    edit("txtStatura")->setText("175");
    edit("txtRecapito")->clear();
    edit("txtObiettivo")->setText("70");
    click(d_, "cmdEsci");
    QCOMPARE(msgs.take().size(), 1);
    QCOMPARE(Fixtures::readAll(ini_), QByteArray("[Dati Personali]\r\nNome=Mario Rossi\r\n"
                                                 "Sesso=M\r\nData Nascita=01/02/1970\r\n"
                                                 "Statura=175\r\nRecapito=\r\n"
                                                 "Peso Obiettivo=70\r\n"));
    QVERIFY(!d_->isVisible());
    QVERIFY(App::windows().frmAvvio->isVisible());
}

void TestWorkspace::closeStoresValuesOfCardShown() {
    open(3);
    click(d_, "cmdUltimo");
    // The close box stores the subject data of the card on screen, here the last card's name.
    d_->close(); // the close box
    QVERIFY(Fixtures::readAll(ini_).contains("\r\nNome=Card 3\r\n"));
    QVERIFY(App::windows().frmAvvio->isVisible());
}

void TestWorkspace::failedStoreIsReportedAndUserLeaves() {
    ScriptedMessages msgs;
    // Under a "folder" that is a plain file, nothing can be written.
    Fixtures::writeFile(dir_.filePath("piano"), "x");
    open(0, "piano/Diario.ini");
    edit("txtPaziente")->setText("Mario");
    msgs.answer(Msg::Answer::No);
    click(d_, "cmdEsci");
    Boxes boxes = msgs.take();
    // First the question, answered No, then a single error box naming the subject file's path; the
    // workspace still closes and the start window returns.
    QCOMPARE(boxes.takeFirst().kind, Msg::Kind::Question);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, Msg::Kind::Error);
    QVERIFY2(boxes[0].text.contains(ini_), qPrintable(boxes[0].text));
    QVERIFY(!d_->isVisible());
    QVERIFY(App::windows().frmAvvio->isVisible());
}

// The calendar opens in the birth-date mode shown in lblMemory, starts on today's date rather than
// the field's 1950, and writes the chosen date as dd/MM/yyyy.
void TestWorkspace::birthDateFromCalendar() {
    open(0);
    edit("txtDataNasc")->setText("01/01/1950");
    QDate shown;
    QString mode;
    withModal("impDataNasc", [&](QWidget *dlg) {
        mode = dlg->findChild<QLabel *>("lblMemory")->text();
        shown = dlg->findChild<QCalendarWidget *>("calAppuntamenti")->selectedDate();
        click(dlg, "btnImportaData");
    });
    QCOMPARE(mode, QString("diari_datanasc"));
    QCOMPARE(shown, QDate::currentDate());
    QCOMPARE(edit("txtDataNasc")->text(), QDate::currentDate().toString("dd/MM/yyyy"));
}

// Emptying the date makes saving warn and puts the focus back on the date field; the calendar then
// fills the field, and the same save succeeds.
void TestWorkspace::emptiedDateFilledFromCalendarThenSaved() {
    ScriptedMessages msgs;
    open(0);
    edit("txtPaziente")->setText("Mario");
    edit("txtData")->setFocus();
    Keys::type(edit("txtData"), "{DEL}");
    click(d_, "cmdSalva");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Warning, kNoDate}}));
    QCOMPARE(QApplication::focusWidget(), edit("txtData"));

    withModal("txtData", [&](QWidget *dlg) {
        dlg->findChild<QCalendarWidget *>("calAppuntamenti")->setSelectedDate({1970, 3, 5});
        click(dlg, "btnImportaData");
    });
    QCOMPARE(edit("txtData")->text(), QString("05/03/1970"));
    click(d_, "cmdSalva");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Information, kInserted}}));
    QCOMPARE(Scheda::readField(Fixtures::readAll(diary_).constData(), Scheda::Data),
             QString("05/03/1970"));
}

// The card's weight and height reach the body mass index dialog as shown, the height trimmed;
// 48,89 / 1,60² = 19,098, shown as 19,1 with a comma. Closing the dialog brings nothing back to
// the workspace and leaves no dialog child behind.
void TestWorkspace::bmiGetsWeightAndHeight() {
    open(0);
    TScheda card = d_->cardFromFields();
    card[Scheda::Peso] = "48,89";
    card[Scheda::Statura] = "160 ";
    d_->showCard(card, 1);
    QString peso, statura, imc, donna;
    withModal("cmdIMC", [&](QWidget *dlg) {
        peso = dlg->findChild<QLineEdit *>("txtPeso")->text();
        statura = dlg->findChild<QLineEdit *>("txtStatura")->text();
        click(dlg, "btnDonna");
        imc = dlg->findChild<QLineEdit *>("txtImc")->text();
        donna = dlg->findChild<QLabel *>("repDonna")->text();
        click(dlg, "btnChiudi");
    });
    QCOMPARE(peso, QString("48,89"));
    QCOMPARE(statura, QString("160"));
    QCOMPARE(imc, QString("19,1"));
    QCOMPARE(donna, QString("SEI SOTTOPESO!"));
    // Nothing comes back.
    QCOMPARE(edit("txtPeso")->text(), QString("48,89"));
    QVERIFY(d_->findChildren<QDialog *>().isEmpty());
}

NUTREVO_TEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
