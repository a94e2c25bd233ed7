#include "Fixtures.h"

#include "export/ExportGrid.h"
#include "export/Spreadsheet.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// One line of LibreOffice's CSV: fields split at commas, quotes removed.
QStringList csvFields(const QString &line) {
    QStringList out{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"' && quoted && i + 1 < line.size() && line[i + 1] == u'"')
            out.last() += line[++i];
        else if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            out.append(QString());
        else
            out.last() += c;
    }
    return out;
}
} // namespace

// The exported file read back by LibreOffice Calc, where it is installed:
// every cell arrives as the text written, never as a number or a formula.
class TestSpreadsheetCalc : public QObject {
    Q_OBJECT
private slots:
    void cellsStayTextInCalc();
};

void TestSpreadsheetCalc::cellsStayTextInCalc() {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    QTemporaryDir dir;
    TScheda card = Fixtures::card(1);
    card[Scheda::Recapito] = "0612345678";
    card[Scheda::Statura] = "070";
    card[Scheda::Peso] = "72,5";
    card[Scheda::Note] = "=1+1";
    Fixtures::writeFile(dir.filePath("Diario.dia"), card.toBytes());
    ExportGrid grid;
    grid.load(dir.filePath("Diario.dia"));
    const QString xls = dir.filePath("Diario.xls");
    QVERIFY(Spreadsheet::write(xls, grid));

    QProcess calc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.path()); // a profile of its own, not the user's
    calc.setProcessEnvironment(env);
    calc.start(soffice, {"--headless", "--convert-to", "csv", "--outdir", dir.path(), xls});
    QVERIFY(calc.waitForFinished(90000));
    const QStringList lines =
        QString::fromLatin1(Fixtures::readAll(dir.filePath("Diario.csv"))).split('\n');
    QVERIFY2(lines.size() > 2, qPrintable(calc.readAllStandardError()));
    const QStringList cells = csvFields(lines[1].trimmed());
    const int first = 1; // the grid's column 0 is not exported
    const auto cell = [&](const char *column) {
        return cells.value(ExportGrid::column(column) - first);
    };
    QCOMPARE(cell("colRecapito"), QString("0612345678"));
    QCOMPARE(cell("colStatura"), QString("070"));
    QCOMPARE(cell("colPeso"), QString("72,5"));
    QCOMPARE(cell("coNote"), QString("=1+1"));
    QCOMPARE(cell("colPaziente"), QString("Card 1"));
}

QTEST_GUILESS_MAIN(TestSpreadsheetCalc)
#include "tst_spreadsheet_calc.moc"
