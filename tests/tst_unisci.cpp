/*
 * Tests the diary merge dialog in two ways: built directly from a compared Merge::Session, and
 * reached through the open-diary window for a conflict copy found beside a diary and for an
 * imported spreadsheet. Each test writes card files into a temporary program folder, which init
 * empties first, and reads the merged diary back through cardsIn to check the order and content of
 * its cards. Modal windows are answered by whenModal's polling timer, which must be armed before
 * the click that opens them, since that click does not return until the modal closes. Message
 * boxes are captured by ScriptedMessages.
 */
#include "DatedCards.h"
#include "Fixtures.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "app/AppWindows.h"
#include "diaries/ApriArchivio.h"
#include "diaries/Unisci.h"
#include "merge/MergeSession.h"
#include "storage/Backups.h"
#include "storage/DiaryFile.h"
#include "storage/ProgramFolder.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {
using DatedCards::dated;
using DatedCards::writeCards;

// Turns each record of a diary file, in file order, into its patient and weight joined by a space,
// so one QStringList comparison checks both content and order; the callback returns true to keep
// reading.
QStringList cardsIn(const QString &path) {
    QStringList out;
    DiaryFile::forEachRecord(path, [&out](qint64, const char *r) {
        out << Scheda::readField(r, Scheda::Paziente) + ' ' + Scheda::readField(r, Scheda::Peso);
        return true;
    });
    return out;
}

// Runs `act` on the modal window of that name as soon as it shows.
void whenModal(const char *name, std::function<void(QWidget *)> act) {
    // The timer has no parent, so it outlives this call and keeps ticking inside the modal's
    // nested event loop; it deletes itself only once it has fired for the named window, and keeps
    // polling if that window never shows.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
        QWidget *w = QApplication::activeModalWidget();
        // Skips the tick while another modal, such as a message box, is on top, or while the named
        // window is not yet visible.
        if (!w || w->objectName() != QLatin1String(name) || !w->isVisible())
            return;
        // Stopped before act runs, so a nested event loop started by act cannot run it a second
        // time.
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start(20);
}

// On failure QVERIFY2 returns only from this helper, but the failure is still recorded for the
// running test.
void click(QWidget *window, const char *name) {
    auto *b = window->findChild<QAbstractButton *>(name);
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}
} // namespace

// The merge screen on its own, and reached from the open-diary window for a
// conflict copy and a spreadsheet.
class TestUnisci : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void screenShowsAndApplies();
    void cancelWritesNothing();
    void conflictCopyMergedFromList();
    void spreadsheetImported();

private:
    void selectDiary(const QString &name);
    // dir_ is the program folder for the whole test case, folder_ its path with a trailing slash
    // used as a file prefix, and w_ the windows created once in initTestCase.
    QTemporaryDir dir_;
    QString folder_;
    AppWindows *w_ = nullptr;
};

void TestUnisci::initTestCase() {
    // The program folder is pointed at the temporary directory before any window is created.
    ProgramFolder::setOverride(dir_.path());
    folder_ = dir_.path() + '/';
    App::createWindows();
    w_ = &App::windows();
}

void TestUnisci::cleanupTestCase() {
    // Drops the file chooser that spreadsheetImported set to a lambda capturing this.
    MessageFunnel::setFileChooser({});
    App::destroyWindows();
}

void TestUnisci::init() {
    // removeRecursively deletes the directory itself, so it is recreated, empty, for each test.
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
    // Hides windows left by the previous test, so the visibility and modal checks see only this
    // test's windows.
    for (QWidget *x : QApplication::topLevelWidgets())
        x->hide();
}

// Refreshes the list and clicks the centre of the item, as a user would, so the window's own
// selection handling runs; the name must match exactly one entry.
void TestUnisci::selectDiary(const QString &name) {
    w_->frmApriArchivio->show();
    w_->frmApriArchivio->listDiaries();
    auto *lst = w_->frmApriArchivio->findChild<QListWidget *>("lstFiles");
    const auto found = lst->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {},
                      lst->visualItemRect(found.first()).center());
}

void TestUnisci::screenShowsAndApplies() {
    // Rossi holds casa and uguale; altro holds the same uguale, studio on casa's date, and the new
    // card nuova, giving one card to add, one conflict and one already equal.
    writeCards(folder_ + "Rossi.dia",
               {dated("casa", "01/03/2024", "70"), dated("uguale", "02/03/2024", "71")});
    writeCards(folder_ + "altro.dia",
               {dated("uguale", "02/03/2024", "71"), dated("studio", "01/03/2024", "69"),
                dated("nuova", "03/03/2024", "72")});
    Merge::Session session;
    QString problem;
    // compare must succeed before the dialog is built on the session.
    QVERIFY(session.compare(folder_, "Rossi", {folder_ + "altro.dia", {}, {}}, &problem));
    TfrmUnisci dlg(session, "altro.dia");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QString summary = dlg.findChild<QLabel *>("lblRiepilogo")->text();
    QVERIFY2(summary.contains("<b>1</b> schede da aggiungere, <b>1</b> in conflitto, 1 già uguali"),
             qPrintable(summary));

    // The conflict comes first, its differing fields marked.
    auto *list = dlg.findChild<QTableView *>("tblElenco");
    // Only the conflict and the added card get rows; the equal card gets none, and row 1 shows the
    // added card's date.
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(list->model()->index(0, 0).data().toString(), "In conflitto");
    QCOMPARE(list->model()->index(1, 1).data().toString(), "03/03/2024");
    QTRY_COMPARE(QApplication::focusWidget(), list);
    auto *detail = dlg.findChild<QTableWidget *>("tblDettaglio");
    QCOMPARE(detail->item(Scheda::Paziente, 0)->text(), "casa");
    QCOMPARE(detail->item(Scheda::Paziente, 1)->text(), "studio");
    // Differing fields carry a mark in the accessible description role, while the date, equal on
    // both sides, carries none.
    QCOMPARE(detail->item(Scheda::Paziente, 1)->data(Qt::AccessibleDescriptionRole), "diverso");
    QVERIFY(!detail->item(Scheda::Data, 1)->data(Qt::AccessibleDescriptionRole).isValid());
    auto *ours = dlg.findChild<QRadioButton *>("optNostra");
    // A conflict starts out keeping the diary's own card.
    QVERIFY(ours->isChecked());

    // Keep both, by the keyboard.
    QTest::keyClick(&dlg, Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(dlg.findChild<QRadioButton *>("optEntrambe")->isChecked());
    QTRY_COMPARE(list->model()->index(0, 2).data().toString(), "Entrambe");
    // An added card offers no choice.
    list->setCurrentIndex(list->model()->index(1, 0));
    // With the added card current, the choice buttons are disabled.
    QVERIFY(!ours->isEnabled());

    ScriptedMessages msgs;
    click(&dlg, "btnApplica");
    const auto boxes = msgs.take();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.contains("1 schede aggiunte, 1 conflitti"), qPrintable(boxes[0].text));
    QVERIFY(dlg.merged());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Keeping both is expected to place the two conflicting cards first, the diary's own before
    // the other, followed by the equal card and the added one.
    QCOMPARE(cardsIn(folder_ + "Rossi.dia"),
             (QStringList{"casa 70", "studio 69", "uguale 71", "nuova 72"}));
}

void TestUnisci::cancelWritesNothing() {
    writeCards(folder_ + "Rossi.dia", {dated("casa", "01/03/2024", "70")});
    writeCards(folder_ + "altro.dia", {dated("nuova", "03/03/2024", "72")});
    const QByteArray before = Fixtures::readAll(folder_ + "Rossi.dia");
    Merge::Session session;
    QString problem;
    QVERIFY(session.compare(folder_, "Rossi", {folder_ + "altro.dia", {}, {}}, &problem));
    TfrmUnisci dlg(session, "altro.dia");
    dlg.show();
    click(&dlg, "btnAnnulla");
    QVERIFY(!dlg.merged());
    QCOMPARE(Fixtures::readAll(folder_ + "Rossi.dia"), before);
    // Cancelling must leave the diary byte for byte as it was and create no backups folder.
    QVERIFY(!QDir(Backups::folderOf(folder_, "Rossi")).exists());
}

void TestUnisci::conflictCopyMergedFromList() {
    // The copy's name carries a date, a time and a suffix; the offer message below shows them read
    // back as 2024-05-01 14:30:22.
    const QString copy = "Rossi.sync-conflict-20240501-143022-ABCDEF2.dia";
    writeCards(folder_ + "Rossi.dia", {dated("casa", "01/03/2024", "70")});
    writeCards(folder_ + copy,
               {dated("casa", "01/03/2024", "70"), dated("studio", "02/03/2024", "71")});
    w_->frmApriArchivio->show();
    w_->frmApriArchivio->listDiaries();
    auto *lst = w_->frmApriArchivio->findChild<QListWidget *>("lstFiles");
    // The copy is not listed as a diary of its own; instead the diary's tooltip and a label point
    // it out.
    QCOMPARE(lst->count(), 1); // the copy is no diary of its own
    QVERIFY(lst->item(0)->toolTip().contains("Syncthing"));
    QVERIFY(w_->frmApriArchivio->findChild<QLabel *>("lblConflitti")->isVisible());
    selectDiary("Rossi.dia");

    // Opening the diary offers the merge first (the scripted answer is Sì).
    ScriptedMessages msgs;
    // Armed before btnApri, which blocks; two boxes are expected: the merge offer, answered yes by
    // the script, and one more after applying.
    whenModal("frmUnisci", [](QWidget *w) { click(w, "btnApplica"); });
    click(w_->frmApriArchivio, "btnApri");
    const auto boxes = msgs.take();
    QCOMPARE(boxes.size(), 2);
    QVERIFY(boxes[0].text.contains("copia in conflitto (Syncthing, 2024-05-01 14:30:22)"));
    QCOMPARE(cardsIn(folder_ + "Rossi.dia"), (QStringList{"casa 70", "studio 71"}));
    // Merged, the copy is kept with the diary's copies.
    QVERIFY(!QFile::exists(folder_ + copy));
    QVERIFY(QFile::exists(Backups::folderOf(folder_, "Rossi") + copy));
    QVERIFY(lst->item(0)->toolTip().isEmpty());
    QVERIFY(w_->frmApriArchivio->isVisible());
}

void TestUnisci::spreadsheetImported() {
    writeCards(folder_ + "Rossi.dia", {dated("casa", "01/03/2024", "70")});
    // Colore is an unknown column, and row 3's 30/02/2024 is an impossible date, so that row is
    // refused and only 02/03/2024 is imported.
    Fixtures::writeFile(folder_ + "foglio.csv", "Data;Peso;Colore\n02/03/2024;71,5;rosso\n"
                                                "30/02/2024;72;blu\n");
    // The import picks this CSV file without showing a file dialog.
    MessageFunnel::setFileChooser([this](const QString &) { return folder_ + "foglio.csv"; });
    selectDiary("Rossi.dia");
    ScriptedMessages msgs;
    whenModal("frmImportaFoglio", [](QWidget *w) {
        auto *refused = w->findChild<QListWidget *>("lstRifiutate");
        QVERIFY(refused->item(0)->text().startsWith("Riga 3: la data"));
        QVERIFY(w->findChild<QLabel *>("lblRiepilogo")->text().contains("Colore"));
        // The merge window opens from within the import window's btnAvanti, so its watcher must be
        // armed here, before that click.
        whenModal("frmUnisci", [](QWidget *u) { click(u, "btnApplica"); });
        click(w, "btnAvanti");
    });
    click(w_->frmApriArchivio, "btnImporta");
    QCOMPARE(msgs.take().size(), 1);
    // The imported card has no patient name, hence the leading space; its weight keeps the comma
    // decimal 71,5.
    QCOMPARE(cardsIn(folder_ + "Rossi.dia"), (QStringList{"casa 70", " 71,5"}));
}

NUTREVO_TEST_MAIN(TestUnisci)
#include "tst_unisci.moc"
