#include "foods/FoodSearch.h"
#include "foods/FoodTable.h"
#include "foods/MealApply.h"
#include "foods/MeasureNames.h"
#include "foods/Nutrients.h"
#include "foods/PersonalFoods.h"
#include "storage/SafeIo.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <sys/stat.h>

Q_DECLARE_METATYPE(Recipe)

// The food table, its search, the quantity arithmetic, "Applica" on a meal's
// texts, the personal foods file and the recipes beside it.
class TestFoods : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tableRejectsBadRecords_data();
    void tableRejectsBadRecords();
    void tableFileKinds_data();
    void tableFileKinds();
    void search_data();
    void search();
    void foldLatinLettersAsDecomposed();
    void searchInstalledTable_data();
    void searchInstalledTable();
    void sourceNutrients_data();
    void sourceNutrients();
    void unknownNutrientsKeptAndSummed();
    void measureNames_data();
    void measureNames();
    void measureListErrors();
    void shippedMeasureNames_data();
    void shippedMeasureNames();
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
    void recipeValuesFromIngredients();
    void recipeRefused_data();
    void recipeRefused();
    void recipesFileBesideThePersonalFoods();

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
                      "F\t9003\t52\t0.26\t0.17\t13.81\tApples, raw, with skin\n"
                      "F\t9040\t89\t1.09\t0.33\t22.84\tBananas, raw\n"
                      "F\t9200\t47\t0.94\t0.12\t11.75\tOranges, raw, all commercial varieties\n"
                      "F\t9236\t39\t0.91\t0.25\t9.54\tPeaches, raw\n"
                      "F\t9286\t83\t1.67\t1.17\t18.7\tPomegranates, raw\n"
                      "I\t1033\tParmigiano Reggiano\n"
                      "I\t11529\tPomodori, crudi\n"
                      "I\t14209\tCaffè espresso\n"
                      "I\t18064\tPane comune\n"
                      "I\t20120\tPasta di semola\n"
                      "I\t9003\tMele, crude, con buccia\n"
                      "I\t9200\tArance, crude\n"
                      "I\t9236\tPesche, crude\n"
                      "I\t9286\tMelagrana, cruda\n"
                      "I\t20120\tSpaghetti agli spinaci\n";

Food food(const char *name, double kcal, double p, double f, double c) {
    Food x;
    x.name = QString::fromUtf8(name);
    x.kcal = kcal;
    x.proteine = p;
    x.grassi = f;
    x.carbo = c;
    return x;
}

// The table the build converted from the source data.
const FoodTable &installedTable() {
    static const FoodTable installed = [] {
        FoodTable t;
        QString error;
        if (!t.load(QStringLiteral(NUTREVO_FOOD_TABLE), &error))
            qFatal("%s", qPrintable(error));
        return t;
    }();
    return installed;
}

QString readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

void TestFoods::initTestCase() {
    QString error;
    QVERIFY2(table.parse(kTable, &error), qPrintable(error));
    QCOMPARE(table.foods().size(), 11);
    QCOMPARE(table.foods()[1].measures.size(), 1);
    QCOMPARE(table.italianNames().size(), 10);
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

void TestFoods::tableFileKinds_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("problem"); // SafeIo::Problem; None: the table loads
    QTest::newRow("regular file") << "regular" << int(SafeIo::Problem::None);
    QTest::newRow("missing") << "missing" << int(SafeIo::Problem::Missing);
    QTest::newRow("link to a good table") << "link" << int(SafeIo::Problem::Link);
    QTest::newRow("link to /dev/zero") << "zero" << int(SafeIo::Problem::Link);
    QTest::newRow("FIFO") << "fifo" << int(SafeIo::Problem::NotRegular);
    QTest::newRow("folder") << "folder" << int(SafeIo::Problem::NotRegular);
    QTest::newRow("above the cap") << "large" << int(SafeIo::Problem::TooLarge);
}

void TestFoods::tableFileKinds() {
    QFETCH(QString, kind);
    QFETCH(int, problem);
    QTemporaryDir dir, outside;
    const QString path = dir.filePath(FoodTable::kFileName);
    const QString good = outside.filePath("buona.tab");
    {
        QFile f(kind == "regular" ? path : good);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kTable);
    }
    if (kind == "link")
        QVERIFY(QFile::link(good, path));
    else if (kind == "zero")
        QVERIFY(QFile::link("/dev/zero", path));
    else if (kind == "fifo") // a read would wait for a writer for ever
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == "large") { // sparse: a 4 GB table costs no disk either
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kTable);
        QVERIFY(f.resize(FoodTable::kMaxBytes + 1));
    }
    FoodTable t;
    QString error;
    const bool loaded = t.load(path, &error);
    QCOMPARE(loaded, problem == int(SafeIo::Problem::None));
    if (loaded) {
        QCOMPARE(t.foods().size(), 11);
        return;
    }
    QCOMPARE(error, SafeIo::message(SafeIo::Problem(problem), path));
    QVERIFY(t.foods().isEmpty());
}

void TestFoods::search_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("names"); // the first hits, in order
    QTest::addColumn<int>("count");
    QTest::newRow("word prefix") << "parm" << QStringList{"Parmigiano Reggiano"} << 1;
    QTest::newRow("case") << "PARM" << QStringList{"Parmigiano Reggiano"} << 1;
    QTest::newRow("plural prefix") << "pomodor" << QStringList{"Pomodori, crudi"} << 1;
    QTest::newRow("singular finds the plural") << "pomodoro" << QStringList{"Pomodori, crudi"} << 1;
    QTest::newRow("-cia finds -ce") << "arancia" << QStringList{"Arance, crude"} << 1;
    QTest::newRow("-ca finds -che, pesce is no peach")
        << "pesca" << QStringList{"Pesche, crude"} << 1;
    QTest::newRow("pesce") << "pesce" << QStringList{} << 0;
    QTest::newRow("no plural that is a preposition") << "aglio" << QStringList{} << 0;
    QTest::newRow("whole word before a longer word")
        << "mela" << QStringList{"Mele, crude, con buccia", "Melagrana, cruda"} << 2;
    QTest::newRow("English name finds the Italian row first")
        << "tomato" << QStringList{"Pomodori, crudi", "Tomatoes, red, ripe, cooked"} << 2;
    QTest::newRow("English only") << "banana" << QStringList{"Bananas, raw"} << 1;
    QTest::newRow("any later word")
        << "ripe coo" << QStringList{"Tomatoes, red, ripe, cooked"} << 1;
    QTest::newRow("words of both names are not mixed") << "pomodori raw" << QStringList{} << 0;
    QTest::newRow("linking words are not looked for")
        << "mele con la buccia" << QStringList{"Mele, crude, con buccia"} << 1;
    QTest::newRow("a linking word alone is")
        << "con" << QStringList{"Mele, crude, con buccia"} << 1;
    QTest::newRow("query without accent") << "caffe" << QStringList{"Caffè espresso"} << 1;
    QTest::newRow("query with accent") << "CAFFÈ" << QStringList{"Caffè espresso"} << 1;
    QTest::newRow("inside a word is no match") << "omodori" << QStringList{} << 0;
    QTest::newRow("personal first")
        << "pa"
        << QStringList{"Pane di casa", "Pane comune", "Pasta di semola", "Parmigiano Reggiano"}
        << 4;
    QTest::newRow("personal with its separator")
        << "torta" << QStringList{"Torta; della nonna"} << 1;
    QTest::newRow("nothing") << "zucchero" << QStringList{} << 0;
    QTest::newRow("empty query lists each food once") << "  " << QStringList{"Pane di casa"} << 14;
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

void TestFoods::foldLatinLettersAsDecomposed() {
    // "Ā" has no shortcut: with it the whole name is decomposed, the slow way.
    for (char16_t u = 0xC0; u <= 0xFF; ++u) {
        const QString one(QChar{u});
        const QString slow = FoodSearch::fold(one + QStringLiteral(" \u0100"));
        QCOMPARE(FoodSearch::fold(one), slow.chopped(2));
    }
}

// The table the program installs, with its Italian names: what a person types
// and what must come first.
void TestFoods::searchInstalledTable_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("first");
    QTest::newRow("pomodoro") << "pomodoro" << QStringList{"Pomodori"};
    QTest::newRow("pomodori") << "pomodori" << QStringList{"Pomodori"};
    QTest::newRow("mela") << "mela" << QStringList{"Mele"};
    QTest::newRow("mele") << "mele" << QStringList{"Mele"};
    QTest::newRow("pera") << "pera" << QStringList{"Pere"};
    QTest::newRow("arancia") << "arancia" << QStringList{"Arance"};
    QTest::newRow("banana") << "banana" << QStringList{"Banane"};
    QTest::newRow("pesca") << "pesca" << QStringList{"Pesche"};
    QTest::newRow("fico") << "fico" << QStringList{"Fichi"};
    QTest::newRow("fungo") << "fungo" << QStringList{"Funghi"};
    QTest::newRow("ciliegia") << "ciliegia" << QStringList{"Ciliegie"};
    QTest::newRow("carota") << "carota" << QStringList{"Carote"};
    QTest::newRow("uovo") << "uovo" << QStringList{"Uova"};
    QTest::newRow("petto di pollo") << "petto di pollo" << QStringList{"Petto di pollo"};
    QTest::newRow("spaghetti") << "spaghetti" << QStringList{"Spaghetti"};
    QTest::newRow("English") << "apple" << QStringList{"Mele"};
}

void TestFoods::searchInstalledTable() {
    QFETCH(QString, query);
    QFETCH(QStringList, first);
    const FoodSearch s(&installedTable());
    const QList<int> hits = s.search(query);
    QVERIFY(hits.size() >= first.size());
    QStringList got;
    for (int i = 0; i < first.size(); ++i)
        got << s.entry(hits[i]).name;
    QCOMPARE(got, first);
}

void TestFoods::sourceNutrients_data() {
    // Fibre, sugars, saturated fat (g) and sodium (mg) per 100 g, as the
    // source's own files give them; -1 where the source has no value.
    QTest::addColumn<int>("ndb");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QString>("salt"); // g per 100 g
    QTest::newRow("apples") << 9003 << QList<double>{2.4, 10.39, 0.028, 1.0} << "0";
    QTest::newRow("spaghetti") << 20120 << QList<double>{3.2, 2.67, 0.277, 6.0} << "0";
    QTest::newRow("butter, salted") << 1001 << QList<double>{0, 0.06, 51.368, 714.0} << "1,8";
    QTest::newRow("no sugars in the source")
        << 1008 << QList<double>{0, -1, 18.584, 690.0} << "1,7";
}

void TestFoods::sourceNutrients() {
    QFETCH(int, ndb);
    QFETCH(QList<double>, values);
    QFETCH(QString, salt);
    const FoodTable &t = installedTable();
    QVERIFY(t.indexOf(ndb) >= 0);
    const Food &f = t.foods()[t.indexOf(ndb)];
    const double got[] = {f.fibre, f.zuccheri, f.saturi, f.sodio};
    for (int i = 0; i < 4; ++i) {
        if (values[i] < 0)
            QVERIFY2(std::isnan(got[i]), qPrintable(QString::number(i)));
        else
            QCOMPARE(got[i], values[i]);
    }
    QCOMPARE(NutrientMath::oneDecimal(NutrientMath::forGrams(f, 100).sale()), salt);
}

void TestFoods::unknownNutrientsKeptAndSummed() {
    Food cheese = food("Formaggio", 376, 25.18, 29.2, 3.06);
    cheese.ndb = 1008;
    cheese.fibre = 0;
    cheese.saturi = 18.584;
    cheese.sodio = 690;
    Food apple = food("Mela", 52, 0.26, 0.17, 13.81);
    apple.ndb = 9003;
    apple.fibre = 2.4;
    apple.zuccheri = 10.39;
    apple.saturi = 0.028;
    apple.sodio = 1;
    FoodTable written;
    written.addFood(cheese);
    written.addFood(apple);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly) && written.write(buffer));
    FoodTable back;
    QString error;
    QVERIFY2(back.parse(buffer.data(), &error), qPrintable(error));
    QVERIFY(std::isnan(back.foods()[0].zuccheri)); // empty, never 0
    QCOMPARE(back.foods()[1].zuccheri, 10.39);
    // A table of the first version has none of the four.
    QVERIFY(std::isnan(table.foods()[0].fibre) && std::isnan(table.foods()[0].sodio));

    Nutrients meal = NutrientMath::forGrams(back.foods()[0], 50);
    meal += NutrientMath::forGrams(back.foods()[1], 200);
    QCOMPARE(NutrientMath::oneDecimal(meal.fibre), "4,8");
    QCOMPARE(NutrientMath::oneDecimal(meal.zuccheri), "20,8"); // the apple's alone
    QVERIFY(!meal.complete(Nutrients::Zuccheri));
    QVERIFY(meal.complete(Nutrients::Fibre) && meal.complete(Nutrients::Sodio));
    QCOMPARE(NutrientMath::oneDecimal(meal.sale()), "0,9"); // (345 + 2) mg x 2,5
}

void TestFoods::measureNames_data() {
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("label");
    QTest::newRow("one") << 1.0 << "cup"
                         << "1 tazza";
    QTest::newRow("plural") << 2.0 << "cup"
                            << "2 tazze";
    QTest::newRow("half is singular") << 0.5 << "cup"
                                      << "0,5 tazza";
    QTest::newRow("decimal above one") << 1.5 << "cup"
                                       << "1,5 tazze";
    QTest::newRow("case") << 1.0 << "Tbsp"
                          << "1 cucchiaio";
    QTest::newRow("longest head") << 1.0 << "NLEA serving"
                                  << "1 porzione standard";
    QTest::newRow("head, named rest") << 1.0 << "cup, chopped"
                                      << "1 tazza, a pezzetti";
    QTest::newRow("head, unknown rest") << 1.0 << "cup, quartered"
                                        << "1 tazza (quartered)";
    QTest::newRow("counted measure in brackets") << 1.0 << "cup (8 fl oz)"
                                                 << "1 tazza (8 once liquide)";
    QTest::newRow("spaces in brackets") << 1.0 << "serving ( 1 oz )"
                                        << "1 porzione (1 oncia)";
    QTest::newRow("unknown brackets kept") << 1.0 << "cup (3\" dia)"
                                           << "1 tazza (3\" dia)";
    QTest::newRow("brackets, then a named piece") << 1.0 << "cup (8 fl oz), chopped"
                                                  << "1 tazza (8 once liquide), a pezzetti";
    QTest::newRow("unknown piece before brackets") << 1.0 << "cup Brand X (1 oz)"
                                                   << "1 tazza (Brand X) (1 oncia)";
    QTest::newRow("unknown kept in English") << 1.0 << "jigger"
                                             << "1 (jigger)";
    QTest::newRow("head is a whole word") << 1.0 << "cupcake"
                                          << "1 (cupcake)";
}

void TestFoods::measureNames() {
    QFETCH(double, amount);
    QFETCH(QString, english);
    QFETCH(QString, label);
    MeasureNames names;
    QString error;
    QVERIFY2(names.parse("# misure\n"
                         "cup | tazza | tazze\n"
                         "tbsp | cucchiaio | cucchiai   # da tavola\n"
                         "serving | porzione | porzioni\n"
                         "NLEA serving | porzione standard | porzioni standard\n"
                         "chopped | a pezzetti\n"
                         "oz | oncia | once\n"
                         "fl oz | oncia liquida | once liquide\n",
                         &error),
             qPrintable(error));
    QCOMPARE(names.label(amount, english), label);
}

void TestFoods::measureListErrors() {
    MeasureNames names;
    QString error;
    QVERIFY(!names.parse("cup | tazza\ntbsp\n", &error));
    QCOMPARE(error, "riga 2: atteso \"english | italiano\" o \"english | singolare | plurale\"");
    QVERIFY(!names.parse("cup | tazza\n\nCup | coppa\n", &error));
    QCOMPARE(error, "riga 3: \"Cup\" ha già un nome");
    QVERIFY(!names.parse("cup | | tazze\n", &error));
}

void TestFoods::shippedMeasureNames_data() {
    // The units people use, named by the list that ships; what it does not
    // name stays, in English between brackets.
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("label");
    QTest::newRow("cucchiaio") << 1.0 << "tbsp"
                               << "1 cucchiaio";
    QTest::newRow("cucchiai") << 2.0 << "tablespoon"
                              << "2 cucchiai";
    QTest::newRow("cucchiaino") << 1.0 << "tsp"
                                << "1 cucchiaino";
    QTest::newRow("tazza") << 1.0 << "cup"
                           << "1 tazza";
    QTest::newRow("fetta") << 1.0 << "slice"
                           << "1 fetta";
    QTest::newRow("fette medie") << 3.0 << "medium slice"
                                 << "3 fette medie";
    QTest::newRow("pezzo") << 1.0 << "piece"
                           << "1 pezzo";
    QTest::newRow("porzione") << 1.0 << "serving"
                              << "1 porzione";
    QTest::newRow("unnamed") << 1.0 << "chimichanga"
                             << "1 (chimichanga)";
    QTest::newRow("unnamed rest") << 1.0 << "cup, quartered"
                                  << "1 tazza (quartered)";
}

void TestFoods::shippedMeasureNames() {
    QFETCH(double, amount);
    QFETCH(QString, english);
    QFETCH(QString, label);
    static const MeasureNames shipped = [] {
        QFile f(QStringLiteral(NUTREVO_MEASURE_NAMES));
        MeasureNames names;
        QString error;
        if (!f.open(QIODevice::ReadOnly) || !names.parse(f.readAll(), &error))
            qFatal("misure_italiane.txt: %s", qPrintable(error));
        return names;
    }();
    QCOMPARE(shipped.label(amount, english), label);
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

namespace {
// Pasta of the table (stored with older values), a personal passata and oil
// no longer in the table: two portions.
Recipe pastaRecipe() {
    Food pasta = food("Pasta di semola", 350, 12, 1, 70);
    pasta.ndb = 20120;
    Food passata = food("Passata", 30, 1.5, 0.2, 5.5);
    passata.sodio = 200;
    Food oil = food("Olio extravergine di oliva", 884, 0, 100, 0);
    oil.ndb = 4053;
    oil.fibre = 0;
    oil.zuccheri = 0;
    oil.saturi = 13.808;
    oil.sodio = 2;
    return Recipe{"Pasta al pomodoro", 2, {{pasta, 160}, {passata, 200}, {oil, 10}}};
}

PersonalFoods withPassata() {
    PersonalFoods p;
    Food passata = food("Passata", 30, 1.5, 0.2, 5.5);
    passata.sodio = 200;
    p.foods = {passata};
    return p;
}
} // namespace

void TestFoods::recipeValuesFromIngredients() {
    FoodTable t;
    Food pasta = food("Pasta, dry, enriched", 371, 13.04, 1.51, 74.67);
    pasta.ndb = 20120;
    pasta.fibre = 3.2;
    pasta.sodio = 6;
    t.addFood(pasta);
    PersonalFoods p = withPassata();
    p.recipes = {pastaRecipe()};

    // By hand, for 370 g: pasta as the table has it now, passata, oil as stored.
    //   kcal     371*1.6 + 30*2 + 884*0.1      = 742
    //   proteins 13.04*1.6 + 1.5*2             = 23.864
    //   fats     1.51*1.6 + 0.2*2 + 100*0.1    = 12.816
    //   carbs    74.67*1.6 + 5.5*2             = 130.472
    //   sodium   6*1.6 + 200*2 + 2*0.1         = 409.8 mg; fibre unknown for the passata
    const QList<Food> offered = p.searchable(&t);
    QCOMPARE(offered.size(), 2);
    const Food &r = offered[1];
    QVERIFY(r.recipe);
    QCOMPARE(r.name, "Pasta al pomodoro");
    QCOMPARE(qRound64(r.kcal * 1e6), qRound64(742 / 3.7 * 1e6));
    QCOMPARE(qRound64(r.proteine * 1e6), qRound64(23.864 / 3.7 * 1e6));
    QCOMPARE(qRound64(r.grassi * 1e6), qRound64(12.816 / 3.7 * 1e6));
    QCOMPARE(qRound64(r.carbo * 1e6), qRound64(130.472 / 3.7 * 1e6));
    QCOMPARE(qRound64(r.sodio * 1e6), qRound64(409.8 / 3.7 * 1e6));
    QVERIFY(std::isnan(r.fibre));
    QCOMPARE(r.measures.size(), 1);
    QCOMPARE(r.measures[0].label, "1 porzione");
    QCOMPARE(r.measures[0].grams, 185.0);
    // One portion is half the pot.
    QCOMPARE(qRound(NutrientMath::forGrams(r, 185).kcal * 1000), 371000);

    // The passata deleted: its line stays with the values stored in the recipe.
    p.foods.clear();
    QCOMPARE(qRound64(p.recipeFood(p.recipes[0], &t).kcal * 1e6), qRound64(742 / 3.7 * 1e6));
    // A passata of other values now: the recipe follows it.
    p.foods = {food("Passata", 60, 1.5, 0.2, 5.5)};
    QCOMPARE(qRound64(p.recipeFood(p.recipes[0], &t).kcal * 1e6), qRound64(802 / 3.7 * 1e6));
}

void TestFoods::recipeRefused_data() {
    QTest::addColumn<Recipe>("recipe");
    QTest::addColumn<QString>("why"); // part of the sentence
    Recipe r = pastaRecipe();
    QTest::newRow("good") << r << QString();
    r.portions = 0;
    QTest::newRow("0 portions") << r << "porzioni";
    r.portions = -2;
    QTest::newRow("negative portions") << r << "porzioni";
    r.portions = std::nan("");
    QTest::newRow("portions not a number") << r << "porzioni";
    r = pastaRecipe();
    r.lines.clear();
    QTest::newRow("no line") << r << "almeno un ingrediente";
    r = pastaRecipe();
    r.lines[1].grams = 0;
    QTest::newRow("quantity 0") << r << "\"Passata\"";
    r.lines[1].grams = 200000;
    QTest::newRow("quantity above 100 kg") << r << "\"Passata\"";
    r = pastaRecipe();
    r.name = "  ";
    QTest::newRow("no name") << r << "nome";
    r.name = "passata";
    QTest::newRow("name of a personal food") << r << "alimento personale";
    r.name = "SUGO ";
    QTest::newRow("name of another recipe") << r << "ricetta di nome";
}

void TestFoods::recipeRefused() {
    QFETCH(Recipe, recipe);
    QFETCH(QString, why);
    PersonalFoods p = withPassata();
    p.recipes = {Recipe{"Sugo", 4, {{p.foods[0], 500}}}};
    const QString got = p.checkRecipe(recipe);
    QVERIFY2(why.isEmpty() ? got.isEmpty() : got.contains(why), qPrintable(got));
    // Replacing itself is no clash of names.
    QCOMPARE(p.checkRecipe(p.recipes[0], 0), QString());
}

void TestFoods::recipesFileBesideThePersonalFoods() {
    QTemporaryDir dir;
    const QString path = dir.filePath(PersonalFoods::kFileName);
    const QString recipes = PersonalFoods::recipesPath(path);
    PersonalFoods p = withPassata();
    QVERIFY(p.save(path));
    const QString foodsOnly = readAll(path);
    QVERIFY2(!QFile::exists(recipes), "no recipes, no file");

    Recipe tab = pastaRecipe();
    tab.name = "Pasta\tdel giorno; più \\ sugo";
    p.recipes = {tab, Recipe{"Sugo", 4, {{p.foods[0], 500}}}};
    QVERIFY(p.save(path));
    // The foods file stays as every copy of the program reads it.
    QCOMPARE(readAll(path), foodsOnly);
    PersonalFoods back;
    QVERIFY(back.load(path));
    QCOMPARE(back.recipesProblem, QString());
    QCOMPARE(back.recipes.size(), 2);
    QCOMPARE(back.recipes[0].name, tab.name);
    QCOMPARE(back.recipes[0].portions, 2.0);
    QCOMPARE(back.recipes[0].lines.size(), 3);
    QCOMPARE(back.recipes[0].lines[2].food.saturi, 13.808);
    QCOMPARE(back.recipes[0].lines[2].food.ndb, 4053);
    QCOMPARE(back.recipeBytes(), p.recipeBytes());

    // A food or a recipe in use is not deleted, and the sentence names the user.
    QVERIFY(back.whyKept(back.foods[0]).contains("\"Sugo\""));
    QVERIFY(back.whyKept(back.foods[0]).contains("\"" + tab.name + "\""));
    QCOMPARE(back.whyKept(food("Mela", 52, 0.3, 0.2, 14)), QString());

    // A damaged recipe is kept as it was and not offered; the others are.
    QByteArray text = back.recipeBytes();
    text.replace("\t500\t", "\tcinquecento\t");
    QVERIFY(QFile::remove(recipes));
    {
        QFile f(recipes);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(text).replace("\n", "\r\n"));
    }
    QVERIFY(back.load(path));
    QCOMPARE(back.recipes.size(), 1);
    QVERIFY2(back.recipesProblem.contains(recipes), qPrintable(back.recipesProblem));
    QVERIFY(back.save(path));
    QVERIFY(readAll(recipes).contains("\tcinquecento\t"));

    // A file of another form is never written over.
    {
        QFile f(recipes);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Ricette della nonna\n");
    }
    QVERIFY(back.load(path));
    QVERIFY(back.recipes.isEmpty());
    QVERIFY(!back.recipesProblem.isEmpty());
    QVERIFY(back.save(path));
    QCOMPARE(readAll(recipes), "Ricette della nonna\n");
}

QTEST_GUILESS_MAIN(TestFoods)
#include "tst_foods.moc"
