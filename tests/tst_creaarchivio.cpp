#include "Fixtures.h"
#include "ScriptedMessages.h"
#include "TestMain.h"
#include "Typing.h"

#include "app/AppWindows.h"
#include "app/Avvio.h"
#include "diaries/ApriArchivio.h"
#include "diaries/CreaArchivio.h"
#include "storage/DiaryFile.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeIo.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

using Boxes = QList<ScriptedMessages::Box>;

namespace {
const QString kNoName =
    QString::fromUtf8("Attenzione: per creare il nuovo diario è necessario indicare il suo nome.");
const QString kNotPlain = QString::fromUtf8(
    "Attenzione: il nome del diario non può contenere i caratteri \\ / : * ? \" < > né "
    "caratteri di controllo, e non può essere formato da soli punti.\r\n\r\nInserire un "
    "nome diverso.");
const QString kUsed = QString::fromUtf8(
    "Attenzione: il nome del diario indicato è già stato utilizzato in precedenza.\r\n\r\n"
    "Inserire un nome diverso oppure, se si desidera aprire un diario già creato, premere il "
    "pulsante Apri diario esistente.");
const QString kCreated = QString::fromUtf8(
    "Il file di archivio relativo al nuovo diario è stato creato con successo.\r\n\r\n"
    "E' ora possibile visualizzarlo nell'elenco dei diari esistenti.");
const QString kEmptyList = "Attenzione: l'elenco non contiene nessun diario.";
const QString kSelect = "Attenzione: selezionare dall'elenco il diario da eliminare prima di "
                        "premere il pulsante del cestino.";
const QString kConfirm = QString::fromUtf8(
    "Si sta per eliminare il diario selezionato. Si ricorda che il file eliminato non potrà "
    "essere recuperato.\r\n\r\nSi conferma l'eliminazione dell'archivio?");
const QString kDeleted = QString::fromUtf8("Il diario è stato eliminato con successo.");
const QString kNotDeleted = QString::fromUtf8(
    "Attenzione: non è stato possibile eliminare il diario selezionato.\r\n\r\nAccertarsi di "
    "possedere i privilegi di scrittura nella cartella di installazione del programma.");
const QString kInUse = QString::fromUtf8(
    "Attenzione: il diario \"Mario.dia\" è in uso da un'altra postazione e non è stato "
    "eliminato. Riprovare fra qualche istante.");
} // namespace

// The create-diary window and the delete command, on real files. The program
// folder is a subfolder of the test folder, so a file written beside it shows.
class TestCreaArchivio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void create_data();
    void create();
    void existingNameUntouched();
    void typedCharactersRefused();
    void enterDoesNotCreate();
    void leavingReturnsToStart();
    void fieldColour();
    void createdDiaryIsListed();
    void deleteRefusals();
    void deleteAnsweredNo();
    void deleteKeepsSubjectFile();
    void deleteExactListedName();
    void deleteAlreadyGone();
    void deleteFailureReported();
    void deleteWaitsForOtherWorkstation();

private:
    QString prog(const QString &name = {}) const { return outer_.filePath("prog/" + name); }
    QStringList files(const QString &dir) const {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    void click(QWidget *w, const char *name) {
        auto *b = w->findChild<QAbstractButton *>(name);
        QVERIFY2(b, name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QLineEdit *txtFile() const { return w_->frmCreaArchivio->findChild<QLineEdit *>("txtFile"); }
    QListWidget *list() const { return w_->frmApriArchivio->findChild<QListWidget *>("lstFiles"); }
    QString count() const { return w_->frmApriArchivio->findChild<QLabel *>("lblCreati")->text(); }
    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    void openCreate();
    void openList(const QString &select = {});
    QTemporaryDir outer_;
    AppWindows *w_ = nullptr;
};

void TestCreaArchivio::initTestCase() {
    ProgramFolder::setOverride(prog());
    App::setTerminateHandler([] {});
    App::createWindows();
    w_ = &App::windows();
}

void TestCreaArchivio::cleanupTestCase() { App::destroyWindows(); }

void TestCreaArchivio::init() {
    QDir(outer_.path()).removeRecursively();
    QVERIFY(QDir().mkpath(prog()));
    for (QWidget *x : QApplication::topLevelWidgets())
        x->hide();
    w_->frmAvvio->showMaximized();
}

void TestCreaArchivio::openCreate() {
    click(w_->frmAvvio, "imgCrea");
    QVERIFY(w_->frmCreaArchivio->isVisible());
    QVERIFY(!w_->frmAvvio->isVisible());
    QCOMPARE(txtFile()->text(), QString());
    QCOMPARE(w_->frmCreaArchivio->focusWidget(), txtFile());
}

void TestCreaArchivio::openList(const QString &select) {
    click(w_->frmAvvio, "btnApri");
    QVERIFY(w_->frmApriArchivio->isVisible());
    if (!select.isEmpty()) {
        const auto found = list()->findItems(select, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        list()->setCurrentItem(found[0]);
    }
}

void TestCreaArchivio::create_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("created"); // files in the program folder afterwards
    const QStringList none;
    QTest::newRow("blanks around") << "  Mario  " << false << kCreated << QStringList{"Mario.dia"};
    QTest::newRow("extension typed")
        << "Mario.dia" << false << kCreated << QStringList{"Mario.dia.dia"};
    QTest::newRow("dot kept") << "Dieta.2024" << false << kCreated << QStringList{"Dieta.2024.dia"};
    QTest::newRow("bar allowed") << "A|B" << false << kCreated << QStringList{"A|B.dia"};
    QTest::newRow("pasted letters the keys refuse")
        << QString::fromUtf8("Ñandú") << true << kCreated
        << QStringList{QString::fromUtf8("Ñandú.dia")};
    QTest::newRow("empty") << "" << false << kNoName << none;
    QTest::newRow("blanks only") << "    " << false << kNoName << none;
    QTest::newRow("pasted parent folder") << "../fuori" << true << kNotPlain << none;
    QTest::newRow("pasted subfolder") << "sub/x" << true << kNotPlain << none;
    QTest::newRow("pasted absolute") << "/tmp/x" << true << kNotPlain << none;
    QTest::newRow("pasted dots") << ".." << true << kNotPlain << none;
    QTest::newRow("pasted backslash") << "a\\b" << true << kNotPlain << none;
    QTest::newRow("pasted colon") << "C:diario" << true << kNotPlain << none;
    QTest::newRow("pasted tab inside") << "a\tb" << true << kNotPlain << none;
}

void TestCreaArchivio::create() {
    QFETCH(QString, name);
    QFETCH(bool, pasted);
    QFETCH(QString, box);
    QFETCH(QStringList, created);
    ScriptedMessages msgs;
    openCreate();
    if (pasted)
        txtFile()->setText(name);
    else
        Typing::type(txtFile(), name);
    QCOMPARE(txtFile()->text(), name);
    click(w_->frmCreaArchivio, "btnApplica");
    const Msg::Kind kind = box == kCreated ? Msg::Kind::Information : Msg::Kind::Warning;
    QCOMPARE(msgs.take(), (Boxes{{kind, box}}));
    QCOMPARE(files(prog()), created);
    for (const QString &f : created)
        QCOMPARE(QFileInfo(prog(f)).size(), 0);
    // Nothing lands beside or above the program folder.
    QCOMPARE(files(outer_.path()), QStringList());
    QCOMPARE(QDir(prog()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    if (box == kCreated) {
        QVERIFY(!w_->frmCreaArchivio->isVisible());
        QVERIFY(w_->frmAvvio->isVisible());
    } else {
        QVERIFY(w_->frmCreaArchivio->isVisible());
        QCOMPARE(txtFile()->text(), name);
        QCOMPARE(w_->frmCreaArchivio->focusWidget(), txtFile());
    }
}

void TestCreaArchivio::existingNameUntouched() {
    ScriptedMessages msgs;
    QVERIFY(Fixtures::writeDiary(prog("Mario.dia"), 2));
    const QByteArray before = Fixtures::readAll(prog("Mario.dia"));
    openCreate();
    QTest::keyClicks(txtFile(), " Mario");
    click(w_->frmCreaArchivio, "btnApplica");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Warning, kUsed}}));
    QCOMPARE(Fixtures::readAll(prog("Mario.dia")), before);
    QVERIFY(w_->frmCreaArchivio->isVisible());
    QCOMPARE(txtFile()->text(), QString(" Mario"));

    // A link of that name counts as taken even when it leads nowhere.
    QVERIFY(QFile::link(outer_.filePath("altrove.dia"), prog("Link.dia")));
    txtFile()->setText("Link");
    click(w_->frmCreaArchivio, "btnApplica");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Warning, kUsed}}));
    QVERIFY(!QFile::exists(outer_.filePath("altrove.dia")));
}

void TestCreaArchivio::typedCharactersRefused() {
    openCreate();
    Typing::type(txtFile(), QString::fromUtf8("a\"b*c/d:e<f>g?h\\i°jÇkÑlçmñn|o"));
    QCOMPARE(txtFile()->text(), QString("abcdefghijklmn|o"));
    QCOMPARE(txtFile()->maxLength(), 250);
}

void TestCreaArchivio::enterDoesNotCreate() {
    ScriptedMessages msgs;
    openCreate();
    QTest::keyClicks(txtFile(), "Mario");
    QTest::keyClick(txtFile(), Qt::Key_Return);
    QTest::keyClick(txtFile(), Qt::Key_Enter);
    QVERIFY(msgs.none());
    QCOMPARE(files(prog()), QStringList());
    QVERIFY(w_->frmCreaArchivio->isVisible());
}

void TestCreaArchivio::leavingReturnsToStart() {
    openCreate();
    QTest::keyClicks(txtFile(), "Mario");
    click(w_->frmCreaArchivio, "btnAnnulla");
    QVERIFY(w_->frmAvvio->isVisible());
    QVERIFY(!w_->frmCreaArchivio->isVisible());
    openCreate(); // empty again
    w_->frmCreaArchivio->close();
    QVERIFY(w_->frmAvvio->isVisible());
    QCOMPARE(files(prog()), QStringList());
}

void TestCreaArchivio::fieldColour() {
    openCreate();
    TfrmCreaArchivio *c = w_->frmCreaArchivio;
    QVERIFY(QTest::qWaitForWindowActive(c));
    auto background = [this] {
        return txtFile()->grab().toImage().pixelColor(txtFile()->width() - 6,
                                                      txtFile()->height() / 2);
    };
    QCOMPARE(background(), QColor(0xFF, 0xFF, 0x00));
    c->findChild<QAbstractButton *>("imgGuida")->setFocus();
    QCOMPARE(background(), QColor(0xF0, 0xF8, 0xFF));
}

void TestCreaArchivio::createdDiaryIsListed() {
    ScriptedMessages msgs;
    QVERIFY(Fixtures::writeDiary(prog("Anna.dia"), 0));
    openCreate();
    QTest::keyClicks(txtFile(), "mario.dia");
    click(w_->frmCreaArchivio, "btnApplica");
    QCOMPARE(msgs.take().size(), 1);
    openList();
    QCOMPARE(listed(), (QStringList{"Anna.dia", "mario.dia.dia"}));
    QCOMPARE(count(), QString("Sono stati creati 2 diari."));
}

void TestCreaArchivio::deleteRefusals() {
    ScriptedMessages msgs;
    openList();
    click(w_->frmApriArchivio, "btnElimina");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Warning, kEmptyList}}));

    click(w_->frmApriArchivio, "btnAnnulla");
    QVERIFY(Fixtures::writeDiary(prog("Mario.dia"), 1));
    openList();
    // The listed diary comes selected; Ctrl and a click take the selection away.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list()->visualItemRect(list()->item(0)).center());
    click(w_->frmApriArchivio, "btnElimina");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Warning, kSelect}}));
    QVERIFY(QFile::exists(prog("Mario.dia")));
    QVERIFY(w_->frmApriArchivio->isVisible());
}

void TestCreaArchivio::deleteAnsweredNo() {
    ScriptedMessages msgs;
    QVERIFY(Fixtures::writeDiary(prog("Mario.dia"), 1));
    openList("Mario.dia");
    msgs.answer(Msg::Answer::No);
    click(w_->frmApriArchivio, "btnElimina");
    QCOMPARE(msgs.take(), (Boxes{{Msg::Kind::Confirmation, kConfirm}}));
    QVERIFY(QFile::exists(prog("Mario.dia")));
    QCOMPARE(listed(), QStringList{"Mario.dia"});
    QCOMPARE(list()->currentItem()->text(), QString("Mario.dia"));
}

void TestCreaArchivio::deleteKeepsSubjectFile() {
    ScriptedMessages msgs;
    for (const char *n : {"Anna.dia", "Mario.dia"})
        QVERIFY(Fixtures::writeDiary(prog(n), 1));
    QVERIFY(Fixtures::writeDiary(prog("Mario.ini"), 0, "[Dati Personali]\r\nNome=Mario\r\n"));
    openList("Mario.dia");
    click(w_->frmApriArchivio, "btnElimina");
    QCOMPARE(msgs.take(),
             (Boxes{{Msg::Kind::Confirmation, kConfirm}, {Msg::Kind::Information, kDeleted}}));
    QCOMPARE(files(prog()), (QStringList{"Anna.dia", "Mario.ini"}));
    QCOMPARE(listed(), QStringList{"Anna.dia"});
    QCOMPARE(count(), QString("Sono stati creati 1 diari."));
    // Listed again: the remaining diary is the selected one, as when the list opens.
    QVERIFY(list()->currentItem()->isSelected());
    QCOMPARE(w_->frmApriArchivio->findChild<QLabel *>("lblMemory")->text(), QString("avvio"));
    QCOMPARE(w_->frmApriArchivio->findChild<QLabel *>("lblFile")->text(), QString());

    // The last one: an empty list, and the window stays.
    openList(); // no-op while shown; select and delete
    list()->setCurrentRow(0);
    click(w_->frmApriArchivio, "btnElimina");
    QCOMPARE(msgs.take().size(), 2);
    QCOMPARE(listed(), QStringList());
    QCOMPARE(count(), QString("Sono stati creati 0 diari."));
    QVERIFY(w_->frmApriArchivio->isVisible());
    // Leaving goes back to the start window.
    click(w_->frmApriArchivio, "btnAnnulla");
    QVERIFY(w_->frmAvvio->isVisible());
}

void TestCreaArchivio::deleteExactListedName() {
    // Trimming " Mario.dia" would name the other diary.
    ScriptedMessages msgs;
    for (const char *n : {" Mario.dia", "Mario.dia"})
        QVERIFY(Fixtures::writeDiary(prog(n), 1));
    openList(" Mario.dia");
    click(w_->frmApriArchivio, "btnElimina");
    QCOMPARE(msgs.take().last(), (ScriptedMessages::Box{Msg::Kind::Information, kDeleted}));
    QCOMPARE(files(prog()), QStringList{"Mario.dia"});
}

void TestCreaArchivio::deleteAlreadyGone() {
    ScriptedMessages msgs;
    QVERIFY(Fixtures::writeDiary(prog("Mario.dia"), 1));
    openList("Mario.dia");
    QVERIFY(QFile::remove(prog("Mario.dia")));
    click(w_->frmApriArchivio, "btnElimina");
    QCOMPARE(msgs.take().last(), (ScriptedMessages::Box{Msg::Kind::Information, kDeleted}));
    QCOMPARE(listed(), QStringList());
}

void TestCreaArchivio::deleteFailureReported() {
    ScriptedMessages msgs;
    QVERIFY(Fixtures::writeDiary(prog("Mario.dia"), 1));
    QFile::setPermissions(prog(), QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(prog("probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(prog(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSKIP("this user may write into a read-only folder (root)");
    }
    openList("Mario.dia");
    click(w_->frmApriArchivio, "btnElimina");
    QFile::setPermissions(prog(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(msgs.take().last(), (ScriptedMessages::Box{Msg::Kind::Warning, kNotDeleted}));
    QCOMPARE(listed(), QStringList{"Mario.dia"});
}

void TestCreaArchivio::deleteWaitsForOtherWorkstation() {
    ScriptedMessages msgs;
    QVERIFY(Fixtures::writeDiary(prog("Mario.dia"), 1));
    const int timeout = SafeIo::lockTimeout();
    SafeIo::setLockTimeout(200);
    {
        DiaryFile other; // another copy of the program in the middle of a save
        QVERIFY(other.open(prog("Mario.dia"), DiaryFile::Mode::Write));
        // What a crash there would leave beside the diary.
        Fixtures::writeFile(prog("Mario.dia.journal"), "NUTREVO-JOURNAL 1\r\ncard=0\r\n");
        openList("Mario.dia");
        click(w_->frmApriArchivio, "btnElimina");
        QCOMPARE(msgs.take(),
                 (Boxes{{Msg::Kind::Confirmation, kConfirm}, {Msg::Kind::Warning, kInUse}}));
        QCOMPARE(files(prog()), (QStringList{"Mario.dia", "Mario.dia.journal"}));
        QCOMPARE(listed(), QStringList{"Mario.dia"});
    }
    // Once the other save is done the diary goes, and its journal with it.
    list()->setCurrentRow(0);
    click(w_->frmApriArchivio, "btnElimina");
    SafeIo::setLockTimeout(timeout);
    QCOMPARE(msgs.take().last(), (ScriptedMessages::Box{Msg::Kind::Information, kDeleted}));
    QCOMPARE(files(prog()), QStringList());
}

NUTREVO_TEST_MAIN(TestCreaArchivio)
#include "tst_creaarchivio.moc"
