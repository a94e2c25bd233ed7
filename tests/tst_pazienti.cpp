/*
 * Drives the patients overview through Qt Test as a user would: from the start window it is
 * sorted, filtered, used to open a diary and come back, to set a plan, refreshed, printed and
 * exported. The windows are created once in initTestCase and shared by every test, so init hides
 * all top-level windows and rebuilds the temporary program folder with three diaries made of cards
 * dated relative to today. It also resets the overview's filter and order controls and deletes its
 * settings file. Print dialogs are answered by a callback that writes a per-process PDF, and
 * message boxes are caught by ScriptedMessages so their kind and text can be compared.
 */
#include "Fixtures.h"
#include "PdfText.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "app/AppWindows.h"
#include "app/Avvio.h"
#include "diaries/ApriArchivio.h"
#include "patients/OverviewSettings.h"
#include "patients/OverviewTable.h"
#include "patients/Pazienti.h"
#include "plan/Piano.h"
#include "plan/PlanStore.h"
#include "storage/Formats.h"
#include "storage/ProgramFolder.h"
#include "ui/PrintProgress.h"
#include "workspace/DatiPersonali.h"
#include "workspace/Diario.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using Boxes = QList<ScriptedMessages::Box>;

namespace {
// A card `ago` days before today.
TScheda card(int ago, const QString &peso, const QString &paziente) {
    // Dates count back from the current day, so the "Giorni" column and the not-seen filter give
    // the same results whenever the suite runs; for example, ago 20 gives a card 20 days old, past
    // the 14-day mark. The objective is always 70, so a last weight of 71 prints as a difference
    // of +1,0.
    TScheda s;
    s[Scheda::Paziente] = paziente;
    s[Scheda::Data] = Formats::date(QDate::currentDate().addDays(-ago));
    s[Scheda::Peso] = peso;
    s[Scheda::Obiettivo] = QStringLiteral("70");
    return s;
}

// Cards go into the file in list order, and the overview takes weight and patient from the last
// one: Bianchi's two cards of the same day show 71,0, not 70, and the Verdi file shows "Verdi".
void writeCards(const QString &path, const QList<TScheda> &cards) {
    QByteArray bytes;
    for (const TScheda &c : cards)
        bytes += c.toBytes();
    Fixtures::writeFile(path, bytes);
}
} // namespace

// The patients overview as a user meets it: from the start window, sorted,
// filtered, a diary opened and closed again, printed and exported.
class TestPazienti : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void emptyFolderSaysSo();
    void sortsByClickAndByKeyboard();
    void filtersAsOneTypes();
    void unreadableDiaryShowsItsReason();
    void opensADiaryAndComesBackUpdated();
    void removedDiaryIsNotOpened();
    void setsThePlanOfTheRowWithoutOpeningIt();
    void refreshFindsAddedAndRemovedDiaries();
    void printsTheTableShown();
    void exportsTheTableShown();
    void remembersItsSettings();

private:
    // Returns only after the table has one row per .dia file and row 0 no longer says it is being
    // read, so the later column checks see finished rows.
    void openOverview();
    // Reads the displayed texts top to bottom through the view's model, so the result follows the
    // current sort and filter rather than the folder.
    QStringList column(int c) const;
    QTableView *table() const { return w_->frmPazienti->findChild<QTableView *>("tblPazienti"); }
    template <typename T> T *child(const char *name) const {
        return w_->frmPazienti->findChild<T *>(QLatin1String(name));
    }
    // dir_ is also the program folder override, so every path built here is one the overview
    // lists.
    QString file(const QString &name) const { return dir_.filePath(name); }

    // Removed with the test object; init empties and recreates it before each test.
    QTemporaryDir dir_;
    // Owned by App; destroyed in cleanupTestCase through App::destroyWindows.
    AppWindows *w_ = nullptr;
    // The process id in the name keeps two runs at the same time from writing the same PDF.
    QString pdf_;
};

void TestPazienti::initTestCase() {
    // Before the windows are created, so the overview reads diaries from the temporary folder.
    ProgramFolder::setOverride(dir_.path());
    // A long delay keeps the print progress display out of these short prints.
    PrintProgress::setShowAfter(60000);
    App::setTerminateHandler([] {});
    App::createWindows();
    w_ = &App::windows();
    pdf_ = QDir::temp().filePath(QStringLiteral("tst_pazienti_%1.pdf").arg(getpid()));
    // Returning true stands for the user accepting the dialog; the printer is switched to a PDF
    // file that printsTheTableShown then reads back.
    MessageFunnel::setPrintDialog([this](QWidget *, QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf_);
        return true;
    });
}

void TestPazienti::cleanupTestCase() {
    // The callback captures this, so it is cleared before the windows go away.
    MessageFunnel::setPrintDialog({});
    App::destroyWindows();
    QFile::remove(pdf_);
}

void TestPazienti::init() {
    // Every test begins with nothing on screen, so its isVisible checks only see what it opened
    // itself.
    for (QWidget *x : QApplication::topLevelWidgets())
        x->hide();
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
    // Rossi's latest card is 3 days old with 85 kg.
    writeCards(file("Rossi Mario.dia"),
               {card(40, "90", "Rossi Mario"), card(3, "85", "Rossi Mario")});
    // Both of Bianchi's cards are 20 days old, the only diary past 14 days, so it is the one
    // marked and the one kept by the not-seen filter.
    writeCards(file("Bianchi Anna.dia"),
               {card(20, "70", "Bianchi Anna"), card(20, "71", "Bianchi Anna")});
    // The file name differs from the patients on the cards and has a non-ASCII letter, so the
    // Diario and Paziente columns can be told apart and the filter is tried on UTF-8 text.
    writeCards(file(QString::fromUtf8("Niccolò Verdi.dia")),
               {card(60, "100", QString::fromUtf8("Verdi Niccolò")), card(1, "96", "Verdi")});
    // The long-lived window keeps its choices from one test to the next.
    child<QLineEdit>("txtFiltro")->clear();
    child<QCheckBox>("chkSoloNonVisti")->setChecked(false);
    // Index 1 is the 14-day choice, between the 7 days at index 0 and the 30 days at index 2 used
    // in filtersAsOneTypes.
    child<QComboBox>("cboGiorni")->setCurrentIndex(1);
    // Index 0 is the list's own order, the one sortsByClickAndByKeyboard checks first.
    child<QComboBox>("cboOrdine")->setCurrentIndex(0);
    child<QCheckBox>("chkDecrescente")->setChecked(false);
    // Without this a window closed by an earlier test would carry its saved filter and order into
    // the next one.
    QFile::remove(file(OverviewSettings::kFileName));
    w_->frmAvvio->showMaximized();
}

void TestPazienti::openOverview() {
    auto *b = w_->frmAvvio->findChild<QAbstractButton *>("btnPazienti");
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(w_->frmPazienti->isVisible());
    QVERIFY(!w_->frmAvvio->isVisible());
    // Waits for the rows, then for reading to end, because diaries are loaded while the window is
    // already shown.
    QTRY_COMPARE(table()->model()->rowCount(),
                 int(QDir(dir_.path()).entryList({"*.dia"}, QDir::Files).size()));
    QTRY_VERIFY(!table()
                     ->model()
                     ->index(0, Overview::Note)
                     .data()
                     .toString()
                     .startsWith("Lettura in corso"));
}

QStringList TestPazienti::column(int c) const {
    QStringList out;
    const QAbstractItemModel *m = table()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

void TestPazienti::emptyFolderSaysSo() {
    // An empty folder, so the table's stack shows its empty-folder label instead of the grid.
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
    // Ctrl+P in the start window.
    QApplication::setActiveWindow(w_->frmAvvio);
    QVERIFY(QTest::qWaitForWindowActive(w_->frmAvvio));
    QTest::keyClick(w_->frmAvvio, Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY(w_->frmPazienti->isVisible());
    auto *stack = child<QStackedWidget>("stkTabella");
    QTRY_COMPARE(stack->currentWidget()->objectName(), QString("lblVuoto"));
    QCOMPARE(child<QLabel>("lblVuoto")->text(), QString("Nessun diario nella cartella"));
    // Closing the overview brings the start window back.
    w_->frmPazienti->close();
    QVERIFY(w_->frmAvvio->isVisible());
}

void TestPazienti::sortsByClickAndByKeyboard() {
    openOverview();
    // The list's own order at first.
    QCOMPARE(column(Overview::Diario),
             (QStringList{"Bianchi Anna.dia", "Niccolò Verdi.dia", "Rossi Mario.dia"}));
    // A click on "Giorni" sorts by the days since the latest card; Bianchi
    // has not written for 20 days, more than 14: marked.
    QHeaderView *header = table()->horizontalHeader();
    // A click 10 pixels into the Giorni section, near the top of the header, sorts ascending on
    // that column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(Overview::Giorni) + 10, 5));
    // Verdi 1, Rossi 3, Bianchi 20; only Bianchi passes 14 days, so only it has "(!)".
    QCOMPARE(column(Overview::Giorni), (QStringList{"1", "3", "20 (!)"}));
    // The order combo follows a header click, and its index equals the column number.
    QCOMPARE(child<QComboBox>("cboOrdine")->currentIndex(), int(Overview::Giorni));
    // After the sort Bianchi is row 2, and its marked row is drawn in bold.
    QVERIFY(table()->model()->index(2, 0).data(Qt::FontRole).value<QFont>().bold());

    // By keyboard: the order's field and its direction.
    auto *order = child<QComboBox>("cboOrdine");
    order->setFocus();
    // Home then Down selects index 1, which is the Paziente column because combo index and column
    // agree.
    QTest::keyClick(order, Qt::Key_Home);
    QTest::keyClick(order, Qt::Key_Down); // Paziente
    QCOMPARE(column(Overview::Paziente), (QStringList{"Bianchi Anna", "Rossi Mario", "Verdi"}));
    auto *descending = child<QCheckBox>("chkDecrescente");
    descending->setFocus();
    // Space toggles the focused check box, reversing the order without a mouse.
    QTest::keyClick(descending, Qt::Key_Space);
    QVERIFY(descending->isChecked());
    QCOMPARE(column(Overview::Paziente), (QStringList{"Verdi", "Rossi Mario", "Bianchi Anna"}));
    // The header's sort indicator follows the keyboard choices as well.
    QCOMPARE(header->sortIndicatorSection(), int(Overview::Paziente));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestPazienti::filtersAsOneTypes() {
    openOverview();
    auto *filter = child<QLineEdit>("txtFiltro");
    // Ctrl+F on the overview moves focus to the filter box.
    QTest::keyClick(w_->frmPazienti, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(w_->frmPazienti->focusWidget(), filter);
    // "nicc" matches only the file name "Niccolò Verdi.dia", not its patient "Verdi", and lower
    // case matches the capital N.
    QTest::keyClicks(filter, "nicc");
    QCOMPARE(column(Overview::Diario), QStringList{"Niccolò Verdi.dia"});
    // The count label keeps the folder total beside the number shown.
    QVERIFY(child<QLabel>("lblConteggio")->text().startsWith("3 diari nella cartella, 1 mostrati"));
    filter->clear();
    // Only those not seen for more than 14 days, then 30.
    child<QCheckBox>("chkSoloNonVisti")->setChecked(true);
    QCOMPARE(column(Overview::Diario), QStringList{"Bianchi Anna.dia"});
    child<QComboBox>("cboGiorni")->setCurrentIndex(2); // 30 giorni
    // At 30 days no diary qualifies, and the table is empty.
    QCOMPARE(column(Overview::Diario), QStringList{});
    child<QComboBox>("cboGiorni")->setCurrentIndex(0); // 7 giorni
    // At 7 days Bianchi is still the only one: Rossi's 3 and Verdi's 1 stay under it.
    QCOMPARE(column(Overview::Diario), (QStringList{"Bianchi Anna.dia"}));
    child<QCheckBox>("chkSoloNonVisti")->setChecked(false);
    // Unchecked, all three rows come back in the list's own order.
    QCOMPARE(column(Overview::Giorni), (QStringList{"20 (!)", "1", "3"}));
}

void TestPazienti::unreadableDiaryShowsItsReason() {
    // A file of 100 bytes cannot be split into whole cards, so it cannot be read as a diary.
    Fixtures::writeFile(file("Corto.dia"), QByteArray(100, 'x'));
    openOverview();
    const int row = column(Overview::Diario).indexOf("Corto.dia");
    QVERIFY(row >= 0);
    QCOMPARE(table()->model()->index(row, Overview::Paziente).data().toString(),
             QString("Dimensione del file non valida: 100 byte non sono un numero intero di "
                     "schede da 2166 byte."));
    QCOMPARE(table()->model()->index(row, Overview::Peso).data().toString(), QString());
    // The reason spans from Paziente to the last column so the whole sentence is readable in one
    // cell.
    QTRY_COMPARE(table()->columnSpan(row, Overview::Paziente),
                 Overview::kColumnCount - Overview::Paziente);
    // Even when only those not seen are shown.
    child<QCheckBox>("chkSoloNonVisti")->setChecked(true);
    QVERIFY(column(Overview::Diario).contains("Corto.dia"));
    child<QCheckBox>("chkSoloNonVisti")->setChecked(false);
}

void TestPazienti::opensADiaryAndComesBackUpdated() {
    ScriptedMessages msgs;
    openOverview();
    QTableView *t = table();
    const int row = column(Overview::Diario).indexOf("Rossi Mario.dia");
    t->setFocus();
    t->selectRow(row);
    // Return on a selected row opens that diary, as double clicking would.
    QTest::keyClick(t, Qt::Key_Return);
    TfrmDiario *d = w_->frmDiario;
    QTRY_VERIFY(d->isVisible());
    QVERIFY(!w_->frmPazienti->isVisible());
    QCOMPARE(d->diaryPath(), file("Rossi Mario.dia"));
    QCOMPARE(d->diaryName(), QString("Rossi Mario"));
    // The subject file is the diary's path with .ini instead of .dia.
    QCOMPARE(d->findChild<QLabel *>("lblFileIni")->text(), file("Rossi Mario.ini"));

    // Today's weighing, saved; closing the workspace comes back here.
    d->field(Scheda::Paziente)->setText("Rossi Mario");
    d->field(Scheda::Peso)->setText("84");
    d->field(Scheda::Statura)->setText("180");
    d->field(Scheda::Sesso)->setText("M");
    // Saving shows one message box, taken here so the later checks start empty.
    QTest::mouseClick(d->findChild<QAbstractButton *>("cmdSalva"), Qt::LeftButton);
    QCOMPARE(msgs.take().size(), 1);
    // Leaving a workspace opened from the overview returns to the overview, not to the start
    // window.
    QTest::mouseClick(d->findChild<QAbstractButton *>("cmdEsci"), Qt::LeftButton);
    QTRY_VERIFY(w_->frmPazienti->isVisible());
    QVERIFY(!w_->frmAvvio->isVisible());
    const auto cellOf = [&](int c) {
        return t->model()->index(column(Overview::Diario).indexOf("Rossi Mario.dia"), c).data();
    };
    // The row is reread after coming back: today's card gives 84,0 kg and 0 days.
    QTRY_COMPARE(cellOf(Overview::Peso).toString(), QString("84,0"));
    QCOMPARE(cellOf(Overview::Giorni).toString(), QString("0"));
    // The subject file written at closing gives the index.
    QCOMPARE(cellOf(Overview::Imc).toString(), QString("25,93"));
    // The current row stays on the diary that was opened.
    QCOMPARE(t->model()->data(t->currentIndex().siblingAtColumn(0)).toString(),
             QString("Rossi Mario.dia"));

    // Opened from the start window, the workspace goes back there as before.
    w_->frmPazienti->close();
    QVERIFY(w_->frmAvvio->isVisible());
    QTest::mouseClick(w_->frmAvvio->findChild<QAbstractButton *>("btnApri"), Qt::LeftButton);
    // The archive dialog is skipped by emitting its diaryChosen signal with the same diary and
    // subject file.
    emit w_->frmApriArchivio->diaryChosen(file("Rossi Mario.dia"), "Rossi Mario",
                                          file("Rossi Mario.ini"));
    QTRY_VERIFY(d->isVisible());
    QTest::mouseClick(d->findChild<QAbstractButton *>("cmdEsci"), Qt::LeftButton);
    QTRY_VERIFY(w_->frmAvvio->isVisible());
    QVERIFY(!w_->frmPazienti->isVisible());
    // Clears the boxes left by the second visit.
    msgs.take();
}

void TestPazienti::removedDiaryIsNotOpened() {
    ScriptedMessages msgs;
    openOverview();
    const int row = column(Overview::Diario).indexOf("Bianchi Anna.dia");
    table()->selectRow(row);
    // The file goes after the row is selected, so the overview still lists it when the user
    // presses Apri.
    QFile::remove(file("Bianchi Anna.dia"));
    QTest::mouseClick(child<QAbstractButton>("btnApri"), Qt::LeftButton);
    QCOMPARE(
        msgs.take(),
        (Boxes{{Msg::Kind::Warning,
                "Attenzione: il diario \"Bianchi Anna.dia\" non si trova più nella cartella."}}));
    QVERIFY(!w_->frmDiario->isVisible());
    QVERIFY(!QFile::exists(file("Bianchi Anna.dia")));
    // The warning is followed by a reread of the folder that drops the missing diary.
    QTRY_COMPARE(column(Overview::Diario), (QStringList{"Niccolò Verdi.dia", "Rossi Mario.dia"}));
}

void TestPazienti::setsThePlanOfTheRowWithoutOpeningIt() {
    DatiPersonali::Values subject;
    // Subject data for the plan's calculation: male, born 01/01/1980, 180 cm, every other field
    // empty.
    for (std::size_t i = 0; i < subject.size(); ++i) {
        const int f = DatiPersonali::keys()[i].field;
        subject[i] = f == Scheda::Sesso      ? "M"
                     : f == Scheda::DataNasc ? "01/01/1980"
                     : f == Scheda::Statura  ? "180"
                                             : "";
    }
    DatiPersonali::store(file("Rossi Mario.ini"), subject);
    ScriptedMessages msgs;
    openOverview();
    table()->selectRow(column(Overview::Diario).indexOf("Rossi Mario.dia"));
    QString calcolo;
    // The plan dialog runs its own modal loop inside the click below, so its buttons are pressed
    // from a zero-delay timer that fires once that loop is running.
    QTimer::singleShot(0, [&] {
        auto *plan = qobject_cast<TfrmPiano *>(QApplication::activeModalWidget());
        QVERIFY(plan);
        // The subject data come from the diary's file, the weight from its last card.
        QTest::mouseClick(plan->findChild<QPushButton *>("btnCalcola"), Qt::LeftButton);
        calcolo = plan->findChild<QLabel *>("lblCalcolo")->text();
        QTest::mouseClick(plan->findChild<QPushButton *>("btnUsa"), Qt::LeftButton);
        QTest::mouseClick(plan->findChild<QPushButton *>("btnSalva"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QAbstractButton>("btnPiano"), Qt::LeftButton);
    // The height comes from the diary's .ini and the weight, 85, from its last card.
    QVERIFY2(calcolo.contains("180") && calcolo.contains("85"), qPrintable(calcolo));
    QVERIFY(msgs.none());
    const PlanStore::Loaded saved = PlanStore::load(file("Rossi Mario.dia"));
    const MealPlan::DayPlan *day = saved.history.dayOn(QDate::currentDate());
    QVERIFY(day);
    // A wide range, because the exact calorie figure also depends on the subject's age on the day
    // the test runs.
    QVERIFY(day->kcal > 1000 && day->kcal < 4000);
    // Setting the plan does not leave the overview or open the diary.
    QVERIFY(w_->frmPazienti->isVisible());
    QVERIFY(!w_->frmDiario->isVisible());
}

void TestPazienti::refreshFindsAddedAndRemovedDiaries() {
    openOverview();
    writeCards(file("Zeta.dia"), {card(0, "60", "Zeta")});
    QFile::remove(file("Rossi Mario.dia"));
    // F5 rereads the folder: the added Zeta diary appears and Rossi's removed one is gone.
    QTest::keyClick(table(), Qt::Key_F5);
    QCOMPARE(column(Overview::Diario),
             (QStringList{"Bianchi Anna.dia", "Niccolò Verdi.dia", "Zeta.dia"}));
    // Zeta's only card gives 60,0.
    QCOMPARE(column(Overview::Peso), (QStringList{"71,0", "96,0", "60,0"}));
}

void TestPazienti::printsTheTableShown() {
    openOverview();
    // The filter leaves only Bianchi, so the print should contain only that row.
    child<QLineEdit>("txtFiltro")->setText("bianchi");
    // The old PDF is removed first so the wait below is for a new file.
    QFile::remove(pdf_);
    QTest::mouseClick(child<QAbstractButton>("btnStampa"), Qt::LeftButton);
    QTRY_VERIFY(QFile::exists(pdf_));
    const QString text = pdfText(pdf_);
    QVERIFY2(text.contains("PAZIENTI"), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression("Diario +Paziente +Ultima +Giorni +Peso")),
             qPrintable(text));
    // Bianchi's row in order: file, patient, date, 20 days marked, weight 71,0, objective 70,0 and
    // difference +1,0.
    QVERIFY2(text.contains(QRegularExpression("Bianchi Anna\\.dia +Bianchi Anna +[0-9/]+ +20 "
                                              "\\(!\\) +71,0 +70,0 +\\+1,0")),
             qPrintable(text));
    QVERIFY(!text.contains("Rossi"));
    QVERIFY(text.contains("(!) nessuna scheda da più di 14 giorni"));
    QVERIFY(text.contains("Stampa eseguita in data " + Formats::today()));
    child<QLineEdit>("txtFiltro")->clear();
}

void TestPazienti::exportsTheTableShown() {
    ScriptedMessages msgs;
    // The question about opening the sheet is answered No, so no other program is started.
    msgs.answer(Msg::Answer::No);
    openOverview();
    child<QLineEdit>("txtFiltro")->setText("rossi");
    QTest::mouseClick(child<QAbstractButton>("btnEsporta"), Qt::LeftButton);
    const QString path = file(Overview::kExportFileName);
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Confirmation,
                                  "La tabella è stata salvata nel foglio elettronico \"" + path +
                                      "\".\r\n\r\nAprire il file adesso?"}}));
    const QByteArray bytes = Fixtures::readAll(path);
    QVERIFY(bytes.contains("<x:Name>Pazienti</x:Name>"));
    QVERIFY(bytes.contains(">Rossi Mario.dia</td>"));
    QVERIFY(!bytes.contains("Bianchi"));
    // One <tr> for the header and one for the single filtered row.
    QCOMPARE(bytes.count("<tr>"), 2); // the header and the one row shown
    // No copy of the old one or temporary file is left beside it.
    QCOMPARE(QDir(dir_.path()).entryList({"*.xls*", ".*nutrevo-tmp*"}, QDir::Files | QDir::Hidden),
             QStringList{Overview::kExportFileName});
    child<QLineEdit>("txtFiltro")->clear();
}

void TestPazienti::remembersItsSettings() {
    openOverview();
    // Combo index Overview::Peso is saved under the key "peso".
    child<QComboBox>("cboOrdine")->setCurrentIndex(Overview::Peso);
    child<QCheckBox>("chkDecrescente")->setChecked(true);
    // Index 2 is the 30-day choice, saved as notSeenDays 30.
    child<QComboBox>("cboGiorni")->setCurrentIndex(2);
    child<QLineEdit>("txtFiltro")->setText("ros");
    // Closing the window writes the settings file.
    w_->frmPazienti->close();
    const OverviewSettings saved = OverviewSettings::load(file(OverviewSettings::kFileName));
    QCOMPARE(saved.sortKey, QString("peso"));
    QVERIFY(saved.descending);
    QCOMPARE(saved.notSeenDays, 30);
    QCOMPARE(saved.filter, QString("ros"));
    QVERIFY(Fixtures::readAll(file(OverviewSettings::kFileName))
                .startsWith("NUTREVO-PAZIENTI-IMPOSTAZIONI 1\n"));

    // A window made afresh takes them up.
    TfrmPazienti fresh;
    fresh.show();
    QCOMPARE(fresh.findChild<QLineEdit *>("txtFiltro")->text(), QString("ros"));
    QCOMPARE(fresh.findChild<QComboBox *>("cboGiorni")->currentData().toInt(), 30);
    QCOMPARE(
        fresh.findChild<QTableView *>("tblPazienti")->horizontalHeader()->sortIndicatorSection(),
        int(Overview::Peso));
    fresh.hide();
    // Back as they were for the other tests.
    QFile::remove(file(OverviewSettings::kFileName));
    child<QLineEdit>("txtFiltro")->clear();
    child<QComboBox>("cboGiorni")->setCurrentIndex(1);
    child<QComboBox>("cboOrdine")->setCurrentIndex(0);
    child<QCheckBox>("chkDecrescente")->setChecked(false);
}

NUTREVO_TEST_MAIN(TestPazienti)
#include "tst_pazienti.moc"
