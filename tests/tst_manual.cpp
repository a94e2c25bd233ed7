#include "Settings.h"

#include <QFile>
#include <QProcess>
#include <QTest>

// The manual built beside the program: a real PDF whose text, read back, holds
// every section a user looks for.
class TestManual : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sections_data();
    void sections();
    void givesInitialPassword();

private:
    QString text_;
};

void TestManual::initTestCase() {
    const QString pdf = QStringLiteral(NUTREVO_MANUAL_PDF);
    QFile f(pdf);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(pdf));
    QVERIFY(f.read(5) == "%PDF-");
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    // Compatibility forms undo the typographic ligatures (fi, ff); line breaks
    // inside a title become blanks.
    text_ = QString::fromUtf8(p.readAllStandardOutput())
                .normalized(QString::NormalizationForm_KC)
                .simplified();
    QVERIFY(!text_.isEmpty());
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
             "20. La tabella degli alimenti",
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

QTEST_GUILESS_MAIN(TestManual)
#include "tst_manual.moc"
