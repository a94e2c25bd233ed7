/*
 * Qt tests for the meal-plan code: the proposal of daily kilocalories from sex, age, height and
 * weight; the reading and checking of typed plan figures; the text form of a plan file and how it
 * is loaded, saved, set aside when damaged and refused when it is no regular file; the judgement
 * of day cards against the prescription in force; the printed tables; and the visit report with
 * its last-report file. Plans are built in memory by the helpers below, and cards come from a
 * one-line text form. File tests work in a fresh temporary folder, where the plan and the report
 * sit beside the diary and are always reached through the diary's path. A diary must exist before
 * a plan or report is saved for it.
 */
#include "diaries/DiaryFiles.h"
#include "merge/SideFiles.h"
#include "plan/MealPlan.h"
#include "plan/PlanJudgement.h"
#include "plan/PlanStore.h"
#include "plan/PlanTable.h"
#include "plan/RestingEnergy.h"
#include "plan/VisitReport.h"
#include "storage/Backups.h"
#include "storage/Numbers.h"
#include "storage/Scheda.h"

#include "Fixtures.h"
#include "ReportCards.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace MealPlan;

// A failed comparison shows the plans in their file form.
namespace MealPlan {
// QTest looks for this overload in the type's namespace when a QCOMPARE of two histories fails;
// qstrdup gives the copy QTest expects to own and delete.
char *toString(const History &h) { return qstrdup(PlanStore::format(h).constData()); }
} // namespace MealPlan

namespace {
// Builds one day of a plan. The default meal shares add up to 100, and default-constructed Amounts
// mean no nutrient is prescribed, as gramsAndPercentFollowTheKcal checks for carbohydrates.
DayPlan day(double kcal, std::array<double, kMeals> shares = {20, 10, 35, 10, 25},
            std::array<Amount, kNutrients> nutrients = {}) {
    DayPlan d;
    d.kcal = kcal;
    d.shares = shares;
    d.nutrients = nutrients;
    return d;
}

// Every day of the prescription gets the same plan; byWeekday is left as constructed, and such a
// prescription is written as a single "giorno tutti" block.
Prescription every(const QDate &from, const DayPlan &d) {
    Prescription p;
    p.from = from;
    p.days.fill(d);
    return p;
}

// Amounts are given either in grams or as a percent of the day's kilocalories; the two helpers
// keep the test rows short.
Amount grams(double v) { return {Amount::Unit::Grams, v}; }
Amount percent(double v) { return {Amount::Unit::Percent, v}; }

// From 01/03/2024 1800 kcal every day; from 15/03/2024 1600 kcal on weekdays
// and 2200 on Saturdays, with proteins and fats prescribed.
History twoPrescriptions() {
    // Proteins 25 % and fats 60 g on every day from 15/03, with no carbohydrates; the same two
    // Amounts reach the tables and judgements below.
    Prescription week =
        every(QDate(2024, 3, 15), day(1600, {20, 10, 35, 10, 25}, {percent(25), grams(60), {}}));
    // With byWeekday set, each of the seven days is kept and written on its own, which is why the
    // formatted pair of prescriptions holds eight "giorno" lines.
    week.byWeekday = true;
    // Index 5 is Saturday: days run from Monday, as the table titles and the 16/03/2024 judgements
    // show.
    week.days[5] = day(2200, {15, 5, 40, 10, 30}, {grams(100), percent(30), {}});
    // Prescriptions are listed by starting date; the file reader refuses a pair out of order or
    // sharing a date.
    return History{{every(QDate(2024, 3, 1), day(1800)), week}};
}

// A card of a day: "date|total|five meal kcal|five protein grams".
TScheda card(const QString &row) {
    // A field that is absent reads as an empty string through value(), so "date|total||" leaves
    // every meal and protein field empty.
    const QStringList p = row.split(u'|');
    TScheda c;
    c[Scheda::Data] = p.value(0);
    c[Scheda::TotKcal] = p.value(1);
    // An empty meal field, as in "400,100,700,,480", leaves that meal's field empty rather than
    // zero.
    const QStringList kcal = p.value(2).split(u',');
    const QStringList protein = p.value(3).split(u',');
    for (int m = 0; m < kMeals; ++m) {
        c[Scheda::ColKcal + m] = kcal.value(m);
        c[Scheda::ColProteine + m] = protein.value(m);
    }
    return c;
}

// A text that is no plan reads as a plan of one prescription of nothing, so
// a comparison shows it.
History parsed(const QByteArray &text) {
    // The fallback differs from any real history and from an empty one, so a text that fails to
    // parse makes QCOMPARE fail and print both plans.
    return PlanStore::parse(text).value_or(History{{Prescription{}}});
}

// dir is declared first so the temporary folder exists before the two paths are built from it;
// neither file exists until a test writes it.
struct Folder {
    QTemporaryDir dir;
    QString diary = dir.filePath(QStringLiteral("Rossi.dia"));
    QString plan = dir.filePath(QStringLiteral("Rossi.piano"));
};
} // namespace

// The plan of a diary: its rules, its file, the proposal of "Calcola" and how
// a card is judged against it.
class TestPlan : public QObject {
    Q_OBJECT
private slots:
    void energyFormula_data();
    void energyFormula();
    void energyNothingProposed_data();
    void energyNothingProposed();
    void gramsAndPercentFollowTheKcal();
    void badInput_data();
    void badInput();
    void fileForm();
    void fileRoundTripAndLineEndings();
    void damagedFile_data();
    void damagedFile();
    void hostileFile_data();
    void hostileFile();
    void saveRules();
    void judgementFollowsThePlanOfTheDay();
    void onPlanBounds_data();
    void onPlanBounds();
    void daysOnPlan();
    void workspaceWords();
    void kcalStepsOverAPeriod();
    void printedTablesByMeal();
    void visitReportFigures();
    void visitReportWithoutWeightsOrPlan();
    void lastReportFile_data();
    void lastReportFile();
    void lastReportSavedAndDefaultStart();
    void lastReportMerges();
    void lastReportTravelsWithItsDiary();
};

// The expected kcal are the resting figure times the activity factor, minus the deficit, rounded
// to a whole number: 1648,75 × 1,2 = 1978,5 gives 1979, and 1648,75 × 1,9 − 500 = 2632,6 gives
// 2633.
void TestPlan::energyFormula_data() {
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("height");
    QTest::addColumn<double>("weight");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("deficit");
    QTest::addColumn<double>("resting");
    QTest::addColumn<double>("kcal");
    // Published worked examples: a man of 30, 70 kg, 175 cm (1648,75 kcal, and
    // 1978 / 2267 / 2556 / 2844 / 3133 for the five levels); women of 30, 65 kg,
    // 170 cm (1401,5) and 165 cm (1370,25).
    const QDate day(2024, 6, 15);
    // "M", "m" and "U" all read as a man, "F" and "D" as a woman; an empty deficit and "0" both
    // subtract nothing.
    QTest::newRow("man, sedentary") << "M"
                                    << "15/06/1994"
                                    << "175" << 70.0 << day << 0 << "" << 1648.75 << 1979.0;
    QTest::newRow("man, light") << "m"
                                << "15/06/1994"
                                << "175" << 70.0 << day << 1 << "0" << 1648.75 << 2267.0;
    QTest::newRow("man, moderate") << "U"
                                   << "15/06/1994"
                                   << "175" << 70.0 << day << 2 << "" << 1648.75 << 2556.0;
    QTest::newRow("man, very") << "M"
                               << "15/06/1994"
                               << "175" << 70.0 << day << 3 << "" << 1648.75 << 2844.0;
    QTest::newRow("man, extreme, deficit 500")
        << "M"
        << "15/06/1994"
        << "175" << 70.0 << day << 4 << "500" << 1648.75 << 2633.0;
    // Resting energy here is 10 × 65 + 6,25 × 170 − 5 × 30 − 161 = 1401,5, and × 1,2 = 1681,8,
    // rounded to 1682.
    QTest::newRow("woman 170 cm") << "F"
                                  << "01/01/1994"
                                  << "170" << 65.0 << day << 0 << "" << 1401.5 << 1682.0;
    QTest::newRow("woman 165 cm, deficit 300")
        << "D"
        << "01/01/1994"
        << "165" << 65.0 << day << 2 << "300" << 1370.25 << 1824.0;
    // The day before the 30th birthday she is 29: 5 kcal more.
    QTest::newRow("a day before the birthday")
        << "F"
        << "16/06/1994"
        << "170" << 65.0 << day << 0 << "" << 1406.5 << 1688.0;
    // Comma decimals are accepted: 648 + 6,25 × 170,5 − 5 × 29 − 161 = 1407,625, and 1407,625 ×
    // 1,2 − 250,5 = 1438,65, rounded to 1439.
    QTest::newRow("decimals") << "F"
                              << "16/06/1994"
                              << "170,5" << 64.8 << day << 0 << "250,5" << 1407.625 << 1439.0;
}

// The weighing date, 01/06/2024, differs from today so the test can tell which one the first line
// names; age is reckoned on today.
void TestPlan::energyFormula() {
    QFETCH(QString, sex);
    QFETCH(QString, birth);
    QFETCH(QString, height);
    QFETCH(double, weight);
    QFETCH(QDate, today);
    QFETCH(int, level);
    QFETCH(QString, deficit);
    QFETCH(double, resting);
    QFETCH(double, kcal);
    const RestingEnergy::Proposal p = RestingEnergy::propose(
        {sex, birth, height, weight, QDate(2024, 6, 1)}, today, level, deficit);
    QCOMPARE(p.problem, QString());
    QCOMPARE(p.resting, resting);
    QCOMPARE(p.kcal, kcal);
    // The figures and the formula are shown with the weighing they come from.
    QCOMPARE(p.lines.size(), 4);
    // Four lines: the weighing, the resting formula with the height as typed, the activity level,
    // and one more that is not checked here.
    QVERIFY2(p.lines[0].contains("01/06/2024"), qPrintable(p.lines[0]));
    QVERIFY2(p.lines[1].contains("6,25 × " + height) && p.lines[1].contains(" kcal."),
             qPrintable(p.lines[1]));
    // The level's name is taken from kLevels at the same index that propose receives, so level
    // must be in range of that table.
    QVERIFY2(
        p.lines[2].contains(QString::fromUtf8(RestingEnergy::kLevels[std::size_t(level)].name)),
        qPrintable(p.lines[2]));
}

// Each row lists words that must all appear in the problem text, so a single message names every
// missing or wrong item together.
void TestPlan::energyNothingProposed_data() {
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("height");
    QTest::addColumn<double>("weight");
    QTest::addColumn<QString>("deficit");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("nothing known")
        << ""
        << ""
        << "" << 0.0 << ""
        << QStringList{"il sesso", "la data di nascita", "la statura", "un peso"};
    QTest::newRow("sex not a sex, height 0")
        << "X"
        << "01/01/1980"
        << "0" << 70.0 << "" << QStringList{"il sesso", "la statura"};
    QTest::newRow("birth not a day") << "F"
                                     << "31/02/1980"
                                     << "170" << 70.0 << "" << QStringList{"la data di nascita"};
    QTest::newRow("born after today") << "F"
                                      << "01/01/2030"
                                      << "170" << 70.0 << "" << QStringList{"la data di nascita"};
    // Born on 16/06/2006, on 15/06/2024 she is one day short of 18; at 101 the proposal is refused
    // as well, so only adults within a range are served.
    QTest::newRow("17 years") << "F"
                              << "16/06/2006"
                              << "170" << 60.0 << "" << QStringList{"adulti", "ne ha 17"};
    QTest::newRow("101 years") << "M"
                               << "14/06/1923"
                               << "170" << 60.0 << "" << QStringList{"adulti", "ne ha 101"};
    QTest::newRow("deficit not a number") << "M"
                                          << "01/01/1980"
                                          << "175" << 80.0 << "molto" << QStringList{"deficit"};
    QTest::newRow("deficit negative") << "M"
                                      << "01/01/1980"
                                      << "175" << 80.0 << "-200" << QStringList{"deficit"};
    // A man of 44, 80 kg and 175 cm needs about 2015 kcal when sedentary, so a 5000 kcal deficit
    // leaves no value to propose.
    QTest::newRow("deficit beyond the need")
        << "M"
        << "01/01/1980"
        << "175" << 80.0 << "5000" << QStringList{"5000", "nessun valore"};
}

void TestPlan::energyNothingProposed() {
    QFETCH(QString, sex);
    QFETCH(QString, birth);
    QFETCH(QString, height);
    QFETCH(double, weight);
    QFETCH(QString, deficit);
    QFETCH(QStringList, words);
    const RestingEnergy::Proposal p = RestingEnergy::propose(
        {sex, birth, height, weight, QDate(2024, 6, 1)}, QDate(2024, 6, 15), 0, deficit);
    // No proposal may come without a problem text, whatever the row.
    QVERIFY(!p.problem.isEmpty());
    for (const QString &w : words)
        QVERIFY2(p.problem.contains(w), qPrintable(p.problem));
    // What is missing is named, never guessed: no figure when data is missing.
    if (words.contains("il sesso") || words.contains("la data di nascita"))
        QVERIFY(p.lines.isEmpty());
}

// Grams and percent convert through 4 kcal per gram of protein and 9 per gram of fat: 20 % of 1800
// is 360 kcal, 90 g; 60 g of fat is 540 kcal, 30 %.
void TestPlan::gramsAndPercentFollowTheKcal() {
    DayPlan d = day(1800, {20, 10, 35, 10, 25}, {percent(20), grams(60), {}});
    QCOMPARE(d.grams(Proteine).value(), 90.0);
    QCOMPARE(d.percent(Grassi).value(), 30.0);
    QVERIFY(!d.grams(Carboidrati) && !d.percent(Carboidrati));
    // Meal 2 holds 35 % of 1800, 630 kcal.
    QCOMPARE(d.mealKcal(2), 630.0);
    // The unit chosen stays; the other one follows the new kilocalories.
    d.kcal = 1500;
    // With 1500 kcal the same 20 % is 300 kcal, 75 g, and the same 60 g of fat is 540 / 1500, 36
    // %.
    QCOMPARE(d.grams(Proteine).value(), 75.0);
    QCOMPARE(d.percent(Grassi).value(), 36.0);
}

// Each row names the reader, the typed text and a word the message must contain; an empty word
// means the text must be accepted.
void TestPlan::badInput_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words"); // empty: accepted
    QTest::newRow("kcal 1800") << "kcal"
                               << "1800"
                               << "";
    QTest::newRow("kcal 10000") << "kcal"
                                << "10000"
                                << "";
    QTest::newRow("kcal 0") << "kcal"
                            << "0"
                            << "più di 0";
    QTest::newRow("kcal negative") << "kcal"
                                   << "-1200"
                                   << "più di 0";
    // Kilocalories must be above 0 and at most 10000.
    QTest::newRow("kcal over 10000") << "kcal"
                                     << "10000,5"
                                     << "10000";
    // "1.800" is refused: only the comma is a decimal sign and no thousands dot is read.
    QTest::newRow("kcal not a number") << "kcal"
                                       << "1.800"
                                       << "numero";
    QTest::newRow("kcal empty") << "kcal"
                                << ""
                                << "indicare";
    // 1E400 overflows a double, and it is reported as no number rather than as too large.
    QTest::newRow("kcal huge") << "kcal"
                               << "1E400"
                               << "numero";
    QTest::newRow("percent 100") << "percent"
                                 << "100"
                                 << "";
    QTest::newRow("percent over 100") << "percent"
                                      << "100,1"
                                      << "100 %";
    QTest::newRow("grams negative") << "grams"
                                    << "-5"
                                    << "negativo";
    QTest::newRow("grams not a number") << "grams"
                                        << "tanti"
                                        << "numero";
    QTest::newRow("share over 100") << "share"
                                    << "120"
                                    << "100 %";
    QTest::newRow("share empty is none") << "share"
                                         << ""
                                         << "";
    QTest::newRow("from a day") << "from"
                                << "01/03/2024"
                                << "";
    // A start date needs a real day written as dd/MM/yyyy with two-digit day and month, and it may
    // not come before the first card, 01/03/2024 in badInput.
    QTest::newRow("from not a real day") << "from"
                                         << "31/02/2024"
                                         << "non è una data valida";
    QTest::newRow("from short form") << "from"
                                     << "1/3/2024"
                                     << "non è una data valida";
    QTest::newRow("from before the first card") << "from"
                                                << "29/02/2024"
                                                << "prima scheda";
    // Meal shares must add to exactly 100: 20 + 10 + 35 + 10 + 20 is 95; 33,3 + 33,3 + 33,4 makes
    // 100 despite the decimals.
    QTest::newRow("shares adding to 95") << "day"
                                         << "20 10 35 10 20"
                                         << "sommano a 95 %";
    QTest::newRow("shares with decimals") << "day"
                                          << "33,3 0 33,3 0 33,4"
                                          << "";
    // 40 % and 40 % of 1800 kcal are 1440 kcal, plus 100 g of carbohydrates at 4 kcal, 1840 kcal
    // over 1800. The next row gives 360 + 540 + 900, exactly 1800, which is allowed.
    QTest::newRow("nutrients over the kcal") << "nutrients"
                                             << "40 % 40 % 100 g"
                                             << "1840 kcal";
    QTest::newRow("nutrients just at the kcal") << "nutrients"
                                                << "90 g 60 g 225 g"
                                                << "";
}

// Single fields go through their own readers, which fill an Issue on refusal; whole days are
// checked by check(), which returns an Issue only when something breaks the rules.
void TestPlan::badInput() {
    QFETCH(QString, what);
    QFETCH(QString, text);
    QFETCH(QString, words);
    Issue issue;
    bool ok = false;
    if (what == "kcal") {
        ok = readKcal(text, &issue).has_value();
    } else if (what == "percent" || what == "grams") {
        ok = readAmount(Grassi, text, what == "grams" ? Amount::Unit::Grams : Amount::Unit::Percent,
                        &issue)
                 .has_value();
    } else if (what == "share") {
        // Share readers take the meal index; 1 is the second meal.
        ok = readShare(1, text, &issue).has_value();
    } else if (what == "from") {
        // The second date is the first card of the diary, the earliest day a prescription may
        // start.
        ok = readFrom(text, QDate(2024, 3, 1), &issue).has_value();
    } else {
        DayPlan d = day(1800);
        const QStringList w = text.split(' ');
        if (what == "day") {
            for (int m = 0; m < kMeals; ++m)
                d.shares[std::size_t(m)] = *Numbers::read(w[m]);
        } else {
            for (int n = 0; n < kNutrients; ++n)
                d.nutrients[std::size_t(n)] =
                    w[2 * n + 1] == "g" ? grams(w[2 * n].toDouble()) : percent(w[2 * n].toDouble());
        }
        const auto found = check(d);
        ok = !found;
        if (found)
            issue = *found;
    }
    QCOMPARE(ok, words.isEmpty());
    if (!ok) {
        // Every refusal message opens with "Attenzione: ", whichever reader or check produced it.
        QVERIFY2(issue.message.startsWith("Attenzione: ") && issue.message.contains(words),
                 qPrintable(issue.message));
    }
}

// The file is a header line and an empty line, then for each prescription its start, its day or
// "tutti", kcal, the three nutrients with unit or "-", and the five meal shares, each line ending
// in CRLF and using a decimal comma.
void TestPlan::fileForm() {
    // The documented form, byte for byte: what another copy of the program,
    // or a person with a text editor, finds in the file.
    History h{{every(QDate(2024, 3, 1),
                     day(1800, {20, 10, 35, 10, 25}, {percent(20), grams(62.5), {}}))}};
    QCOMPARE(PlanStore::format(h), QByteArray("NUTREVO-PIANO 1\r\n"
                                              "\r\n"
                                              "dal 01/03/2024\r\n"
                                              "giorno tutti\r\n"
                                              "kcal 1800\r\n"
                                              "proteine 20 %\r\n"
                                              "grassi 62,5 g\r\n"
                                              "carboidrati -\r\n"
                                              "pasti 20 10 35 10 25\r\n"));
}

// format and parse must be exact inverses, including the eight day blocks of twoPrescriptions: one
// "tutti" and seven weekdays.
void TestPlan::fileRoundTripAndLineEndings() {
    const History h = twoPrescriptions();
    const QByteArray text = PlanStore::format(h);
    QCOMPARE(text.count("giorno "), 8);
    QCOMPARE(parsed(text), h);
    QByteArray lf = text;
    lf.replace("\r\n", "\n");
    // Plain LF line endings must read the same as CRLF.
    QCOMPARE(parsed(lf), h);
    // A byte order mark, blanks and empty lines a text editor may add.
    QByteArray edited = "\xEF\xBB\xBF" + lf;
    edited.replace("kcal 1800", "  kcal   1800 \t");
    edited.replace("dal 15/03", "\n\ndal 15/03");
    QCOMPARE(parsed(edited), h);
    // An empty plan is the header alone.
    QCOMPARE(parsed(PlanStore::format({})), History{});

    Folder f;
    QVERIFY(Fixtures::writeDiary(f.diary, 1));
    // save writes to the plan beside the diary exactly the bytes format gives; the third argument
    // is the history the caller believes is on disk, empty here because there is no plan yet.
    QCOMPARE(PlanStore::save(f.diary, h, {}).outcome, PlanStore::Saved::Outcome::Saved);
    QCOMPARE(Fixtures::readAll(f.plan), text);
    const PlanStore::Loaded back = PlanStore::load(f.diary);
    QCOMPARE(back.problem, QString());
    QCOMPARE(back.history, h);
}

// Each row spoils the good text of twoPrescriptions in one way and names the line number or reason
// the problem must quote.
void TestPlan::damagedFile_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("where"); // the line and reason named
    const QByteArray good = PlanStore::format(twoPrescriptions());
    const auto with = [&](const QByteArray &from, const QByteArray &to) {
        QByteArray t = good;
        return t.replace(from, to);
    };
    QTest::newRow("empty") << QByteArray() << "riga 1: non è un piano";
    QTest::newRow("another file") << QByteArray("[Dati Personali]\r\nNome=x\r\n")
                                  << "riga 1: non è un piano";
    QTest::newRow("newer version") << with("PIANO 1", "PIANO 2") << "versione 2";
    // Cutting before the first "pasti" leaves the first prescription without its shares line.
    QTest::newRow("cut short") << good.left(good.indexOf("pasti")) << "finisce";
    QTest::newRow("line missing") << with("grassi 60 g\r\n", "") << "riga 15: atteso \"grassi\"";
    // The weekdays must appear in order; with Tuesday turned into a second Wednesday the reader
    // names the Tuesday it expected.
    QTest::newRow("day out of order") << with("giorno mar", "giorno mer") << "giorno mar";
    QTest::newRow("not a number") << with("kcal 1800", "kcal 1.800") << "riga 5: \"1.800\"";
    QTest::newRow("out of range") << with("kcal 1800", "kcal 1E400") << "riga 5";
    QTest::newRow("kcal 0") << with("kcal 1800", "kcal 0") << "riga 5: le chilocalorie";
    QTest::newRow("kcal over 10000") << with("kcal 1800", "kcal 20000") << "riga 5";
    // Only the Saturday block starts with "pasti 15 5 40"; its shares become 15 + 5 + 30 + 10 +
    // 30, which is 90.
    QTest::newRow("shares not 100") << with("pasti 15 5 40", "pasti 15 5 30") << "sommano a 90";
    QTest::newRow("percent over 100") << with("proteine 25 %", "proteine 250 %") << "100 %";
    QTest::newRow("unknown unit") << with("grassi 60 g", "grassi 60 kg") << "unità";
    QTest::newRow("same date twice")
        << with("dal 15/03/2024", "dal 01/03/2024") << "dallo stesso giorno";
    QTest::newRow("dates out of order")
        << with("dal 15/03/2024", "dal 15/02/2024") << "ordine di data";
    QTest::newRow("not a real day")
        << with("dal 01/03/2024", "dal 30/02/2024") << "riga 3: \"30/02/2024\"";
    // After the last block only another "dal" may follow.
    QTest::newRow("trailing words") << good + "fine\r\n"
                                    << "atteso \"dal\"";
    // The explicit length keeps the NUL and the bytes after it inside the QByteArray.
    QTest::newRow("binary") << with("kcal 1800", QByteArray("kcal \0\x01\xFF", 8))
                            << "carattere non ammesso";
    QTest::newRow("NUL inside") << good + QByteArray(3, '\0') << "carattere non ammesso";
}

// A damaged plan loads as an empty history with damaged set, and the problem names the file by its
// native path.
void TestPlan::damagedFile() {
    QFETCH(QByteArray, text);
    QFETCH(QString, where);
    Folder f;
    QVERIFY(Fixtures::writeDiary(f.diary, 1));
    Fixtures::writeFile(f.plan, text);
    const PlanStore::Loaded l = PlanStore::load(f.diary);
    QVERIFY(l.damaged);
    QCOMPARE(l.history, History{});
    QVERIFY2(l.problem.contains(QDir::toNativeSeparators(f.plan)) && l.problem.contains(where),
             qPrintable(l.problem));

    // Saving over it keeps the damaged text aside: nothing a person wrote is lost.
    const History h{{every(QDate(2024, 1, 1), day(2000))}};
    // Saving over a damaged plan moves the old bytes unchanged to the ".scartato-1" file and
    // writes the new plan, even with an empty history given as the one on disk.
    QCOMPARE(PlanStore::save(f.diary, h, {}).outcome, PlanStore::Saved::Outcome::Saved);
    QCOMPARE(PlanStore::load(f.diary).history, h);
    QCOMPARE(Fixtures::readAll(f.plan + ".scartato-1"), text);
}

// Each row puts something that is no regular file where the plan should be; a good plan sits in
// another file of the folder, so reading through a link would find a valid history.
void TestPlan::hostileFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("words");
    QTest::newRow("link") << "link"
                          << "collegamento simbolico";
    QTest::newRow("FIFO") << "fifo"
                          << "non è un file ordinario";
    QTest::newRow("folder") << "folder"
                            << "non è un file ordinario";
    QTest::newRow("huge, sparse") << "huge"
                                  << "troppo grande";
}

void TestPlan::hostileFile() {
    QFETCH(QString, kind);
    QFETCH(QString, words);
    Folder f;
    QVERIFY(Fixtures::writeDiary(f.diary, 1));
    const QString elsewhere = f.dir.filePath("altrove.txt");
    const QByteArray outside = PlanStore::format(twoPrescriptions());
    Fixtures::writeFile(elsewhere, outside);
    if (kind == "link") {
        QVERIFY(QFile::link(elsewhere, f.plan));
    } else if (kind == "fifo") {
        // mkfifo is POSIX, so the test runs only where that call exists; opening a FIFO for
        // reading could block, which load must avoid.
        QCOMPARE(::mkfifo(QFile::encodeName(f.plan).constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(f.plan));
    } else {
        QFile big(f.plan);
        // resize to 4 GiB makes a large file without writing its content, so the size alone must
        // lead to refusal.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(4) << 30));
    }
    // Refused, named, and never read through: not even a link to a good plan.
    const PlanStore::Loaded l = PlanStore::load(f.diary);
    // These files are refused without the damaged flag: nothing is set aside for them.
    QVERIFY(!l.damaged);
    QCOMPARE(l.history, History{});
    QVERIFY2(l.problem.contains(QDir::toNativeSeparators(f.plan)) && l.problem.contains(words),
             qPrintable(l.problem));
    // Nor written through.
    const History h{{every(QDate(2024, 1, 1), day(2000))}};
    // Saving fails too, and the file behind the link keeps its bytes.
    QCOMPARE(PlanStore::save(f.diary, h, {}).outcome, PlanStore::Saved::Outcome::Failed);
    QCOMPARE(Fixtures::readAll(elsewhere), outside);
}

// save takes the history last loaded as its third argument and writes only when the disk still
// holds it, so concurrent edits from two workstations are not silently overwritten.
void TestPlan::saveRules() {
    using Outcome = PlanStore::Saved::Outcome;
    Folder f;
    const History first{{every(QDate(2024, 1, 1), day(2000))}};
    // A plan never brings back a diary deleted meanwhile.
    PlanStore::Saved s = PlanStore::save(f.diary, first, {});
    QCOMPARE(s.outcome, Outcome::Failed);
    QVERIFY2(s.message.contains("non si trova più"), qPrintable(s.message));
    QVERIFY(!QFile::exists(f.diary) && !QFile::exists(f.plan));

    QVERIFY(Fixtures::writeDiary(f.diary, 1));
    const QByteArray cards = Fixtures::readAll(f.diary);
    QCOMPARE(PlanStore::save(f.diary, first, {}).outcome, Outcome::Saved);
    // Another workstation saved meanwhile: its plan stays.
    History mine = first;
    mine.prescriptions[0].days.fill(day(1900));
    // The disk holds first while the caller claims it held nothing: the result is Changed and the
    // other plan stays.
    s = PlanStore::save(f.diary, mine, {});
    QCOMPARE(s.outcome, Outcome::Changed);
    QCOMPARE(PlanStore::load(f.diary).history, first);
    // Given the history actually on disk, the same save goes through.
    QCOMPARE(PlanStore::save(f.diary, mine, first).outcome, Outcome::Saved);
    QCOMPARE(PlanStore::load(f.diary).history, mine);
    // A plan that breaks the rules is never written.
    History bad = mine;
    // One day at 0 kcal is enough for the whole history to be refused, with the disk unchanged.
    bad.prescriptions[0].days[0].kcal = 0;
    s = PlanStore::save(f.diary, bad, mine);
    QCOMPARE(s.outcome, Outcome::Failed);
    QVERIFY(s.message.contains("più di 0"));
    QCOMPARE(PlanStore::load(f.diary).history, mine);
    // The diary itself is never touched.
    QCOMPARE(Fixtures::readAll(f.diary), cards);
    // Hidden files are listed too, so no temporary or set-aside file may stay behind after these
    // saves.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"Rossi.dia", "Rossi.piano"}));
}

// judge picks the prescription in force on the card's date and the day plan for its weekday, then
// judges the day, each meal and each nutrient.
void TestPlan::judgementFollowsThePlanOfTheDay() {
    const History h = twoPrescriptions();
    using PlanJudgement::Verdict;
    // Before the first prescription: nothing to judge against.
    QVERIFY(!PlanJudgement::judge(h, card("29/02/2024|1500|||")).plan);
    // A card with no date has no prescription either.
    QVERIFY(!PlanJudgement::judge(h, card("|1500|||")).plan);

    // 10/03, under the first prescription: the meals added when the total is empty.
    PlanJudgement::Card c =
        PlanJudgement::judge(h, card("10/03/2024||400,100,700,,480|20,5,30,,25"));
    QVERIFY(c.plan);
    QCOMPARE(c.from, QDate(2024, 3, 1));
    QCOMPARE(c.day.target, 1800.0);
    QCOMPARE(c.day.eaten, 1680.0);
    QCOMPARE(c.day.remaining(), 120.0);
    QCOMPARE(c.day.verdict, Verdict::OnPlan);
    QCOMPARE(c.meals[0].target, 360.0);
    // Meal targets are shares of the day: 20 % of 1800 is 360, and 400 is above 396, the 10 %
    // bound. Meal 3 gets 180, meal 4 gets 450 with an upper bound of 495.
    QCOMPARE(c.meals[0].verdict, Verdict::Over);   // 400 of 360
    QCOMPARE(c.meals[3].verdict, Verdict::Under);  // nothing of 180
    QCOMPARE(c.meals[4].verdict, Verdict::OnPlan); // 480 of 450
    // Proteins are summed from the meals: 20 + 5 + 30 + 25 = 80 g.
    QCOMPARE(c.nutrients[Proteine].eaten, 80.0);
    QCOMPARE(c.nutrients[Proteine].verdict, Verdict::Unknown); // none prescribed then
    QCOMPARE(PlanJudgement::text(c.day, "kcal"),
             QString("1680 di 1800 kcal: restano 120 (nel piano)"));

    // Friday 15/03, the new prescription's first day: 1600 kcal, 25 % proteins = 100 g.
    c = PlanJudgement::judge(h, card("15/03/2024|1900||30,20,40,,10"));
    QCOMPARE(c.from, QDate(2024, 3, 15));
    QCOMPARE(c.day.target, 1600.0);
    QCOMPARE(c.day.verdict, Verdict::Over);
    QCOMPARE(PlanJudgement::text(c.day, "kcal"),
             QString("1900 di 1600 kcal: 300 in più (sopra il piano)"));
    QCOMPARE(c.nutrients[Proteine].target, 100.0);
    QCOMPARE(c.nutrients[Proteine].verdict, Verdict::OnPlan);
    QCOMPARE(c.nutrients[Grassi].target, 60.0);
    // The card helper fills no fat fields, so the fats eaten are 0 g against 60 g prescribed.
    QCOMPARE(c.nutrients[Grassi].eaten, 0.0);
    QVERIFY(!Trend::has(c.nutrients[Carboidrati].target));
    // Saturday 16/03: that weekday's plan, 2200 kcal with 40 % at lunch.
    c = PlanJudgement::judge(h, card("16/03/2024|2000|||"));
    QCOMPARE(c.day.target, 2200.0);
    QCOMPARE(c.meals[2].target, 880.0);
    QCOMPARE(c.day.verdict, Verdict::OnPlan);
    // A total that is not a number is not judged, the meals still are.
    c = PlanJudgement::judge(h, card("17/03/2024|molte|300|"));
    QCOMPARE(c.day.verdict, Verdict::Unknown);
    QCOMPARE(c.meals[0].verdict, Verdict::OnPlan);
    QCOMPARE(PlanJudgement::text(c.day, "kcal"), QString("piano: 1600 kcal"));
}

// The bounds are 90 % and 110 % of the target, both included; verdicts are carried as int so the
// data table needs no enum type.
void TestPlan::onPlanBounds_data() {
    QTest::addColumn<double>("eaten");
    QTest::addColumn<double>("target");
    QTest::addColumn<int>("verdict");
    using V = PlanJudgement::Verdict;
    QTest::newRow("10 % under") << 1620.0 << 1800.0 << int(V::OnPlan);
    QTest::newRow("just below") << 1619.0 << 1800.0 << int(V::Under);
    QTest::newRow("10 % over") << 1980.0 << 1800.0 << int(V::OnPlan);
    QTest::newRow("just above") << 1981.0 << 1800.0 << int(V::Over);
    // 233,1 is 90 % of 259, a bound that is not a round figure and still counts as on plan.
    QTest::newRow("odd target, bound") << 233.1 << 259.0 << int(V::OnPlan);
    // A meal with share 0 is on plan only when nothing is eaten; any amount is Over.
    QTest::newRow("share 0, nothing eaten") << 0.0 << 0.0 << int(V::OnPlan);
    QTest::newRow("share 0, something eaten") << 50.0 << 0.0 << int(V::Over);
}

void TestPlan::onPlanBounds() {
    QFETCH(double, eaten);
    QFETCH(double, target);
    QFETCH(int, verdict);
    QCOMPARE(int(PlanJudgement::verdict(eaten, target)), verdict);
}

// b.add receives each card's position and its row bytes; where a date repeats, the later card
// replaces the earlier, so 01/03 counts 1750 and not 2500.
void TestPlan::daysOnPlan() {
    // Days 28/02 to 17/03: the last card of a day counts, as in the trend window.
    Trend::Builder b;
    const QStringList cards = {"28/02/2024|1800||", "01/03/2024|2500||", "01/03/2024|1750||",
                               "02/03/2024|||",     "14/03/2024|1000||", "15/03/2024|1650||",
                               "16/03/2024|2300||", "17/03/2024|1400||"};
    for (int k = 0; k < cards.size(); ++k)
        b.add(k, card(cards[k]).toBytes().constData());
    const Trend::Series s = b.finish();
    const History h = twoPrescriptions();
    PlanJudgement::Count c = PlanJudgement::count(h, s, QDate(2024, 2, 1), QDate(2024, 3, 31));
    // Seven dates have a card, 02/03 included though it has no figures; 28/02 has no prescription,
    // leaving six with a plan.
    QCOMPARE(c.withCard, 7);
    QCOMPARE(c.withPlan, 6);
    // On plan: 1750 of 1800, 1650 of 1600, 2300 of 2200; 1000 and 1400 are below the bound and
    // 02/03 has nothing to judge.
    QCOMPARE(c.onPlan, 3); // 01/03, 15/03, 16/03
    c = PlanJudgement::count(h, s, QDate(2024, 3, 15), QDate(2024, 3, 16));
    QCOMPARE(c.withCard, 2);
    QCOMPARE(c.onPlan, 2);
    QCOMPARE(PlanJudgement::countLine(c), QString("Giorni nel piano: 2 su 2 con una scheda"));
    // The bracket counts the days with a card but no plan, 7 − 6 = 1, and is left out when there
    // are none.
    QCOMPARE(PlanJudgement::countLine({7, 6, 3}),
             QString("Giorni nel piano: 3 su 7 con una scheda (1 senza un piano in vigore)"));
}

void TestPlan::workspaceWords() {
    const History h = twoPrescriptions();
    // While typing, the total field still holds an old figure: the meals count.
    const TScheda typed = card("10/03/2024|900|400,100,700,,480|20,5,30,,25");
    // judgeTyped adds the meals whenever they are filled and ignores the total, while judge keeps
    // the 900 in the total field.
    PlanJudgement::Card c = PlanJudgement::judgeTyped(h, typed);
    QCOMPARE(c.day.eaten, 1680.0);
    QCOMPARE(PlanJudgement::judge(h, typed).day.eaten, 900.0);

    using W = PlanJudgement::Words;
    // Words has no equality operator used here, so the three texts are compared one by one.
    const auto same = [](const W &a, const W &b) {
        return a.amount == b.amount && a.rest == b.rest && a.mark == b.mark;
    };
    // The marks are a check mark for on plan, an up triangle for over and a down triangle for
    // under.
    QVERIFY(same(PlanJudgement::words(c.day, "kcal"),
                 W{"1680 di 1800 kcal", "rimangono 120 kcal", "\u2713 nel piano"}));
    QVERIFY(same(PlanJudgement::words(c.meals[0], "kcal"),
                 W{"400 di 360 kcal", "oltre di 40 kcal", "\u25B2 oltre"}));
    QVERIFY(same(PlanJudgement::words(c.meals[3], "kcal"),
                 W{"0 di 180 kcal", "rimangono 180 kcal", "\u25BC sotto"}));
    // A nutrient not prescribed says nothing; a field that is no number, only the plan.
    QVERIFY(same(PlanJudgement::words(c.nutrients[Proteine], "g"), W{}));
    // The protein field "x" is no number, so only the 100 g target of Friday's plan is shown.
    c = PlanJudgement::judgeTyped(h, card("15/03/2024||molte|x"));
    QVERIFY(same(PlanJudgement::words(c.nutrients[Proteine], "g"), W{"piano: 100 g", {}, {}}));
}

// kcalSteps walks the period day by day and merges consecutive days with the same kcal into one
// step; days before the first prescription give no step.
void TestPlan::kcalStepsOverAPeriod() {
    using S = PlanJudgement::Step;
    const auto steps =
        PlanJudgement::kcalSteps(twoPrescriptions(), QDate(2024, 2, 28), QDate(2024, 3, 18));
    // Nothing before the first prescription; Saturday 16/03 has a plan of its own.
    const QList<S> expected{{QDate(2024, 3, 1), QDate(2024, 3, 14), 1800},
                            {QDate(2024, 3, 15), QDate(2024, 3, 15), 1600},
                            {QDate(2024, 3, 16), QDate(2024, 3, 16), 2200},
                            {QDate(2024, 3, 17), QDate(2024, 3, 18), 1600}};
    QCOMPARE(steps.size(), expected.size());
    for (qsizetype i = 0; i < steps.size(); ++i) {
        QCOMPARE(steps[i].from, expected[i].from);
        QCOMPARE(steps[i].to, expected[i].to);
        QCOMPARE(steps[i].kcal, expected[i].kcal);
    }
    // An empty history or invalid dates give no steps.
    QVERIFY(PlanJudgement::kcalSteps({}, QDate(2024, 3, 1), QDate(2024, 3, 9)).isEmpty());
    QVERIFY(PlanJudgement::kcalSteps(twoPrescriptions(), {}, {}).isEmpty());
}

void TestPlan::printedTablesByMeal() {
    const History h = twoPrescriptions();
    // toPrint returns a pointer into the given history: the prescription in force on the date, or
    // before the first one, the first one itself; none when the history is empty.
    QCOMPARE(PlanTable::toPrint(h, QDate(2024, 3, 20)), &h.prescriptions[1]);
    QCOMPARE(PlanTable::toPrint(h, QDate(2024, 2, 1)), &h.prescriptions[0]); // the one to come
    QVERIFY(!PlanTable::toPrint(History{}, QDate(2024, 2, 1)));

    // tables groups the days of a prescription whose plans are the same into one table each.
    const QList<PlanTable::Table> one = PlanTable::tables(h.prescriptions[0]);
    QCOMPARE(one.size(), 1);
    QCOMPARE(PlanTable::daysText(one[0]), QString("Tutti i giorni"));
    QCOMPARE(one[0].rows.size(), kMeals);
    QCOMPARE(one[0].rows[4].name, QString("Cena"));
    // Dinner holds 25 % of 1800, 450 kcal; no proteins are prescribed, so the total has no protein
    // grams.
    QCOMPARE(one[0].rows[4].kcal, 450.0);
    QVERIFY(!one[0].total.grams[0]);

    // Saturday differs: the other six days share one table. Weekdays: 25 % of
    // 1600 kcal of proteins = 100 g, 60 g of fats, no carbohydrates.
    const QList<PlanTable::Table> week = PlanTable::tables(h.prescriptions[1]);
    QCOMPARE(week.size(), 2);
    // The days are listed from Monday, so Sunday comes after Friday and is joined with "e".
    QCOMPARE(PlanTable::daysText(week[0]),
             QString::fromUtf8("Lunedì, Martedì, Mercoledì, Giovedì, Venerdì e Domenica"));
    QCOMPARE(PlanTable::daysText(week[1]), QString("Sabato"));
    const PlanTable::Row &pranzo = week[0].rows[2];
    QCOMPARE(pranzo.share, 35.0);
    // Lunch is 35 % of 1600, 560 kcal, and takes 35 % of each nutrient's grams: 35 g of the 100 g
    // of proteins and 21 g of the 60 g of fats.
    QCOMPARE(pranzo.kcal, 560.0);
    QCOMPARE(*pranzo.grams[Proteine], 35.0);
    QCOMPARE(*pranzo.grams[Grassi], 21.0);
    QVERIFY(!pranzo.grams[Carboidrati]);
    QCOMPARE(week[0].total.kcal, 1600.0);
    QCOMPARE(*week[0].total.grams[Proteine], 100.0);
    // Saturday: 2200 kcal, lunch 40 %, fats 30 % = 73,3 g.
    QCOMPARE(week[1].rows[2].kcal, 880.0);
    QCOMPARE(*week[1].rows[2].grams[Proteine], 40.0);
    // 30 % of 2200 is 660 kcal of fats, 660 / 9 g a day, and lunch takes 40 % of it; the fraction
    // is not exact in a double, hence qFuzzyCompare.
    QVERIFY(qFuzzyCompare(*week[1].rows[2].grams[Grassi], 660.0 / 9 * 0.4));
    // Rows and total must agree, so the total is checked as the sum of the rows.
    double shares = 0, kcal = 0;
    for (const PlanTable::Row &r : week[1].rows) {
        shares += r.share;
        kcal += r.kcal;
    }
    QCOMPARE(shares, week[1].total.share);
    QCOMPARE(kcal, week[1].total.kcal);
}

void TestPlan::visitReportFigures() {
    // 1800 kcal a day from 01/03/2024, 90 g of proteins, fats 30 % = 60 g.
    const History plan{
        {every(QDate(2024, 3, 1), day(1800, {20, 10, 35, 10, 25}, {grams(90), percent(30), {}}))}};
    // The 06/03 card carries meals but no total; a later card of the same day with 1600 kcal
    // replaces it, though its note stays.
    TScheda split = reportCard("06/03/2024", "", "", "", "50", "20", "Colazione saltata");
    split[Scheda::ColKcal] = "300";
    split[Scheda::PraKcal] = "1400"; // 1700 kcal, no total: a later card of the day wins
    split[Scheda::ColProteine] = "30";
    const QList<TScheda> cards{
        reportCard("01/03/2024", "82", "75", "1800", "90", "60"), // before: average only
        reportCard("05/03/2024", "80", "75", "2000", "100", "70", "Inizio"),
        split,
        reportCard("06/03/2024", "", "", "1600", "90", "60", "Cena fuori"),
        reportCard("08/03/2024", "79", "75", "", "", "", "Pesata"),
        reportCard("11/03/2024", "78,8", "74", "1900", "85", "65"),
        reportCard("12/03/2024", "77", "74", "1500", "70", "50", "Dopo"), // after
    };
    // Only 05/03 to 11/03 counts: seven days, four of them with a card.
    const VisitReport::Figures f =
        VisitReport::compute(cards, plan, QDate(2024, 3, 5), QDate(2024, 3, 11));
    // By hand: 4 days with a card of 7; weight 80 -> 78,8 over 6 days; kcal
    // (2000 + 1600 + 1900) / 3, proteins (100 + 90 + 85) / 3, fats (70 + 60 +
    // 65) / 3; on plan only 1900 (2000 and 1600 are 11 % off, 08/03 has none).
    QCOMPARE(f.chart.size(), std::size_t(4));
    // The 82 kg of 01/03 holds four days of the week ending 05/03.
    QVERIFY(qFuzzyCompare(f.chart.front().average, (82.0 * 4 + 80) / 5));
    // Weight falls 1,2 kg in 6 days, 1,2 × 7 / 6 = 1,4 kg a week; 78,8 − 74 leaves 4,8 kg. 5500 /
    // 3 gives 1833 kcal, 275 / 3 gives 92 g of proteins and 195 / 3 gives 65 g of fats.
    QCOMPARE(
        VisitReport::lines(f),
        QStringList(
            {"Periodo: dal 05/03/2024 al 11/03/2024 (7 giorni)", "Giorni con una scheda: 4 su 7",
             "Peso: da 80,0 kg (05/03/2024) a 78,8 kg (11/03/2024)",
             "Variazione: -1,2 kg, -1,4 kg a settimana", "Obiettivo: 74,0 kg (mancano 4,8 kg)",
             "Media al giorno, su 3 giorni con le chilocalorie:",
             "Chilocalorie: 1833 kcal (piano 1800 kcal)", "Proteine: 92 g (piano 90 g)",
             "Grassi: 65 g (piano 60 g)", "Carboidrati: 0 g (piano -)",
             "Giorni nel piano: 1 su 4 con una scheda"}));
    // Notes of cards outside the period are dropped; both notes of 06/03 are kept in card order.
    QCOMPARE(f.notes.size(), 4);
    QCOMPARE(f.notes[1].date, QDate(2024, 3, 6));
    QCOMPARE(f.notes[1].text, QString("Colazione saltata"));
    QCOMPARE(f.notes[2].text, QString("Cena fuori"));
    QCOMPARE(f.notes[3].text, QString("Pesata"));
}

// With no weighing, no plan and a single card, the report still gives its lines, marking the
// missing plan with "-".
void TestPlan::visitReportWithoutWeightsOrPlan() {
    const QList<TScheda> cards{reportCard("05/03/2024", "", "", "1500", "", "")};
    const VisitReport::Figures f =
        VisitReport::compute(cards, History{}, QDate(2024, 3, 5), QDate(2024, 3, 5));
    const QStringList lines = VisitReport::lines(f);
    QVERIFY(lines.contains("Peso: nessuna pesata nel periodo"));
    QVERIFY(lines.contains("Chilocalorie: 1500 kcal (piano -)"));
    QVERIFY(lines.contains("Giorni nel piano: 0 su 1 con una scheda (1 senza un piano in vigore)"));
}

// The report file holds a header line and one "fino al" date line; "link" stands for a link to a
// valid file rather than content.
void TestPlan::lastReportFile_data() {
    QTest::addColumn<QByteArray>("content"); // "link" for a link to a good file
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("problem");
    QTest::newRow("written form") << QByteArray("NUTREVO-RESOCONTO 1\r\nfino al 10/03/2024\r\n")
                                  << QDate(2024, 3, 10) << false;
    // A byte order mark, LF endings and a missing final line break are accepted.
    QTest::newRow("LF and BOM") << QByteArray("\xEF\xBB\xBFNUTREVO-RESOCONTO 1\nfino al 29/02/2024")
                                << QDate(2024, 2, 29) << false;
    QTest::newRow("no real day") << QByteArray("NUTREVO-RESOCONTO 1\r\nfino al 30/02/2024\r\n")
                                 << QDate() << true;
    QTest::newRow("another line") << QByteArray(
                                         "NUTREVO-RESOCONTO 1\r\nfino al 10/03/2024\r\nx\r\n")
                                  << QDate() << true;
    QTest::newRow("other file") << QByteArray("NUTREVO-PIANO 1\r\n") << QDate() << true;
    QTest::newRow("link") << QByteArray("link") << QDate() << true;
}

// The report path is the diary's with the suffix ".resoconto"; on any problem no end date is given
// and the message names the file.
void TestPlan::lastReportFile() {
    QFETCH(QByteArray, content);
    QFETCH(QDate, end);
    QFETCH(bool, problem);
    Folder f;
    const QString path = VisitReport::pathOf(f.diary);
    QCOMPARE(QFileInfo(path).fileName(), QString("Rossi.resoconto"));
    if (content == "link") {
        const QString real = f.dir.filePath("altro");
        Fixtures::writeFile(real, "NUTREVO-RESOCONTO 1\r\nfino al 10/03/2024\r\n");
        QVERIFY(QFile::link(real, path));
    } else {
        Fixtures::writeFile(path, content);
    }
    const VisitReport::LastReport r = VisitReport::lastReport(f.diary);
    QCOMPARE(r.end, end);
    QCOMPARE(!r.problem.isEmpty(), problem);
    if (problem)
        QVERIFY2(r.problem.contains("Rossi.resoconto"), qPrintable(r.problem));
}

void TestPlan::lastReportSavedAndDefaultStart() {
    Folder f;
    QString message;
    // A report is never the start of a diary.
    QVERIFY(!VisitReport::saveLastReport(f.diary, QDate(2024, 3, 10), &message));
    QVERIFY(!message.isEmpty());
    QVERIFY(!QFile::exists(VisitReport::pathOf(f.diary)));
    QVERIFY(VisitReport::lastReport(f.diary).problem.isEmpty());

    // An empty diary file is enough for the report to be saved.
    Fixtures::writeFile(f.diary, {});
    QVERIFY(VisitReport::saveLastReport(f.diary, QDate(2024, 3, 10), &message));
    QCOMPARE(Fixtures::readAll(VisitReport::pathOf(f.diary)),
             QByteArray("NUTREVO-RESOCONTO 1\r\nfino al 10/03/2024\r\n"));
    const QDate end = VisitReport::lastReport(f.diary).end;
    QCOMPARE(end, QDate(2024, 3, 10));

    const QDate first(2024, 1, 2), today(2024, 3, 20);
    // The next report starts the day after the last one ended, or at the first card when none was
    // made.
    QCOMPARE(VisitReport::defaultFrom(end, first, today), QDate(2024, 3, 11));
    QCOMPARE(VisitReport::defaultFrom({}, first, today), first);
    // The start never passes today, and with no card at all it is today.
    QCOMPARE(VisitReport::defaultFrom(today, first, today), today); // already reported today
    QCOMPARE(VisitReport::defaultFrom({}, {}, today), today);       // no card at all
}

void TestPlan::lastReportMerges() {
    // SideFiles::kinds lists the files that travel with a diary; the report must be among them
    // with its suffix.
    const auto kind = std::find_if(SideFiles::kinds().begin(), SideFiles::kinds().end(),
                                   [](const auto *k) { return k->suffix() == ".resoconto"; });
    QVERIFY(kind != SideFiles::kinds().end());
    Folder f;
    const QString ours = f.dir.filePath("Rossi.resoconto");
    const QString theirs = f.dir.filePath("altro.resoconto");
    const QByteArray later = VisitReport::formatLastReport(QDate(2024, 3, 20));
    Fixtures::writeFile(theirs, later);
    SideFiles::Diff d;
    QString problem;
    // Only theirs has one: it is taken.
    QVERIFY(SideFiles::compare(**kind, ours, theirs, d, &problem));
    QCOMPARE(d.items.size(), 1);
    QVERIFY(!d.items[0].conflict());
    QCOMPARE(SideFiles::merged(d), later);
    // Both, different: a conflict that keeps ours unless theirs is chosen.
    const QByteArray earlier = VisitReport::formatLastReport(QDate(2024, 3, 10));
    Fixtures::writeFile(ours, earlier);
    QVERIFY(SideFiles::compare(**kind, ours, theirs, d, &problem));
    QCOMPARE(d.items.size(), 1);
    // Two different reports conflict; merged keeps ours until takeTheirs is set on the item.
    QVERIFY(d.items[0].conflict());
    QCOMPARE(SideFiles::merged(d), earlier);
    d.items[0].takeTheirs = true;
    QCOMPARE(SideFiles::merged(d), later);
    // A damaged one merges nothing and is named.
    Fixtures::writeFile(theirs, "fino al ieri\r\n");
    // A damaged report stops compare and is named in the problem text.
    QVERIFY(!SideFiles::compare(**kind, ours, theirs, d, &problem));
    QVERIFY2(problem.contains("altro.resoconto"), qPrintable(problem));
}

void TestPlan::lastReportTravelsWithItsDiary() {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/', diary = folder + "Oro.dia";
    // Backups::folderOf gives the folder of the diary's copies; the copy files are named by the
    // day, as "2024-05-01.resoconto".
    const QString copies = Backups::folderOf(folder, "Oro");
    Fixtures::writeDiary(diary, 2);
    QString message;
    QVERIFY(VisitReport::saveLastReport(diary, QDate(2024, 5, 1), &message));
    // An empty string from daily means the copy was made; the report is copied along with the
    // diary.
    QCOMPARE(Backups::daily(folder, "Oro", QDate(2024, 5, 1)), QString());
    QVERIFY(QFile::exists(copies + "2024-05-01.resoconto"));
    QVERIFY(VisitReport::saveLastReport(diary, QDate(2024, 5, 20), &message));
    // Restoring that day's copy brings back the report of 01/05 over the one saved for 20/05.
    QCOMPARE(Backups::restore(folder, "Oro", "2024-05-01",
                              QDateTime(QDate(2024, 5, 21), QTime(8, 0, 0))),
             QString());
    QCOMPARE(VisitReport::lastReport(diary).end, QDate(2024, 5, 1));
    // Removing the diary also removes its report file.
    QVERIFY(DiaryFiles::removeListed(folder, "Oro.dia"));
    QVERIFY(!QFile::exists(diary));
    QVERIFY(!QFile::exists(VisitReport::pathOf(diary)));
}

QTEST_GUILESS_MAIN(TestPlan)
#include "tst_plan.moc"
