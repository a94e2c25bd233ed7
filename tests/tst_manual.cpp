#include "Settings.h"
#include "storage/ProgramFolder.h"
#include "workspace/WorkspaceCommands.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

// The manual built beside the program: a real PDF whose text, read back, holds
// every section a user looks for and every message the program can show, with
// pages cut where a reader expects them.
class TestManual : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sections_data();
    void sections();
    void givesInitialPassword();
    void messages_data();
    void messages();
    void textSearchesAsTyped();
    void tableOfContentsGivesPages();
    void everyPageNumbered();
    void continuedTableRepeatsHeader();
    void windowPictures();
    void htmlBesidePdf();
    void commandTablesFollowTheProgram();

private:
    static QString pdfText(const QStringList &args);
    QString text_;      // the whole manual, blanks simplified
    QStringList pages_; // each page, blanks simplified
};

QString TestManual::pdfText(const QStringList &args) {
    QProcess p;
    p.start("pdftotext", QStringList{"-enc", "UTF-8"} + args +
                             QStringList{QStringLiteral(NUTREVO_MANUAL_PDF), "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestManual::initTestCase() {
    QFile f(QStringLiteral(NUTREVO_MANUAL_PDF));
    QVERIFY2(f.open(QIODevice::ReadOnly), NUTREVO_MANUAL_PDF);
    QVERIFY(f.read(5) == "%PDF-");
    const QString raw = pdfText({});
    QVERIFY(!raw.isEmpty());
    // Line breaks inside a title or a message become blanks.
    text_ = raw.simplified();
    for (const QString &page : raw.split(QChar('\f'), Qt::SkipEmptyParts))
        if (!page.trimmed().isEmpty())
            pages_ << page.simplified();
    QVERIFY(pages_.size() > 5);
}

void TestManual::sections_data() {
    QTest::addColumn<QString>("title");
    for (const char *t : {
             "Guida all'utilizzo di Nutrevo",
             "1. A cosa serve Nutrevo",
             "2. La cartella del programma",
             "3. Primo accesso e password",
             "Cambiare la password",
             "4. La schermata iniziale",
             "5. Creare un nuovo diario",
             "6. Aprire un diario esistente",
             "7. Eliminare un diario",
             "8. La schermata di lavoro",
             "9. I campi della scheda",
             "10. Inserire, salvare e modificare le schede",
             "11. I calcoli: differenza di peso e totale delle calorie",
             "12. Il calendario",
             "13. L'Indice di Massa Corporea (I.M.C.)",
             "14. Cercare le schede",
             "15. Stampare",
             "16. Esportare il diario in un foglio elettronico",
             "17. Copia di sicurezza, chiavetta USB e rete locale",
             "18. La guida in linea",
             "19. Messaggi di errore",
             "20. L'andamento del peso e delle calorie",
             "21. La tabella degli alimenti",
             "22. La panoramica dei pazienti",
             "23. Il piano alimentare",
             "24. Unire diari, copie in conflitto e fogli elettronici",
             "$XDG_DATA_HOME/Nutrevo",
             "nutrevo --version",
         })
        QTest::newRow(t) << QString::fromUtf8(t);
}

void TestManual::sections() {
    QFETCH(QString, title);
    QVERIFY2(text_.contains(title), qPrintable(title));
}

void TestManual::givesInitialPassword() {
    const QString password = QString::fromUtf8(Settings::kInitialPassword).trimmed();
    QVERIFY(text_.contains(QStringLiteral("la password è \"%1\"").arg(password)));
    QVERIFY(!text_.contains(QStringLiteral("@NUTREVO_")));
}

void TestManual::messages_data() {
    QTest::addColumn<QString>("message");
    const char *messages[] = {
        "Immetti la password e premi OK.",
        "Attenzione: password errata.",
        "Attenzione: si è verificato un errore durante la procedura di lettura della password. "
        "Si consiglia di reinstallare il software.",
        "Attenzione: vecchia password errata.",
        "Attenzione: Il piano alimentare è stato cambiato da un'altra postazione dopo l'apertura "
        "di questa finestra, e non è stato salvato: chiudere la finestra e riaprirla per vedere il "
        "piano attuale.",
        "Attenzione: la nuova password non è stata confermata correttamente. E' necessario "
        "reinserire entrambi i valori.",
        "Attenzione: la nuova password non può superare i 255 caratteri. E' necessario "
        "reinserire entrambi i valori.",
        "Attenzione: la nuova password contiene caratteri che non possono essere usati, come il "
        "simbolo dell'euro. Sono ammesse le lettere, anche accentate, le cifre e i segni di "
        "punteggiatura più comuni. E' necessario reinserire entrambi i valori.",
        "Modifica della password completata con successo.",
        "Attenzione: si è verificato un errore durante la procedura di modifica della password. "
        "Si consiglia di reinstallare il software.",
        "Attenzione: per creare il nuovo diario è necessario indicare il suo nome.",
        "Attenzione: il nome del diario non può contenere i caratteri \\ / : * ? \" < > né "
        "caratteri di controllo, e non può essere formato da soli punti.\r\n\r\nInserire un "
        "nome diverso.",
        "Attenzione: il nome del diario indicato è già stato utilizzato in precedenza.\r\n\r\n"
        "Inserire un nome diverso oppure, se si desidera aprire un diario già creato, premere il "
        "pulsante Apri diario esistente.",
        "Il file di archivio relativo al nuovo diario è stato creato con successo.\r\n\r\n"
        "E' ora possibile visualizzarlo nell'elenco dei diari esistenti.",
        "Attenzione: l'elenco non contiene nessun diario.",
        "Attenzione: selezionare il diario dall'elenco prima di premere il pulsante Apri "
        "archivio.",
        "Attenzione: selezionare dall'elenco il diario da eliminare prima di premere il pulsante "
        "del cestino.",
        "Si sta per eliminare il diario selezionato. Si ricorda che il file eliminato non potrà "
        "essere recuperato.\r\n\r\nSi conferma l'eliminazione dell'archivio?",
        "Il diario è stato eliminato con successo.",
        "Attenzione: non è stato possibile eliminare il diario selezionato.\r\n\r\nAccertarsi di "
        "possedere i privilegi di scrittura nella cartella di installazione del programma.",
        "Attenzione: per salvare la scheda è necessario indicare il cognome e nome.",
        "Attenzione: per salvare la scheda è necessario indicare la data di rilevamento del "
        "peso.",
        "La scheda corrente è stata inserita in archivio.",
        "Le modifiche apportate alla scheda corrente sono state salvate in archivio.",
        "L'archivio non contiene nessuna scheda.",
        "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di "
        "possedere i privilegi di scrittura nella cartella di installazione del programma.",
        "Attenzione: per calcolare l'I.M.C. è necessario indicare il peso in kg.",
        "Attenzione: il peso non può essere uguale a zero.",
        "Attenzione: per calcolare l'I.M.C. è necessario indicare la statura in cm.",
        "Attenzione: la statura non può essere uguale a zero.",
        "Ricerca non applicabile: la lista non contiene nessuna voce.",
        "Stampa non riuscita: impossibile accedere alla stampante o al file di destinazione.",
        "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di "
        "schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?",
        "Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il "
        "file di Excel?",
        "Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi che il file "
        "di Excel non sia già aperto.",
        "Attenzione: la tabella non mostra nessun diario da stampare.",
        "Attenzione: la tabella non mostra nessun diario da esportare.",
        "Errore imprevisto.",
    };
    for (const char *m : messages)
        QTest::newRow(m) << QString::fromUtf8(m);
    // The start window's line, with the manual's stand-in for the folder.
    using ProgramFolder::Place;
    for (Place place : {Place::Beside, Place::DataHome}) {
        const QString m = ProgramFolder::whereDiaries({place, QStringLiteral("cartella")});
        QTest::newRow(qPrintable(m)) << m;
    }
    const QString stop = ProgramFolder::cannotStart(
        {Place::Unwritable, QStringLiteral("cartella"), QStringLiteral("cartella dei dati"),
         QStringLiteral("motivo"), QStringLiteral("motivo")});
    QTest::newRow("cannot start") << stop;
}

void TestManual::messages() {
    // Word for word, and on one page: a table row is never cut in two.
    QFETCH(QString, message);
    const QString m = message.simplified();
    QVERIFY2(std::any_of(pages_.begin(), pages_.end(),
                         [&](const QString &page) { return page.contains(m); }),
             qPrintable(m));
}

void TestManual::textSearchesAsTyped() {
    // Typographic ligatures would put one character where "fi" or "ff" was typed.
    static const QRegularExpression ligature(QStringLiteral("[\\x{FB00}-\\x{FB06}]"));
    QVERIFY(!text_.contains(ligature));
    QVERIFY(text_.contains(QStringLiteral("verificato")));
    QVERIFY(text_.contains(QStringLiteral("file")));
}

void TestManual::tableOfContentsGivesPages() {
    // Every chapter is listed with the page it starts on; the table's lines are
    // read back laid out, so that titles and numbers pair up.
    static const QRegularExpression line(QStringLiteral("^(\\d+\\. .+?) {2,}(\\d+)$"));
    int chapters = 0;
    for (const QString &l : pdfText({"-layout", "-f", "1", "-l", "2"}).split('\n')) {
        const auto m = line.match(l.trimmed());
        if (!m.hasMatch())
            continue;
        const QString title = m.captured(1).simplified();
        const int page = m.captured(2).toInt();
        QVERIFY2(page >= 1 && page <= pages_.size(), qPrintable(l));
        QVERIFY2(pages_[page - 1].contains(title),
                 qPrintable(title + " not on page " + m.captured(2)));
        ++chapters;
    }
    QVERIFY2(chapters >= 19, qPrintable(QString::number(chapters)));
}

void TestManual::everyPageNumbered() {
    // The number is the lowest line of each page: nothing is drawn below or
    // over it. The layout text keeps the lines in their places on the page.
    const QStringList layout =
        pdfText({QStringLiteral("-layout")}).split(QChar('\f'), Qt::SkipEmptyParts);
    QStringList lastLines;
    for (const QString &page : layout) {
        const QStringList lines = page.split(QChar('\n'), Qt::SkipEmptyParts);
        QString last;
        for (const QString &l : lines)
            if (!l.trimmed().isEmpty())
                last = l.simplified();
        if (!last.isEmpty())
            lastLines << last;
    }
    QCOMPARE(lastLines.size(), pages_.size());
    for (int i = 0; i < lastLines.size(); ++i)
        QCOMPARE(lastLines[i], QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(pages_.size()));
}

void TestManual::continuedTableRepeatsHeader() {
    const QString header = QStringLiteral("Messaggio Quando compare, che cosa fare");
    int chapter = -1, first = -1, last = -1;
    for (int i = 0; i < pages_.size(); ++i) {
        if (pages_[i].contains(QStringLiteral("19. Messaggi di errore La tabella")) && chapter < 0)
            chapter = i;
        // The table's first row: the chapter's opening lines may end the page before.
        if (chapter >= 0 && first < 0 &&
            pages_[i].contains(QStringLiteral("Attenzione: password errata.")))
            first = i;
        if (pages_[i].contains(QStringLiteral("Errore imprevisto.")))
            last = i;
    }
    QVERIFY(first >= 0 && last >= first);
    QVERIFY(pages_[first].contains(header));
    for (int i = first + 1; i <= last; ++i)
        QVERIFY2(pages_[i].startsWith(header), qPrintable(pages_[i].left(80)));
}

void TestManual::windowPictures() {
    // One picture of each main window, drawn at build time.
    QProcess p;
    p.start("pdfimages", {"-list", QStringLiteral(NUTREVO_MANUAL_PDF)});
    QVERIFY(p.waitForFinished(60000));
    int windows = 0;
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        const QStringList cols = l.simplified().split(' ');
        // page num type width height ...: the icons are 256 pixels square
        if (cols.size() > 4 && cols[2] == "image" && cols[3].toInt() > 300)
            ++windows;
    }
    QVERIFY2(windows >= 8, qPrintable(QString::number(windows)));
}

void TestManual::htmlBesidePdf() {
    QFile f(QStringLiteral(NUTREVO_MANUAL_HTML));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // One file carries the whole manual: no picture left outside it.
    QVERIFY(!html.contains(QStringLiteral("src=\"icons/")));
    QVERIFY(!html.contains(QStringLiteral("src=\"shots/")));
    QVERIFY(html.count(QStringLiteral("data:image/png;base64,")) >= 8);
    QVERIFY(html.contains(QStringLiteral("<a href=\"#cap19\">19. Messaggi di errore</a>")));
    QVERIFY(html.contains(QStringLiteral("<h2 id=\"cap19\">")));
}

void TestManual::commandTablesFollowTheProgram() {
    // The workspace's tables are made from its command table: every tool bar
    // command with the hint the program shows (its key included, in the same
    // Italian words), and every key.
    QFile f(QStringLiteral(NUTREVO_MANUAL_HTML));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    int rows = 0, keys = 0;
    for (const WorkspaceCommand &c : workspaceCommands()) {
        const QString title = commandTitle(c).toHtmlEscaped();
        if (c.place == CommandPlace::ToolBar) {
            const QString row = QStringLiteral(" %1</td><td>%2</td></tr>")
                                    .arg(title, commandHint(c).toHtmlEscaped());
            QVERIFY2(html.contains(row), qPrintable(row));
            const QString hint = commandHint(c).simplified();
            QVERIFY2(std::any_of(pages_.begin(), pages_.end(),
                                 [&](const QString &page) { return page.contains(hint); }),
                     qPrintable(hint));
            ++rows;
        }
        if (c.shortcut) {
            const QString row =
                QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(commandKeys(c), title);
            QVERIFY2(html.contains(row), qPrintable(row));
            ++keys;
        }
    }
    QVERIFY(rows >= 15 && keys >= 9);
    QVERIFY(
        text_.contains(QStringLiteral("Visualizza la prima scheda in archivio. (Ctrl+Inizio)")));
}

QTEST_GUILESS_MAIN(TestManual)
#include "tst_manual.moc"
