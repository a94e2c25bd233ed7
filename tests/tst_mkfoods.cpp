/*
 * Runs the build-time food converter as a separate process on fixture files and checks the table
 * it writes, read back through FoodTable. run passes the archive, the names list, the measure list
 * and the output path in that order, and returns the exit code, or -1 if the process has not
 * finished within a minute. Each failing case expects exit code 1, a message on standard error
 * naming the file and line, and no output file.
 */
#include "foods/FoodTable.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The build-time converter, on a small archive: three foods (one without
// carbohydrates and with sodium alone of fibre, sugars, saturated fat and
// sodium, one with XML entities in its name, one with a measure the measure
// list does not name) and one old entry that only the deprecated index still
// names.
class TestMkFoods : public QObject {
    Q_OBJECT
private slots:
    void convertsTheArchive();
    void unknownNumberFails();
    void missingArchiveFails();
    void badMeasureListFails();

private:
    int run(const QString &archive, const QString &names, const QString &out,
            QString *errors = nullptr,
            const QString &measures = QStringLiteral(NUTREVO_TEST_DATA "/foods/misure.txt"));
    QTemporaryDir dir;
};

int TestMkFoods::run(const QString &archive, const QString &names, const QString &out,
                     QString *errors, const QString &measures) {
    QProcess p;
    p.start(NUTREVO_MKFOODS, {archive, names, measures, out});
    // A process still running after 60 s gives -1, which no expected exit code matches.
    if (!p.waitForFinished(60000))
        return -1;
    // Standard error is read only when the caller asks for it.
    if (errors)
        *errors = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitCode();
}

void TestMkFoods::convertsTheArchive() {
    const QString out = dir.filePath("alimenti.tab");
    QString errors;
    // The converter must succeed before its table can be loaded.
    QCOMPARE(run(NUTREVO_FOODS_FIXTURE, NUTREVO_TEST_DATA "/foods/nomi.txt", out, &errors), 0);
    FoodTable t;
    QString error;
    QVERIFY2(t.load(out, &error), qPrintable(error));

    QCOMPARE(t.foods().size(), 3);
    const Food &butter = t.foods()[t.indexOf(1001)];
    QCOMPARE(butter.name, "Butter, salted");
    QCOMPARE(butter.kcal, 717.0);
    QCOMPARE(butter.grassi, 81.11);
    QCOMPARE(butter.carbo, 0.06);
    QCOMPARE(butter.measures.size(), 2);
    QCOMPARE(butter.measures[0].label, "1 cucchiaio");
    QCOMPARE(butter.measures[0].grams, 14.2);
    // Measure labels come out in Italian with a decimal comma.
    QCOMPARE(butter.measures[1].label, "0,5 tazza");
    QCOMPARE(butter.measures[1].grams, 113.5);
    QCOMPARE(butter.fibre, 0.0);
    QCOMPARE(butter.zuccheri, 0.06);
    QCOMPARE(butter.saturi, 51.368);
    QCOMPARE(butter.sodio, 714.0);

    const Food &anchovy = t.foods()[t.indexOf(15001)];
    QCOMPARE(anchovy.carbo, 0.0);
    QCOMPARE(anchovy.proteine, 20.35);
    QCOMPARE(anchovy.measures.size(), 2);
    QCOMPARE(anchovy.measures[0].label, "1 oncia");
    QCOMPARE(anchovy.measures[1].label, "5 (anchovy)"); // kept, in English
    QCOMPARE(anchovy.sodio, 104.0);
    QVERIFY(std::isnan(anchovy.fibre)); // not in the source: unknown, not 0
    QVERIFY(std::isnan(anchovy.zuccheri));
    QVERIFY(std::isnan(anchovy.saturi));
    QCOMPARE(t.foods()[t.indexOf(1033)].name, "Cheese, parmesan, \"hard\" & grated");
    // The old entry named only by the deprecated index is not in the table.
    QCOMPARE(t.indexOf(3266), -1);

    // Name entries point to foods by index into foods(), so the second name leads to the anchovy's
    // NDB number.
    QCOMPARE(t.italianNames().size(), 3);
    QCOMPARE(t.italianNames()[1].name, "Alici, crude");
    QCOMPARE(t.foods()[t.italianNames()[1].food].ndb, 15001);
}

void TestMkFoods::unknownNumberFails() {
    const QString out = dir.filePath("sbagliata.tab");
    QString errors;
    QCOMPARE(
        run(NUTREVO_FOODS_FIXTURE, NUTREVO_TEST_DATA "/foods/nomi_sbagliati.txt", out, &errors), 1);
    QVERIFY2(errors.contains("nomi_sbagliati.txt:2: unknown NDB number 99999"), qPrintable(errors));
    // A failed conversion leaves no partial output file.
    QVERIFY(!QFile::exists(out));
}

void TestMkFoods::missingArchiveFails() {
    const QString out = dir.filePath("nessuna.tab");
    QCOMPARE(run(dir.filePath("manca.jar"), NUTREVO_TEST_DATA "/foods/nomi.txt", out), 1);
    QVERIFY(!QFile::exists(out));
}

void TestMkFoods::badMeasureListFails() {
    const QString out = dir.filePath("misure.tab");
    QString errors;
    QCOMPARE(run(NUTREVO_FOODS_FIXTURE, NUTREVO_TEST_DATA "/foods/nomi.txt", out, &errors,
                 NUTREVO_TEST_DATA "/foods/misure_sbagliate.txt"),
             1);
    QVERIFY2(errors.contains("misure_sbagliate.txt: riga 2:"), qPrintable(errors));
    QVERIFY(!QFile::exists(out));
}

QTEST_GUILESS_MAIN(TestMkFoods)
#include "tst_mkfoods.moc"
