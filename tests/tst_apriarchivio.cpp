/*
 * Drives the start window, the open-diary window and the diary workspace with clicks and keys
 * against a temporary folder set as the program folder. Each test checks what the diary list
 * shows, which window is visible, and which message boxes appear. The windows are built once and
 * shared by every test, while init empties the folder and hides every top-level window before each
 * one, so every test starts from the start window over an empty folder. A ScriptedMessages object
 * in scope collects the boxes shown, take() hands them back, and answer() sets the reply the next
 * box receives.
 */
#include "Fixtures.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "app/AppWindows.h"
#include "app/Avvio.h"
#include "diaries/ApriArchivio.h"
#include "storage/Backups.h"
#include "storage/ProgramFolder.h"
#include "workspace/Diario.h"

#include <QAbstractButton>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

// The flow start -> open-diary -> workspace -> start, and the diary list.
class TestApriArchivio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void listIsSortedAndCounted();
    void emptyFolder();
    void onlyDiaryOpensWithEnter();
    void openWithoutSelection();
    void openSelectedDiary_data();
    void openSelectedDiary();
    void cancelAndCloseReturnToStart();
    void exitEndsProgram();
    void restoreCopy();
    void readOnlyProgramFolderDiaries();

private:
    void click(QWidget *window, const char *name);
    QStringList listed() const;
    // Temporary folder passed as the program folder override. Its path stays fixed for the whole
    // run, and init wipes its contents before each test.
    QTemporaryDir dir_;
    // Points at the windows created once in initTestCase and shared by all tests.
    AppWindows *w_ = nullptr;
    // Counts calls to the terminate handler. Because the handler only counts, the test process
    // survives the exit buttons.
    int terminated_ = 0;
};

// The override and the handler are set before the windows are built. The handler's lambda captures
// this, so it counts into this test object.
void TestApriArchivio::initTestCase() {
    ProgramFolder::setOverride(dir_.path());
    App::setTerminateHandler([this] { ++terminated_; });
    App::createWindows();
    w_ = &App::windows();
}

void TestApriArchivio::cleanupTestCase() { App::destroyWindows(); }

void TestApriArchivio::init() {
    // removeRecursively deletes the folder itself, so mkpath must recreate it before anything
    // writes there.
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
    // Hiding every top-level window first means a later isVisible check reflects only what this
    // test's own clicks showed.
    for (QWidget *x : QApplication::topLevelWidgets())
        x->hide();
    w_->frmAvvio->showMaximized();
}

void TestApriArchivio::click(QWidget *window, const char *name) {
    // QVERIFY2 returns from this helper, not from the calling test. A missing button records a
    // failure, but the caller keeps running.
    auto *b = window->findChild<QAbstractButton *>(name);
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Returns the item texts in row order, so comparing against a list checks the sort as well as the
// contents.
QStringList TestApriArchivio::listed() const {
    QStringList out;
    auto *lst = w_->frmApriArchivio->findChild<QListWidget *>("lstFiles");
    for (int i = 0; i < lst->count(); ++i)
        out << lst->item(i)->text();
    return out;
}

void TestApriArchivio::listIsSortedAndCounted() {
    // Six files are written, but only the four top-level *.dia names are listed. note.txt,
    // a.dia.bak and sub/Dentro.dia are left out, so the label counts 4.
    for (const char *n : {"Bruno.dia", "anna.dia", "_x.dia", "Zeta.dia", "note.txt", "a.dia.bak"})
        QVERIFY(Fixtures::writeDiary(dir_.filePath(n), 0));
    QDir(dir_.path()).mkdir("sub");
    QVERIFY(Fixtures::writeDiary(dir_.filePath("sub/Dentro.dia"), 0));
    // imgApri and btnApri on the start window both lead to the list, and the tests use both.
    click(w_->frmAvvio, "imgApri");
    QVERIFY(w_->frmApriArchivio->isVisible());
    QVERIFY(!w_->frmAvvio->isVisible());
    // a-z sort as A-Z; '_' (0x5F) comes after the capitals and before nothing else here.
    QCOMPARE(listed(), (QStringList{"anna.dia", "Bruno.dia", "Zeta.dia", "_x.dia"}));
    QCOMPARE(w_->frmApriArchivio->findChild<QLabel *>("lblCreati")->text(),
             QString("Sono stati creati 4 diari."));

    // Every showing lists the folder again.
    click(w_->frmApriArchivio, "btnAnnulla");
    // Removing three of the four diaries while the list window is hidden leaves Bruno.dia alone,
    // and the count label follows with 1.
    QFile::remove(dir_.filePath("Zeta.dia"));
    QFile::remove(dir_.filePath("_x.dia"));
    QFile::remove(dir_.filePath("anna.dia"));
    click(w_->frmAvvio, "btnApri");
    QCOMPARE(listed(), QStringList{"Bruno.dia"});
    QCOMPARE(w_->frmApriArchivio->findChild<QLabel *>("lblCreati")->text(),
             QString("Sono stati creati 1 diari."));
}

void TestApriArchivio::emptyFolder() {
    ScriptedMessages msgs;
    click(w_->frmAvvio, "btnApri");
    QCOMPARE(w_->frmApriArchivio->findChild<QLabel *>("lblCreati")->text(),
             QString("Sono stati creati 0 diari."));
    // With nothing listed, Apri gives the empty-list warning and the list window stays up.
    click(w_->frmApriArchivio, "btnApri");
    QCOMPARE(msgs.take(),
             (QList<ScriptedMessages::Box>{
                 {Msg::Kind::Warning, "Attenzione: l'elenco non contiene nessun diario."}}));
    QVERIFY(w_->frmApriArchivio->isVisible());
}

void TestApriArchivio::onlyDiaryOpensWithEnter() {
    ScriptedMessages msgs;
    // A single diary ends up both current and selected with no click, so Enter alone opens it.
    QVERIFY(Fixtures::writeDiary(dir_.filePath("Mario.dia"), 0));
    click(w_->frmAvvio, "imgApri");
    auto *lst = w_->frmApriArchivio->findChild<QListWidget *>("lstFiles");
    QCOMPARE(w_->frmApriArchivio->focusWidget(), lst);
    // What the list highlights is what it has selected.
    QVERIFY(lst->currentItem() && lst->currentItem()->isSelected());
    QTest::keyClick(lst, Qt::Key_Return);
    QVERIFY(w_->frmDiario->isVisible());
    // The workspace name is the file name without ".dia".
    QCOMPARE(w_->frmDiario->diaryName(), QString("Mario"));
    click(w_->frmDiario, "cmdEsci");
}

void TestApriArchivio::openWithoutSelection() {
    ScriptedMessages msgs;
    QVERIFY(Fixtures::writeDiary(dir_.filePath("Mario.dia"), 0));
    click(w_->frmAvvio, "imgApri");
    // Ctrl and a click take the selection away.
    auto *lst = w_->frmApriArchivio->findChild<QListWidget *>("lstFiles");
    // A Ctrl-click on the only row (Mario.dia) toggles it off, leaving nothing selected.
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      lst->visualItemRect(lst->item(0)).center());
    QVERIFY(lst->selectedItems().isEmpty());
    click(w_->frmApriArchivio, "btnApri");
    QCOMPARE(msgs.take(),
             (QList<ScriptedMessages::Box>{
                 {Msg::Kind::Warning, "Attenzione: selezionare il diario dall'elenco prima di "
                                      "premere il pulsante Apri archivio."}}));
    QVERIFY(w_->frmApriArchivio->isVisible());
    QVERIFY(!w_->frmDiario->isVisible());
}

void TestApriArchivio::openSelectedDiary_data() {
    // Three ways of opening the selected row, each followed by the same checks.
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << "button";
    QTest::newRow("Enter in the list") << "enter";
    QTest::newRow("double click") << "double click";
}

void TestApriArchivio::openSelectedDiary() {
    QFETCH(QString, how);
    // The sort puts Anna.dia at row 0, so "Mario Rossi.dia" (2 cards) is row 1, which is why
    // item(1) is clicked.
    QVERIFY(Fixtures::writeDiary(dir_.filePath("Mario Rossi.dia"), 2));
    QVERIFY(Fixtures::writeDiary(dir_.filePath("Anna.dia"), 0));
    click(w_->frmAvvio, "imgApri");
    auto *lst = w_->frmApriArchivio->findChild<QListWidget *>("lstFiles");
    // The list has the focus from the start, for the arrow keys.
    QCOMPARE(w_->frmApriArchivio->focusWidget(), lst);
    const QRect r = lst->visualItemRect(lst->item(1));
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(lst->currentItem()->text(), QString("Mario Rossi.dia"));
    if (how == "button")
        click(w_->frmApriArchivio, "btnApri");
    else if (how == "enter")
        QTest::keyClick(lst, Qt::Key_Return);
    else
        QTest::mouseDClick(lst->viewport(), Qt::LeftButton, {}, r.center());

    TfrmDiario *d = w_->frmDiario;
    QVERIFY(d->isVisible());
    QVERIFY(!w_->frmApriArchivio->isVisible());
    // Name without extension, the full .dia path, and the .ini path with the same base name.
    QCOMPARE(d->findChild<QLabel *>("lblNome")->text(), QString("Mario Rossi"));
    QCOMPARE(d->findChild<QLabel *>("lblFile")->text(), dir_.filePath("Mario Rossi.dia"));
    QCOMPARE(d->findChild<QLabel *>("lblFileIni")->text(), dir_.filePath("Mario Rossi.ini"));
    // A new card dated today, position empty, focus in the weight.
    QCOMPARE(d->position(), QString());
    // The weight field of the new card starts at "0".
    QCOMPARE(d->findChild<QLineEdit *>("txtPeso")->text(), QString("0"));
    QCOMPARE(d->findChild<QLineEdit *>("txtData")->text(),
             QDate::currentDate().toString("dd/MM/yyyy"));
    QCOMPARE(d->focusWidget(), d->findChild<QLineEdit *>("txtPeso"));
    // Opening made today's copy, while the window was already in use.
    QTRY_COMPARE(Backups::list(dir_.path() + '/', "Mario Rossi"),
                 QStringList{QDate::currentDate().toString(Qt::ISODate)});

    // Leaving the workspace returns to the start window, not to the list.
    click(d, "cmdEsci");
    QVERIFY(!d->isVisible());
    QVERIFY(w_->frmAvvio->isVisible());
}

void TestApriArchivio::cancelAndCloseReturnToStart() {
    click(w_->frmAvvio, "imgApri");
    click(w_->frmApriArchivio, "btnAnnulla");
    QVERIFY(w_->frmAvvio->isVisible());
    QVERIFY(!w_->frmApriArchivio->isVisible());
    click(w_->frmAvvio, "imgApri");
    // Closing the list window directly has the same effect as Annulla.
    w_->frmApriArchivio->close();
    QVERIFY(w_->frmAvvio->isVisible());
    QVERIFY(!w_->frmApriArchivio->isVisible());
}

void TestApriArchivio::exitEndsProgram() {
    terminated_ = 0;
    // The exit button and closing the start window each call the handler once, taking the counter
    // from 0 to 1 to 2.
    click(w_->frmAvvio, "imgEsci");
    QCOMPARE(terminated_, 1);
    w_->frmAvvio->close();
    QCOMPARE(terminated_, 2);
}

void TestApriArchivio::restoreCopy() {
    ScriptedMessages msgs;
    const QString folder = dir_.path() + '/';
    // The diary has 2 cards when the 2024-05-01 copy is made, then is rewritten with 5, so a
    // restore must bring the size back to 2 cards.
    QVERIFY(Fixtures::writeDiary(folder + "Rossi.dia", 2));
    QCOMPARE(Backups::daily(folder, "Rossi", QDate(2024, 5, 1)), QString());
    QVERIFY(Fixtures::writeDiary(folder + "Rossi.dia", 5));
    click(w_->frmAvvio, "imgApri");
    auto *lst = w_->frmApriArchivio->findChild<QListWidget *>("lstFiles");
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {},
                      lst->visualItemRect(lst->item(0)).center());
    // The click at 229 blocks inside the modal picker. A zero-delay timer runs inside that
    // dialog's event loop, checks that the only choice is the one copy, and accepts it.
    QTimer::singleShot(0, [] {
        auto *pick = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(pick);
        QCOMPARE(pick->comboBoxItems(), QStringList{"2024-05-01"});
        pick->accept();
    });
    click(w_->frmApriArchivio, "btnRipristina");
    const auto boxes = msgs.take();
    // Two boxes appear: a confirmation before restoring, then the report naming the copy's date.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].kind, Msg::Kind::Confirmation);
    QCOMPARE(boxes[1].text, QString::fromUtf8("Il diario è stato ripristinato dalla copia del "
                                              "2024-05-01."));
    QCOMPARE(QFileInfo(folder + "Rossi.dia").size(), 2 * Scheda::kSize);
    QCOMPARE(Backups::list(folder, "Rossi").size(), 2); // the replaced diary is kept as a copy
}

void TestApriArchivio::readOnlyProgramFolderDiaries() {
    // The data folder took the place of a program folder that holds diaries.
    QTemporaryDir program;
    const QString prog = program.path() + '/', data = dir_.path() + '/';
    // The second path makes dir_ the data folder and program the folder holding older diaries.
    ProgramFolder::setOverride(dir_.path(), program.path());
    // The guard puts back the single-folder override on any exit from this test, including an
    // early return from a failed QVERIFY, so later tests keep the usual setup.
    const auto back = qScopeGuard([this] { ProgramFolder::setOverride(dir_.path()); });
    // Vecchio exists only in the program folder, with its .ini. Comune is in both folders, and
    // Nuovo only in the data folder. The merged list shows Comune once, giving 3.
    QVERIFY(Fixtures::writeDiary(prog + "Vecchio.dia", 3));
    Fixtures::writeFile(prog + "Vecchio.ini", "[Soggetto]");
    QVERIFY(Fixtures::writeDiary(prog + "Comune.dia", 1));
    QVERIFY(Fixtures::writeDiary(data + "Comune.dia", 2));
    QVERIFY(Fixtures::writeDiary(data + "Nuovo.dia", 0));
    // The program folder's bytes are kept so the test can show that no step below alters them.
    const QByteArray cards = Fixtures::readAll(prog + "Vecchio.dia");

    ScriptedMessages msgs;
    click(w_->frmAvvio, "imgApri");
    auto *frm = w_->frmApriArchivio;
    QCOMPARE(listed(), (QStringList{"Comune.dia", "Nuovo.dia", "Vecchio.dia"}));
    QCOMPARE(frm->findChild<QLabel *>("lblCreati")->text(), QString("Sono stati creati 3 diari."));
    QVERIFY(frm->findChild<QLabel *>("lblCartellaProgramma")->isVisible());
    auto *lst = frm->findChild<QListWidget *>("lstFiles");
    // Only the row that comes from the program folder (Vecchio, row 2) carries an accessible
    // description. The data-folder Comune at row 0 has none.
    QVERIFY(!lst->item(2)->data(Qt::AccessibleDescriptionRole).toString().isEmpty());
    QVERIFY(lst->item(0)->data(Qt::AccessibleDescriptionRole).toString().isEmpty());
    lst->setCurrentRow(2);

    // Neither deleted nor restored where nothing can be written: said so.
    click(frm, "btnElimina");
    // Deleting and restoring the program-folder row each give the same refusal text, and the file
    // is untouched.
    click(frm, "btnRipristina");
    auto boxes = msgs.take();
    QCOMPARE(boxes.size(), 2);
    QVERIFY(boxes[0].text.contains("non può essere eliminato né ripristinato"));
    QCOMPARE(boxes[0].text, boxes[1].text);
    QCOMPARE(Fixtures::readAll(prog + "Vecchio.dia"), cards);

    // Opening asks to copy it; No leaves everything as it was.
    msgs.answer(Msg::Answer::No);
    click(frm, "btnApri");
    boxes = msgs.take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, Msg::Kind::Confirmation);
    QVERIFY(boxes[0].text.contains(prog) && boxes[0].text.contains(data));
    QVERIFY(frm->isVisible());
    QVERIFY(!QFile::exists(data + "Vecchio.dia"));

    // Sì copies it and opens the copy; the original stays.
    msgs.answer(Msg::Answer::Yes);
    click(frm, "btnApri");
    QCOMPARE(msgs.take().size(), 1);
    QVERIFY(w_->frmDiario->isVisible());
    QCOMPARE(w_->frmDiario->findChild<QLabel *>("lblFile")->text(), data + "Vecchio.dia");
    QCOMPARE(Fixtures::readAll(data + "Vecchio.dia"), cards);
    QCOMPARE(Fixtures::readAll(data + "Vecchio.ini"), QByteArray("[Soggetto]"));
    QCOMPARE(Fixtures::readAll(prog + "Vecchio.dia"), cards);
    click(w_->frmDiario, "cmdEsci");
    // Clears the boxes shown while opening and leaving the workspace.
    msgs.take();

    // From then on the copy is the one listed, in black.
    click(w_->frmAvvio, "imgApri");
    QCOMPARE(listed(), (QStringList{"Comune.dia", "Nuovo.dia", "Vecchio.dia"}));
    // Once every listed name exists in the data folder, the program-folder label is hidden.
    QVERIFY(!frm->findChild<QLabel *>("lblCartellaProgramma")->isVisible());
}

NUTREVO_TEST_MAIN(TestApriArchivio)
#include "tst_apriarchivio.moc"
