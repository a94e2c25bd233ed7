#include "Fixtures.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "export/ExpDiario.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeIo.h"
#include "ui/PrintProgress.h"
#include "workspace/Diario.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using Boxes = QList<ScriptedMessages::Box>;
using Msg::Kind;

namespace {
const QString kAskExport = QString::fromUtf8(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di "
    "schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?");
const QString kAskOpen = "Le schede in archivio sono state esportate con successo.\r\n\r\n"
                         "Si vuole aprire il file di Excel?";
const QString kFailed = QString::fromUtf8(
    "Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi che il file "
    "di Excel non sia già aperto.");

void hover(QWidget *w) {
    const QPoint at = w->rect().center();
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

// The export window on real diaries: its grid, its questions and the file it writes.
class TestExpDiario : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensFromWorkspace();
    void grid_data();
    void grid();
    void questions_data();
    void questions();
    void editedCellsReachFile();
    void writeFailureKeepsWindowOpen();
    void annullaStopsTheExport_data();
    void annullaStopsTheExport();
    void hints();
    void keyboardReachesTheExport();

private:
    std::unique_ptr<TfrmExpDiario> open(int cards);
    void click(QWidget *w, const char *name);
    QTableView *view(QWidget *w) { return w->findChild<QTableView *>("grdRecords"); }
    QString xls() const { return dir_.filePath("Diario_Alimentare.xls"); }

    QTemporaryDir dir_;
    QString diary_;
    QStringList opened_;
};

void TestExpDiario::initTestCase() {
    ProgramFolder::setOverride(dir_.path());
    diary_ = dir_.filePath("Mario.dia");
}

void TestExpDiario::init() {
    opened_.clear();
    MessageFunnel::setShellOpener([this](const QString &a) { opened_ << a; });
    QFile::remove(xls());
}

void TestExpDiario::cleanup() { MessageFunnel::setShellOpener({}); }

std::unique_ptr<TfrmExpDiario> TestExpDiario::open(int cards) {
    if (cards >= 0)
        Fixtures::writeDiary(diary_, cards);
    auto w = std::make_unique<TfrmExpDiario>(diary_);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

void TestExpDiario::click(QWidget *w, const char *name) {
    auto *b = w->findChild<QAbstractButton *>(name);
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

void TestExpDiario::opensFromWorkspace() {
    ScriptedMessages msgs;
    Fixtures::writeDiary(diary_, 3);
    TfrmDiario workspace;
    workspace.setDiary("  " + diary_ + "\t", "Mario", dir_.filePath("Mario.ini"));
    workspace.show();
    QVERIFY(QTest::qWaitForWindowExposed(&workspace));

    QStringList numbers;
    QString title;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<TfrmExpDiario *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        title = dlg->windowTitle();
        for (int r = 0; r < view(dlg)->model()->rowCount(); ++r)
            numbers << view(dlg)->model()->index(r, 0).data().toString();
        click(dlg, "cmdEsci");
    });
    click(&workspace, "cmdExcel");
    QCOMPARE(title, " Esporta diario alimentare in Microsoft Excel");
    QCOMPARE(numbers, QStringList({"1", "2", "3"}));
    QVERIFY(!workspace.findChild<TfrmExpDiario *>()); // freed when closed
}

void TestExpDiario::grid_data() {
    QTest::addColumn<int>("cards"); // -1: no diary file
    QTest::addColumn<int>("rows");
    QTest::newRow("three cards") << 3 << 3;
    QTest::newRow("empty diary") << 0 << 10;
    QTest::newRow("missing diary") << -1 << 10;
}

void TestExpDiario::grid() {
    QFETCH(int, cards);
    QFETCH(int, rows);
    ScriptedMessages msgs;
    QFile::remove(diary_);
    auto w = open(cards);
    QVERIFY(w);
    QVERIFY(QFile::exists(diary_));
    QTableView *v = view(w.get());
    QAbstractItemModel *m = v->model();
    QCOMPARE(m->rowCount(), rows);
    QCOMPARE(m->index(0, 1).data().toString(), cards > 0 ? "Card 1" : "");
    QCOMPARE(v->rowHeight(rows - 1), 21);

    const struct {
        const char *header;
        int width;
        bool editable;
    } columns[] = {{"N.", 60, false},
                   {"Cognome e nome", 220, false},
                   {"Sesso", 80, true},
                   {"Data di nascita", 140, false},
                   {"Statura in cm", 140, false},
                   {"Recapito telefonico", 180, true},
                   {"Peso rilevato", 140, false},
                   {"Data rilevamento", 140, false},
                   {"Peso obiettivo", 140, false},
                   {"Differenza", 140, true},
                   {"Colazione", 300, true},
                   {"Kcal colazione", 140, false},
                   {"Spuntino", 300, true},
                   {"Kcal spuntino", 140, true},
                   {"Pranzo", 300, false},
                   {"Kcal pranzo", 140, true},
                   {"Merenda", 300, true},
                   {"Kcal merenda", 140, true},
                   {"Cena", 300, true},
                   {"Kcal cena", 140, true},
                   {"Totale kcal", 140, false},
                   {"Attività fisica praticata", 300, true},
                   {"Note", 300, true}};
    QCOMPARE(m->columnCount(), 23);
    for (int c = 0; c < 23; ++c) {
        QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(columns[c].header));
        QCOMPARE(v->columnWidth(c), columns[c].width);
        QCOMPARE(bool(m->flags(m->index(0, c)) & Qt::ItemIsEditable), columns[c].editable);
    }
}

void TestExpDiario::questions_data() {
    QTest::addColumn<bool>("exportNow");
    QTest::addColumn<bool>("openNow");
    QTest::addColumn<Boxes>("boxes");
    QTest::addColumn<bool>("written");
    QTest::newRow("no to the first")
        << false << false << Boxes{{Kind::Confirmation, kAskExport}} << false;
    QTest::newRow("no to the second")
        << true << false << Boxes{{Kind::Confirmation, kAskExport}, {Kind::Confirmation, kAskOpen}}
        << true;
    QTest::newRow("yes to both") << true << true
                                 << Boxes{{Kind::Confirmation, kAskExport},
                                          {Kind::Confirmation, kAskOpen}}
                                 << true;
}

void TestExpDiario::questions() {
    QFETCH(bool, exportNow);
    QFETCH(bool, openNow);
    QFETCH(Boxes, boxes);
    QFETCH(bool, written);
    ScriptedMessages msgs;
    Fixtures::writeDiary(xls(), 1); // an earlier export
    const QByteArray before = Fixtures::readAll(xls());
    auto w = open(2);
    QVERIFY(w);
    msgs.answer(exportNow ? Msg::Answer::Yes : Msg::Answer::No);
    msgs.answer(openNow ? Msg::Answer::Yes : Msg::Answer::No);
    click(w.get(), "cmdEsporta");

    QCOMPARE(msgs.take(), boxes);
    const QByteArray after = Fixtures::readAll(xls());
    QCOMPARE(after == before, !written);
    if (written)
        QVERIFY(after.startsWith("<html") && after.contains(">Card 2</td>"));
    // The quotes around the path are the shell's; the desktop gets the path.
    QCOMPARE(opened_, openNow ? QStringList{xls()} : QStringList{});
    QVERIFY(w->isVisible());
}

void TestExpDiario::editedCellsReachFile() {
    ScriptedMessages msgs;
    msgs.answer(Msg::Answer::Yes);
    msgs.answer(Msg::Answer::No);
    auto w = open(2);
    QVERIFY(w);
    QTableView *v = view(w.get());
    auto typeInto = [&](int row, int col, const QString &text, bool enter) {
        const QModelIndex i = v->model()->index(row, col);
        v->setCurrentIndex(i);
        v->edit(i);
        auto *editor = qobject_cast<QLineEdit *>(v->indexWidget(i));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        if (enter)
            QTest::keyClick(editor, Qt::Key_Return);
    };
    typeInto(0, 22, "  bere acqua & tisane ", true);
    QTRY_COMPARE(v->model()->index(0, 22).data().toString(), "  bere acqua & tisane ");
    // Still being typed when the export starts: the file takes what the cell shows.
    typeInto(1, 2, "F", false);
    click(w.get(), "cmdEsporta");
    QCOMPARE(msgs.take().size(), 2);

    const QByteArray file = Fixtures::readAll(xls());
    QVERIFY(file.contains(
        "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">bere acqua &amp; tisane</td></tr>"));
    QVERIFY(file.contains("<tr><td style=\"text-align: left;\" sdnum=\"1040;0;@\">Card 2</td>"
                          "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">F</td>"));

    // The diary keeps its cards; a new window shows them as stored.
    QCOMPARE(Fixtures::readAll(diary_), Fixtures::card(1).toBytes() + Fixtures::card(2).toBytes());
    w.reset();
    auto again = open(-1);
    QVERIFY(again);
    QCOMPARE(view(again.get())->model()->index(0, 22).data().toString(), QString());
    QCOMPARE(view(again.get())->model()->index(1, 2).data().toString(), QString());
}

void TestExpDiario::writeFailureKeepsWindowOpen() {
    ScriptedMessages msgs;
    QVERIFY(QDir(dir_.path()).mkdir("Diario_Alimentare.xls")); // nothing can replace it
    auto w = open(2);
    QVERIFY(w);
    click(w.get(), "cmdEsporta");
    // A folder is refused by name; the message says which file is in the way.
    const Boxes boxes = msgs.take();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].kind, Kind::Plain);
    QVERIFY2(boxes[1].text.contains(dir_.filePath("Diario_Alimentare.xls")),
             qPrintable(boxes[1].text));
    QVERIFY(w->isVisible());
    QVERIFY(opened_.isEmpty());
    QVERIFY(QDir(dir_.path()).rmdir("Diario_Alimentare.xls"));
    // A write that fails part way gives the usual message and leaves no file.
    SafeIo::setWriteLimit(100);
    click(w.get(), "cmdEsporta");
    SafeIo::setWriteLimit(-1);
    QCOMPARE(msgs.take(), (Boxes{{Kind::Confirmation, kAskExport}, {Kind::Plain, kFailed}}));
    QCOMPARE(QDir(dir_.path()).entryList({"*.xls*"}, QDir::Files | QDir::Hidden), QStringList());
}

void TestExpDiario::annullaStopsTheExport_data() {
    QTest::addColumn<bool>("earlierFile");
    QTest::newRow("new file") << false;
    QTest::newRow("over an earlier file") << true;
}

// Annulla in the progress dialog of a long export stops it: no file and no
// temporary file is left, an earlier export stays as it was, nothing more is asked.
void TestExpDiario::annullaStopsTheExport() {
    QFETCH(bool, earlierFile);
    if (earlierFile)
        Fixtures::writeFile(xls(), "prima");
    ScriptedMessages msgs;
    msgs.answer(Msg::Answer::Yes);
    auto w = open(5000);
    QVERIFY(w);
    PrintProgress::setShowAfter(0); // at once, whatever the machine's speed
    const auto restore = qScopeGuard([] { PrintProgress::setShowAfter(500); });
    // Annulla pressed as soon as the dialog shows.
    QString label;
    struct OnShow : QObject {
        QString *label;
        bool eventFilter(QObject *o, QEvent *e) override {
            auto *dlg = qobject_cast<QProgressDialog *>(o);
            if (dlg && e->type() == QEvent::Show && label->isEmpty()) {
                *label = dlg->labelText();
                if (auto *annulla = dlg->findChild<QPushButton *>())
                    annulla->click();
            }
            return false;
        }
    } onShow;
    onShow.label = &label;
    qApp->installEventFilter(&onShow);
    click(w.get(), "cmdEsporta");
    qApp->removeEventFilter(&onShow);
    QCOMPARE(label, QString("Esportazione della scheda 1 di 5000 in corso..."));
    QCOMPARE(msgs.take(), (Boxes{{Kind::Confirmation, kAskExport}}));
    QVERIFY(opened_.isEmpty());
    QCOMPARE(QDir(dir_.path()).entryList({"*.xls*"}, QDir::Files | QDir::Hidden),
             earlierFile ? QStringList{"Diario_Alimentare.xls"} : QStringList{});
    if (earlierFile) {
        QFile f(xls());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("prima"));
    }
    QVERIFY(!w->findChild<QProgressDialog *>());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(w->isVisible());
}

void TestExpDiario::hints() {
    ScriptedMessages msgs;
    auto w = open(2);
    QVERIFY(w);
    auto *panInfo = w->findChild<QLabel *>("panInfo");
    QCOMPARE(panInfo->text(), "Esportazione archivio in Microsoft Excel.");
    const std::pair<QWidget *, QString> steps[] = {
        {w->findChild<QWidget *>("cmdEsporta"), "Esporta l'archivio in formato Microsoft Excel."},
        {view(w.get())->viewport(), ""},
        {w->findChild<QWidget *>("cmdGuida"),
         "Visualizza la pagina della guida sensibile al contesto."},
        {w->findChild<QWidget *>("shpSfondo"), ""},
        {w->findChild<QWidget *>("cmdEsci"), "Esci da questo ambiente di lavoro."},
        {w->findChild<QWidget *>("shpInfo"), ""},
        {w->findChild<QWidget *>("cmdEsporta"), "Esporta l'archivio in formato Microsoft Excel."},
        {w->findChild<QWidget *>("panContainer"), ""},
    };
    for (const auto &[widget, text] : steps) {
        QVERIFY(widget);
        hover(widget);
        QCOMPARE(panInfo->text(), text);
    }
}

void TestExpDiario::keyboardReachesTheExport() {
    ScriptedMessages msgs;
    msgs.answer(Msg::Answer::Yes);
    msgs.answer(Msg::Answer::No);
    auto w = open(2);
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    view(w.get())->setFocus();
    QTest::keyClick(view(w.get()), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("cmdEsporta"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(msgs.take(),
             (Boxes{{Kind::Confirmation, kAskExport}, {Kind::Confirmation, kAskOpen}}));
    QVERIFY(Fixtures::readAll(xls()).contains(">Card 2</td>"));
}

NUTREVO_TEST_MAIN(TestExpDiario)
#include "tst_expdiario.moc"
