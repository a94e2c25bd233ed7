#include "foods/FoodSearch.h"
#include "foods/FoodTable.h"
#include "foods/MealApply.h"
#include "foods/Nutrients.h"
#include "foods/PersonalFoods.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The food table, its search, the quantity arithmetic, "Applica" on a meal's
// texts and the personal foods file.
class TestFoods : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tableRejectsBadRecords_data();
    void tableRejectsBadRecords();
    void search_data();
    void search();
    void rounding_data();
    void rounding();
    void quantity_data();
    void quantity();
    void apply_data();
    void apply();
    void applyReplacesTextOnlyWhenAsked();
    void personalRoundTripWithSeparators();
    void personalBrokenLineIsKept();
    void personalMissingFileIsEmpty();

private:
    FoodTable table;
};

namespace {
const char kTable[] = "NUTREVO-ALIMENTI 1\n"
                      "# comment\n"
                      "F\t1033\t392\t35.75\t25.83\t3.22\tCheese, parmesan, grated\n"
                      "F\t11529\t18\t0.88\t0.2\t3.89\tTomatoes, red, ripe, raw\n"
                      "M\t123\t1 cup\n"
                      "F\t11530\t18\t0.95\t0.11\t4.01\tTomatoes, red, ripe, cooked\n"
                      "F\t14209\t2\t0.12\t0.18\t0\tCoffee, brewed, espresso\n"
                      "F\t18064\t266\t8.85\t3.33\t50.61\tBread, wheat\n"
                      "F\t20120\t371\t13.04\t1.51\t74.67\tPasta, dry, enriched\n"
                      "I\t1033\tParmigiano Reggiano\n"
                      "I\t11529\tPomodori, crudi\n"
                      "I\t14209\tCaffè espresso\n"
                      "I\t18064\tPane comune\n"
                      "I\t20120\tPasta di semola\n";

Food food(const char *name, double kcal, double p, double f, double c) {
    Food x;
    x.name = QString::fromUtf8(name);
    x.kcal = kcal;
    x.proteine = p;
    x.grassi = f;
    x.carbo = c;
    return x;
}

QString readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

void TestFoods::initTestCase() {
    QString error;
    QVERIFY2(table.parse(kTable, &error), qPrintable(error));
    QCOMPARE(table.foods().size(), 6);
    QCOMPARE(table.foods()[1].measures.size(), 1);
    QCOMPARE(table.italianNames().size(), 5);
}

void TestFoods::tableRejectsBadRecords_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("error");
    QTest::newRow("not a table") << QByteArray("F\t1\t1\t1\t1\t1\tx\n")
                                 << "riga 1: not a food table";
    QTest::newRow("empty") << QByteArray() << "riga 1: not a food table";
    QTest::newRow("letters for kcal")
        << QByteArray("NUTREVO-ALIMENTI 1\nF\t1\tmolte\t1\t1\t1\tx\n") << "riga 2: bad food";
    QTest::newRow("measure before a food")
        << QByteArray("NUTREVO-ALIMENTI 1\nM\t10\t1 cup\n") << "riga 2: bad measure";
    QTest::newRow("name of an unknown food")
        << QByteArray("NUTREVO-ALIMENTI 1\nF\t1\t1\t1\t1\t1\tx\nI\t2\ty\n")
        << "riga 3: bad Italian name";
}

void TestFoods::tableRejectsBadRecords() {
    QFETCH(QByteArray, data);
    QFETCH(QString, error);
    FoodTable t;
    QString why;
    QVERIFY(!t.parse(data, &why));
    QCOMPARE(why, error);
    QVERIFY(t.foods().isEmpty());
}

void TestFoods::search_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("names"); // the first hits, in order
    QTest::addColumn<int>("count");
    QTest::newRow("word prefix, Italian first")
        << "parm" << QStringList{"Parmigiano Reggiano", "Cheese, parmesan, grated"} << 2;
    QTest::newRow("case") << "PARM" << QStringList{"Parmigiano Reggiano"} << 2;
    QTest::newRow("plural prefix") << "pomodor" << QStringList{"Pomodori, crudi"} << 1;
    QTest::newRow("English finds both forms")
        << "tomato" << QStringList{"Tomatoes, red, ripe, raw", "Tomatoes, red, ripe, cooked"} << 2;
    QTest::newRow("any later word")
        << "ripe coo" << QStringList{"Tomatoes, red, ripe, cooked"} << 1;
    QTest::newRow("query without accent") << "caffe" << QStringList{"Caffè espresso"} << 1;
    QTest::newRow("query with accent") << "CAFFÈ" << QStringList{"Caffè espresso"} << 1;
    QTest::newRow("inside a word is no match") << "omodori" << QStringList{} << 0;
    QTest::newRow("personal first")
        << "pa"
        << QStringList{"Pane di casa", "Pane comune", "Pasta di semola", "Parmigiano Reggiano"}
        << 6;
    QTest::newRow("personal with its separator")
        << "torta" << QStringList{"Torta; della nonna"} << 1;
    QTest::newRow("nothing") << "zucchero" << QStringList{} << 0;
    QTest::newRow("empty query lists all") << "  " << QStringList{"Pane di casa"} << 13;
}

void TestFoods::search() {
    QFETCH(QString, query);
    QFETCH(QStringList, names);
    QFETCH(int, count);
    FoodSearch s(&table);
    s.setPersonal(
        {food("Pane di casa", 250, 8, 1, 52), food("Torta; della nonna", 400, 6, 20, 50)});
    const QList<int> hits = s.search(query);
    QCOMPARE(hits.size(), count);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(s.entry(hits[i]).name, names[i]);
    if (!hits.isEmpty())
        QCOMPARE(s.food(hits[0]).name.isEmpty(), false);
}

void TestFoods::rounding_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("oneDecimal");
    QTest::addColumn<QString>("whole");
    QTest::newRow("zero") << 0.0 << "0"
                          << "0";
    QTest::newRow("up") << 12.46 << "12,5"
                        << "12";
    QTest::newRow("no ,0") << 3.04 << "3"
                           << "3";
    QTest::newRow("decimal half held below") << 1.15 << "1,2"
                                             << "1";
    QTest::newRow("half up whole") << 99.5 << "99,5"
                                   << "100";
    QTest::newRow("carry") << 99.96 << "100"
                           << "100";
    QTest::newRow("small") << 0.04 << "0"
                           << "0";
}

void TestFoods::rounding() {
    QFETCH(double, value);
    QFETCH(QString, oneDecimal);
    QFETCH(QString, whole);
    QCOMPARE(NutrientMath::oneDecimal(value), oneDecimal);
    QCOMPARE(NutrientMath::whole(value), whole);
}

void TestFoods::quantity_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("grams");     // 0: refused
    QTest::addColumn<QStringList>("pfck"); // for the pasta
    QTest::newRow("80 g") << "80" << 80.0 << QStringList{"10,4", "1,2", "59,7", "297"};
    QTest::newRow("decimal comma") << "12,5" << 12.5 << QStringList{"1,6", "0,2", "9,3", "46"};
    QTest::newRow("a kilo") << "1000" << 1000.0 << QStringList{"130,4", "15,1", "746,7", "3710"};
    QTest::newRow("point is no number") << "12.5" << 0.0 << QStringList{};
    QTest::newRow("zero") << "0" << 0.0 << QStringList{};
    QTest::newRow("negative") << "-5" << 0.0 << QStringList{};
    QTest::newRow("text") << "un piatto" << 0.0 << QStringList{};
    QTest::newRow("too much") << "100001" << 0.0 << QStringList{};
}

void TestFoods::quantity() {
    QFETCH(QString, typed);
    QFETCH(double, grams);
    QFETCH(QStringList, pfck);
    const auto q = NutrientMath::readQuantity(typed);
    QCOMPARE(q.value_or(0), grams);
    if (!q)
        return;
    const Nutrients n = NutrientMath::forGrams(table.foods()[5], *q);
    QCOMPARE((QStringList{NutrientMath::oneDecimal(n.proteine), NutrientMath::oneDecimal(n.grassi),
                          NutrientMath::oneDecimal(n.carbo), NutrientMath::whole(n.kcal)}),
             pfck);
}

namespace {
QList<MealLine> pastaAndOil() {
    return {{food("Pasta di semola", 371, 13.04, 1.51, 74.67), 80},
            {food("Olio extravergine", 884, 0, 100, 0), 10}};
}
} // namespace

void TestFoods::apply_data() {
    QTest::addColumn<QStringList>("held"); // foods, proteins, fats, carbohydrates, kcal
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("after");
    const QString lines = "Pasta di semola 80 g, Olio extravergine 10 g";
    QTest::newRow("empty meal") << QStringList{"", "", "", "", "0"}
                                << int(MealApply::Outcome::Applied)
                                << QStringList{lines, "10,4", "11,2", "59,7", "385"};
    QTest::newRow("holds numbers")
        << QStringList{"Caffè", "1,5", "0", "20", "90"} << int(MealApply::Outcome::Applied)
        << QStringList{"Caffè, " + lines, "11,9", "11,2", "79,7", "475"};
    QTest::newRow("ends with a comma")
        << QStringList{"Caffè,", "", "", "", ""} << int(MealApply::Outcome::Applied)
        << QStringList{"Caffè, " + lines, "10,4", "11,2", "59,7", "385"};
    QTest::newRow("decimals held in kcal")
        << QStringList{"", "0,04", "0", "0", "0,6"} << int(MealApply::Outcome::Applied)
        << QStringList{lines, "10,5", "11,2", "59,7", "386"};
    QTest::newRow("holds text") << QStringList{"", "circa 20", "", "", "0"}
                                << int(MealApply::Outcome::NeedsConfirmation) << QStringList{};
    QTest::newRow("foods would overflow") << QStringList{QString(210, u'x'), "", "", "", ""}
                                          << int(MealApply::Outcome::FoodsTooLong) << QStringList{};
    QTest::newRow("foods just fit")
        << QStringList{QString(250 - lines.size() - 2, u'x'), "", "", "", ""}
        << int(MealApply::Outcome::Applied)
        << QStringList{QString(250 - lines.size() - 2, u'x') + ", " + lines, "10,4", "11,2", "59,7",
                       "385"};
    QTest::newRow("kcal would overflow") << QStringList{"", "", "", "", "99999900"}
                                         << int(MealApply::Outcome::NumberTooLong) << QStringList{};
}

void TestFoods::apply() {
    QFETCH(QStringList, held);
    QFETCH(int, outcome);
    QFETCH(QStringList, after);
    const auto r = MealApply::apply({held[0], held[1], held[2], held[3], held[4]}, pastaAndOil());
    QCOMPARE(int(r.outcome), outcome);
    if (r.outcome == MealApply::Outcome::Applied)
        QCOMPARE((QStringList{r.texts.foods, r.texts.proteine, r.texts.grassi, r.texts.carbo,
                              r.texts.kcal}),
                 after);
}

void TestFoods::applyReplacesTextOnlyWhenAsked() {
    const MealTexts meal{"", "circa 20", "5", "poco", "0"};
    const auto asked = MealApply::apply(meal, pastaAndOil());
    QCOMPARE(asked.outcome, MealApply::Outcome::NeedsConfirmation);
    QCOMPARE(asked.textFields, (QStringList{"Proteine", "Carboidrati"}));
    const auto r = MealApply::apply(meal, pastaAndOil(), true);
    QCOMPARE(r.outcome, MealApply::Outcome::Applied);
    QCOMPARE(r.texts.proteine, "10,4");
    QCOMPARE(r.texts.grassi, "16,2");
    QCOMPARE(r.texts.carbo, "59,7");
}

void TestFoods::personalRoundTripWithSeparators() {
    QTemporaryDir dir;
    const QString path = dir.filePath(PersonalFoods::kFileName);
    PersonalFoods p;
    Food yogurt = food("Yogurt; greco \\ 0%", 57, 10.3, 0.4, 3.6);
    yogurt.measures.append(Measure{"1 vasetto; piccolo", 125});
    p.foods = {yogurt, food("Pane di casa", 250, 8.5, 1, 52)};
    QString error;
    QVERIFY2(p.save(path, &error), qPrintable(error));
    QVERIFY(
        readAll(path).contains("Yogurt\\; greco \\\\ 0%;57;10,3;0,4;3,6;1 vasetto\\; piccolo;125\n"
                               "Pane di casa;250;8,5;1;52;;\n"));

    PersonalFoods back;
    QVERIFY(back.load(path, &error));
    QVERIFY(back.badLines.isEmpty());
    QCOMPARE(back.foods.size(), 2);
    QCOMPARE(back.foods[0].name, yogurt.name);
    QCOMPARE(back.foods[0].proteine, 10.3);
    QCOMPARE(back.foods[0].measures.size(), 1);
    QCOMPARE(back.foods[0].measures[0].label, "1 vasetto; piccolo");
    QCOMPARE(back.foods[0].measures[0].grams, 125.0);
    QVERIFY(back.foods[1].measures.isEmpty());
}

void TestFoods::personalBrokenLineIsKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath(PersonalFoods::kFileName);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("# mine\n"
                "Mela;52;0,3;0,2;14;1 mela;180\n"
                "Torta della nonna;400;6\n"       // too few fields
                "Biscotto;molte;1;1;1;;\n"        // not a number
                "Latte;64;3,3;3,6;4,8;1 tazza;\n" // portion without grams
                "Riso\\;integrale;350;7,5;2;75;;\r\n");
    }
    PersonalFoods p;
    QVERIFY(p.load(path));
    QCOMPARE(p.foods.size(), 2);
    QCOMPARE(p.foods[1].name, "Riso;integrale");
    QCOMPARE(p.badLines, (QList<int>{3, 4, 5}));

    // Saving after a change writes the unread lines back, unchanged.
    p.foods.removeFirst();
    QVERIFY(p.save(path));
    const QString text = readAll(path);
    QVERIFY(!text.contains("Mela"));
    QVERIFY(text.contains("Torta della nonna;400;6\n"));
    QVERIFY(text.contains("Biscotto;molte;1;1;1;;\n"));
    PersonalFoods again;
    QVERIFY(again.load(path));
    QCOMPARE(again.foods.size(), 1);
    QCOMPARE(again.badLines.size(), 3);
}

void TestFoods::personalMissingFileIsEmpty() {
    QTemporaryDir dir;
    PersonalFoods p;
    QVERIFY(p.load(dir.filePath("nessuno.txt")));
    QVERIFY(p.foods.isEmpty());
    // A folder that cannot take the file leaves no file and says so.
    QString error;
    QVERIFY(!p.save(dir.filePath("manca/") + PersonalFoods::kFileName, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestFoods)
#include "tst_foods.moc"
