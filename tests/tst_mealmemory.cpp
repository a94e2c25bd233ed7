/*
 * Tests the companion file that remembers, beside a diary, the food lines behind each card's meal
 * texts: its byte format and reading back, its behaviour when damaged or replaced by a link, FIFO,
 * folder or oversized file, and how saved meals stay tied to cards through deletions and a second
 * process writing the same diary. They also cover the usual foods drawn from recent cards, the
 * listing and copying of meals between cards, and the companion travelling with daily backups,
 * restore, import and removal. Most tests build cards with the MealCards helpers, save them with
 * MealMemory::saveCard, and then read the companion back with load, forCard or mealsOf. The tests
 * that use the shared temporary folder each give their diary a different name, so their order does
 * not matter.
 */
#include "Fixtures.h"
#include "MealCards.h"

#include "diaries/DiaryFiles.h"
#include "diaries/DiaryImport.h"
#include "foods/MealCopy.h"
#include "foods/MealMemory.h"
#include "storage/Backups.h"
#include "storage/DiaryCompanions.h"
#include "storage/DiaryFile.h"
#include "storage/Formats.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <sys/stat.h>

using MealCards::breakfast;
using MealCards::breakfastOnly;
using MealCards::dated;
using MealCards::food;
using MealCards::withMeals;

// Registers CardMeals as a metatype so QTest can use it as a data column in roundTrip_data and
// fetch it in roundTrip.
Q_DECLARE_METATYPE(CardMeals)

namespace {
// Returns an empty string when the two meals match, otherwise a short reason for the failure
// message: first the five typed texts, then the line count, then each line's food identity,
// portion and nutrient values in order.
QString same(const RememberedMeal &a, const RememberedMeal &b) {
    const MealTexts &x = a.typed, &y = b.typed;
    if (QStringList{x.foods, x.proteine, x.grassi, x.carbo, x.kcal} !=
        QStringList{y.foods, y.proteine, y.grassi, y.carbo, y.kcal})
        return QStringLiteral("typed texts differ");
    if (a.lines.size() != b.lines.size())
        return QStringLiteral("%1 lines, not %2").arg(a.lines.size()).arg(b.lines.size());
    // A plain == would report two NaN values as different, so a NaN on both sides counts as equal
    // here.
    const auto eq = [](double u, double v) { return (std::isnan(u) && std::isnan(v)) || u == v; };
    for (qsizetype i = 0; i < a.lines.size(); ++i) {
        const MealLine &l = a.lines[i], &m = b.lines[i];
        const Food &f = l.food, &g = m.food;
        if (f.name != g.name || f.ndb != g.ndb || f.recipe != g.recipe || l.unit != m.unit ||
            !eq(l.grams, m.grams) || !eq(l.unitGrams, m.unitGrams) || !eq(f.kcal, g.kcal) ||
            !eq(f.proteine, g.proteine) || !eq(f.grassi, g.grassi) || !eq(f.carbo, g.carbo) ||
            !eq(f.fibre, g.fibre) || !eq(f.zuccheri, g.zuccheri) || !eq(f.saturi, g.saturi) ||
            !eq(f.sodio, g.sodio))
            return QStringLiteral("line %1 (%2) differs").arg(i).arg(f.name);
    }
    return {};
}

// Presence must match for each of the kMeals slots, and contents are checked only where a meal is
// expected; a failing QCOMPARE or QVERIFY2 returns from this helper and marks the calling test
// failed.
void compareMeals(const CardMeals &got, const CardMeals &want) {
    for (int m = 0; m < MealMemory::kMeals; ++m) {
        QCOMPARE(bool(got[m]), bool(want[m]));
        if (want[m]) {
            const QString why = same(*got[m], *want[m]);
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("meal %1: %2").arg(m).arg(why)));
        }
    }
}

// Every card of the diary: its remembered meals give back its texts.
int cardsWithBreakfast(const QString &diary, const MealMemory &memory, int *wrong) {
    // Counts the cards whose first meal is remembered; cards without one are skipped and are not
    // checked.
    int held = 0;
    *wrong = 0;
    DiaryFile::forEachRecord(diary, [&](qint64, const char *record) {
        // Each raw record is decoded into a card before its remembered meals are looked up.
        const TScheda card = TScheda::fromBytes(record);
        const CardMeals meals = memory.mealsOf(card);
        if (!meals[0])
            return true;
        ++held;
        // Writing the remembered meals back into the card must give exactly its stored bytes,
        // which shows that the food lines still match the texts.
        if (withMeals(card, meals).toBytes() != card.toBytes())
            ++*wrong;
        return true;
    });
    return held;
}

// If the diary cannot be opened, a default Place is returned.
DiaryFile::Place lastPlace(const QString &diary) {
    DiaryFile f;
    DiaryFile::Place p;
    if (f.open(diary, DiaryFile::Mode::Read))
        f.readPlace(f.count() - 1, p);
    return p;
}
} // namespace

// The foods of the meals remembered beside a diary: the file's form, its tie to
// the cards, what happens when it is damaged or hostile, the usual foods, the
// copy of meals and the file going with its diary.
class TestMealMemory : public QObject {
    Q_OBJECT
private slots:
    // Set before any test runs, so every save that waits for the diary lock uses this timeout.
    void initTestCase() { SafeIo::setLockTimeout(5000); }
    void roundTrip_data();
    void roundTrip();
    void damagedOrHostileFile_data();
    void damagedOrHostileFile();
    void tieFollowsItsCard();
    void tieAcrossProcesses();
    void usualFoods();
    void lastCardsFromTheEnd();
    void copyMeals_data();
    void copyMeals();
    void goesWithItsDiary();

private:
    // Shared folder for the tests that do not make their own; it lives as long as the test object.
    QTemporaryDir dir_;
};

void TestMealMemory::roundTrip_data() {
    QTest::addColumn<CardMeals>("meals");
    QTest::newRow("no meal") << CardMeals{};

    CardMeals typedOnly;
    // A meal with typed texts and no food lines; the five texts are, in order, foods, protein,
    // fat, carbohydrate and kcal, as in same().
    typedOnly[2] = RememberedMeal{{"Minestrone della nonna", "5", "", "20", "0"}, {}};
    QTest::newRow("no line, typed text") << typedOnly;

    CardMeals separators;
    // Tabs, newlines, CRs and literal backslashes in names would break a tab-separated line unless
    // they are escaped, so all of them must come back unchanged.
    separators[0] = RememberedMeal{{"Caffè\tamaro", "", "", "", ""},
                                   {{food("Pane\tdi segale", 259, 8.5, 3.3, 48.3), 30},
                                    {food("Crema \\t \\\\ fine\\", 200, 1, 1, 1), 15},
                                    {food("Due\nrighe\r\n", 100, 1, 1, 1), 5}}};
    QTest::newRow("separators and escapes in names") << separators;

    CardMeals accents;
    accents[4] = RememberedMeal{{},
                                {{food("Crème brûlée à l'orange", 280, 4, 15, 30), 120},
                                 {food("Tè verde 日本茶", 1, 0.2, 0, 0), 250}}};
    QTest::newRow("accents and other scripts") << accents;

    CardMeals portions;
    // Three slices: grams 3 × 33.5 = 100.5, unit "1 fetta" with 33.5 g each, so the quantity reads
    // as 3.
    MealLine slices{MealCards::bread(), 3 * 33.5, QStringLiteral("1 fetta"), 33.5};
    Food oil = food("Olio extravergine di oliva", 884, 0, 100, 0);
    oil.ndb = 4053;
    oil.sodio = 2; // the other three unknown
    // Half a spoon of oil is 0.5 × 13.5 = 6.75 g; its NaN-free sodium and known ndb must survive
    // next to the unknown nutrients.
    portions[1] = RememberedMeal{{}, {slices, {oil, 0.5 * 13.5, "1 cucchiaio", 13.5}}};
    portions[3] = breakfast("Mela", 7);
    QTest::newRow("portions, unknown values, two meals") << portions;

    // A hundred lines: twenty in each meal, as many as the card's foods text holds.
    CardMeals many;
    for (auto &meal : many) {
        meal.emplace();
        for (int i = 0; i < 20; ++i)
            meal->lines.append({food(QStringLiteral("x%1").arg(i % 10), 100, 1, 2, 3), 1.0 + i});
    }
    QTest::newRow("many lines") << many;
}

void TestMealMemory::roundTrip() {
    QFETCH(CardMeals, meals);
    // The card carries the texts that the meals produce, so mealsOf can tie the meals back to it.
    const TScheda card = withMeals(dated("01/02/2024"), meals);
    MealMemory memory;
    // remember returns the number of meals stored: 0 for "no meal", 2 for the portions row, 5 for
    // "many lines".
    const int count = int(std::count_if(meals.begin(), meals.end(), [](auto &m) { return !!m; }));
    QCOMPARE(memory.remember(card, meals), count);
    const QByteArray bytes = memory.bytes();
    QVERIFY(bytes.startsWith("NUTREVO-PASTI 1\n"));

    // Both the file and a CRLF copy of it must read without a problem and write back byte for byte
    // as the LF original.
    for (const QByteArray &text : {bytes, QByteArray(bytes).replace("\n", "\r\n")}) {
        MealMemory back;
        back.read(text, "Rossi.pasti");
        QCOMPARE(back.problem(), QString());
        QCOMPARE(back.size(), qsizetype(count));
        compareMeals(back.mealsOf(card), meals);
        QCOMPARE(back.bytes(), bytes);
    }
}

void TestMealMemory::damagedOrHostileFile_data() {
    QTest::addColumn<QString>("kind");
    // Rows of kind "line" damage one food line; all other kinds replace or corrupt the whole file.
    QTest::addColumn<QByteArray>("badLine"); // replaces the second meal's first food line
    QTest::addColumn<bool>("written");       // a later save still writes the file
    // A well-formed food line; the rows below change its quantity field "41", its name or its
    // field count.
    const QByteArray good = "L\tt\t18064\tPane comune\t41\tg\t1\t266\t8.85\t3.33\t50.61\t\t\t\t";
    QTest::newRow("quantity 0") << "line" << QByteArray(good).replace("\t41\t", "\t0\t") << true;
    QTest::newRow("negative quantity")
        << "line" << QByteArray(good).replace("\t41\t", "\t-41\t") << true;
    // 3 units of 40000 g each is 120000 g, just over the 100 kg limit the row name gives.
    QTest::newRow("above 100 kg") << "line"
                                  << QByteArray(good).replace("\t41\tg\t1\t",
                                                              "\t3\t1 sacco\t40000\t")
                                  << true;
    QTest::newRow("not a number") << "line" << QByteArray(good).replace("\t41\t", "\tquaranta\t")
                                  << true;
    QTest::newRow("unknown escape")
        << "line" << QByteArray(good).replace("Pane", "Pa\\ne\\q") << true;
    // Dropping everything from the last tab removes one field.
    QTest::newRow("fields missing") << "line" << good.left(good.lastIndexOf('\t')) << true;
    // Whole-file kinds: the next save must report a problem instead of writing the file.
    QTest::newRow("later version") << "version" << QByteArray() << false;
    QTest::newRow("not a meals file") << "foreign" << QByteArray() << false;
    QTest::newRow("link to a good file") << "link" << QByteArray() << false;
    QTest::newRow("link to /dev/zero") << "zero" << QByteArray() << false;
    QTest::newRow("FIFO") << "fifo" << QByteArray() << false;
    QTest::newRow("folder") << "folder" << QByteArray() << false;
    QTest::newRow("above the cap") << "large" << QByteArray() << false;
}

void TestMealMemory::damagedOrHostileFile() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, badLine);
    QFETCH(bool, written);
    QTemporaryDir dir, outside;
    const QString diary = dir.filePath("Rossi.dia");
    const QString pasti = dir.filePath("Rossi.pasti");
    // Only the first two cards are saved now; the third is saved after the damage, to see whether
    // saving still works.
    TScheda cards[3];
    for (int i = 0; i < 3; ++i) {
        const CardMeals m = breakfastOnly("Mela", i);
        cards[i] = withMeals(dated(QStringLiteral("0%1/03/2024").arg(i + 1)), m);
        if (i < 2)
            QVERIFY(MealMemory::saveCard(diary, {}, cards[i], m).problem.isEmpty());
    }
    QByteArray text = Fixtures::readAll(pasti);
    if (kind == "line") {
        // The last "P" line starts the second card's meal; the next "\nL\t" after it is its first
        // food line, and +1 moves past the newline onto the 'L'.
        const qsizetype second = text.indexOf("\nL\t", text.lastIndexOf("\nP\t")) + 1;
        // The newline ending the old line is kept, so the bad line takes its place exactly.
        text = text.left(second) + badLine + text.mid(text.indexOf('\n', second));
        Fixtures::writeFile(pasti, text);
    } else if (kind == "version") {
        Fixtures::writeFile(pasti, QByteArray(text).replace("PASTI 1", "PASTI 2"));
    } else if (kind == "foreign") {
        Fixtures::writeFile(pasti, "Pasti di Mario: pane, mela\n");
    } else {
        QVERIFY(QFile::remove(pasti));
        const QString target = outside.filePath("altro.pasti");
        Fixtures::writeFile(target, text);
        if (kind == "link")
            QVERIFY(QFile::link(target, pasti));
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", pasti));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(pasti).constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(pasti));
        else if (kind == "large") {
            Fixtures::writeFile(pasti, text);
            QFile f(pasti);
            // One byte over the companion's size cap.
            QVERIFY(f.resize(DiaryCompanions::kMeals.cap + 1));
        }
    }
    // Taken before any read or save, so the final check shows nothing was written through a link.
    const QByteArray outsideBefore = Fixtures::readAll(outside.filePath("altro.pasti"));

    // Reported by name, opening the meal or the whole file; the diary opens;
    // what can be read is used.
    QString problem;
    // The damaged card's meal is not returned, and the problem names the companion by its native
    // path.
    QVERIFY(!MealMemory::forCard(diary, cards[1], &problem)[0]);
    QVERIFY2(problem.contains(QDir::toNativeSeparators(pasti)), qPrintable(problem));
    MealMemory whole;
    QVERIFY(!whole.load(pasti));
    QVERIFY2(whole.problem().contains(QDir::toNativeSeparators(pasti)),
             qPrintable(whole.problem()));
    // Only a single damaged line leaves the first card's meal readable; any whole-file fault loses
    // it too.
    QCOMPARE(bool(MealMemory::forCard(diary, cards[0])[0]), kind == "line");
    {
        DiaryFile f;
        QVERIFY(f.open(diary, DiaryFile::Mode::Read));
        // The diary itself is untouched and still holds both cards.
        QCOMPARE(f.count(), 2);
    }

    // The next save keeps the card; the file is written only where that is safe.
    const QByteArray before = QFileInfo(pasti).isFile() ? Fixtures::readAll(pasti) : QByteArray();
    const auto saved = MealMemory::saveCard(diary, {}, cards[2], breakfastOnly("Mela", 2));
    QCOMPARE(saved.card.outcome, DiaryFile::Outcome::Saved);
    // A save with a damaged line is clean; a save with a bad whole file reports a problem, but the
    // card itself is still saved.
    QCOMPARE(saved.problem.isEmpty(), written);
    if (written) {
        const QByteArray after = Fixtures::readAll(pasti);
        // The unreadable line is carried over verbatim rather than dropped.
        QVERIFY2(after.contains("\n" + badLine + "\n"), "the damaged meal is kept as it was");
        QVERIFY(MealMemory::forCard(diary, cards[2])[0]);
        QVERIFY(MealMemory::forCard(diary, cards[0])[0]);
    } else {
        QVERIFY2(saved.problem.contains(QDir::toNativeSeparators(pasti)),
                 qPrintable(saved.problem));
        // The oversized file is left out, since only its path in the message is checked.
        if (QFileInfo(pasti).isFile() && !QFileInfo(pasti).isSymLink() && kind != "large")
            QCOMPARE(Fixtures::readAll(pasti), before);
        // Links stay links; the save never replaces them with a regular file.
        QVERIFY(QFileInfo(pasti).isSymLink() == (kind == "link" || kind == "zero"));
    }
    QCOMPARE(Fixtures::readAll(outside.filePath("altro.pasti")), outsideBefore);
}

void TestMealMemory::tieFollowsItsCard() {
    const QString diary = dir_.filePath("tie.dia");
    // Three days, then two cards of one date with their own breakfasts.
    const QStringList dates = {"01/03/2024", "02/03/2024", "03/03/2024", "04/03/2024",
                               "04/03/2024"};
    QList<CardMeals> meals;
    for (int i = 0; i < dates.size(); ++i) {
        meals << breakfastOnly("Mela", i);
        QVERIFY(MealMemory::saveCard(diary, {}, withMeals(dated(dates[i]), meals[i]), meals[i])
                    .problem.isEmpty());
    }
    // The first card goes: the others have moved up and keep their meals.
    QCOMPARE(DiaryFile::removeCard(diary, 0).outcome, DiaryFile::Outcome::Saved);
    // After the removal, card k holds what card k+1 held, and must still find that card's meals.
    for (int k = 0; k < 4; ++k) {
        DiaryFile f;
        TScheda card;
        QVERIFY(f.open(diary, DiaryFile::Mode::Read) && f.read(k, card));
        compareMeals(MealMemory::forCard(diary, card), meals[k + 1]);
    }
    // A third card of that date with the same breakfast shares it.
    const TScheda twin = withMeals(dated("04/03/2024"), meals[3]);
    compareMeals(MealMemory::forCard(diary, twin), meals[3]);

    // Changed by hand, the breakfast is typed; its lines and those of the
    // deleted card go with the next save.
    DiaryFile::Place place;
    {
        DiaryFile f;
        QVERIFY(f.open(diary, DiaryFile::Mode::Read) && f.readPlace(0, place));
    }
    // Extra words in the breakfast text no longer match the remembered lines, so the meal is
    // dropped for this card.
    TScheda changed = TScheda::fromBytes(place.record.constData());
    changed[Scheda::Colazione] += " e un caffè";
    QVERIFY(MealMemory::saveCard(diary, place, changed, meals[1]).problem.isEmpty());
    QVERIFY(!MealMemory::forCard(diary, changed)[0]);
    MealMemory memory;
    QVERIFY(memory.load(MealMemory::pathOf(diary)));
    // Five cards saved, one deleted and one edited leaves 5 − 1 − 1 = 3 meals.
    QCOMPARE(memory.size(), 3);
    // The deleted card's date no longer appears anywhere in the file.
    QVERIFY(!Fixtures::readAll(MealMemory::pathOf(diary)).contains("\t01/03/2024\t"));
}

void TestMealMemory::tieAcrossProcesses() {
    const QString diary = dir_.filePath("two.dia");
    // Four cards of this workstation; the other one deletes the first two while
    // both append cards with remembered meals.
    for (int i = 0; i < 4; ++i)
        QVERIFY(MealMemory::saveCard(diary, {},
                                     withMeals(dated("19/03/2024"), breakfastOnly("Here", i)),
                                     breakfastOnly("Here", i))
                    .problem.isEmpty());
    QProcess other;
    // The helper program is given the diary, a "meals" mode, a name, 25 and 2, matching the 25
    // appends and 2 deletions described above.
    other.start(NUTREVO_DIARY_DRIVER, {diary, "meals", "There", "25", "2"});
    QVERIFY(other.waitForStarted());
    // Cards 4 to 28, 25 more while the other process runs, so 29 come from this side.
    for (int i = 4; i < 29; ++i) {
        const auto r = MealMemory::saveCard(
            diary, {}, withMeals(dated("19/03/2024"), breakfastOnly("Here", i)),
            breakfastOnly("Here", i));
        QCOMPARE(r.card.outcome, DiaryFile::Outcome::Saved);
        QVERIFY2(r.problem.isEmpty(), qPrintable(r.problem));
    }
    QVERIFY(other.waitForFinished(60000));
    QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());

    MealMemory memory;
    QVERIFY2(memory.load(MealMemory::pathOf(diary)), qPrintable(memory.problem()));
    int wrong = 0;
    // 29 here plus 25 there, less the 2 deleted, gives 52 cards with a breakfast, each matching
    // its texts.
    QCOMPARE(cardsWithBreakfast(diary, memory, &wrong), 29 + 25 - 2);
    QCOMPARE(wrong, 0);
    // A save after the deletions drops the meals of the two cards that went.
    const DiaryFile::Place last = lastPlace(diary);
    // Resaving the last card unchanged triggers the pruning of meals whose cards have gone.
    QVERIFY(MealMemory::saveCard(diary, last, TScheda::fromBytes(last.record.constData()),
                                 memory.mealsOf(TScheda::fromBytes(last.record.constData())))
                .problem.isEmpty());
    QVERIFY(memory.load(MealMemory::pathOf(diary)));
    QCOMPARE(memory.size(), 29 + 25 - 2);
}

void TestMealMemory::usualFoods() {
    const QString diary = dir_.filePath("usual.dia");
    const QDate today(2024, 5, 31);
    Food milk = food("Latte intero", 61, 3.15, 3.25, 4.8);
    milk.ndb = 1077;
    Food jam = food("Marmellata", 278, 0.37, 0.07, 68.86);
    Food old = food("Fette biscottate", 408, 11.3, 6, 77.3);
    Food pasta = food("Pasta di semola", 371, 13.04, 1.51, 74.67);
    pasta.ndb = 20120;
    // 45 days: bread every day (50 g, but 60 g on five of them), milk by the cup
    // on ten days, jam on three, rusks only before the 30 days.
    for (int d = 44; d >= 0; --d) {
        CardMeals m;
        m[0].emplace();
        // Bread is 60 g when d is 0, 7, 14, 21 or 28 and 50 g on every other day.
        m[0]->lines.append({MealCards::bread(), d % 7 == 0 && d < 35 ? 60.0 : 50.0});
        if (d < 10)
            m[0]->lines.append({milk, 244, "1 tazza", 244});
        if (d < 3)
            m[0]->lines.append({jam, 20});
        if (d >= 30)
            m[0]->lines.append({old, 30});
        m[2].emplace();
        m[2]->lines.append({pasta, 80});
        const TScheda card = withMeals(dated(Formats::date(today.addDays(-d))), m);
        // Saved oldest first, so the last card is today and the one before it is yesterday.
        QVERIFY(MealMemory::saveCard(diary, {}, card, m).problem.isEmpty());
    }
    // Yesterday's breakfast changed by hand no longer counts.
    {
        DiaryFile f;
        DiaryFile::Place p;
        // count − 2 is yesterday's card; its edited kcal field no longer matches its remembered
        // lines.
        QVERIFY(f.open(diary, DiaryFile::Mode::Read) && f.readPlace(f.count() - 2, p));
        f.close();
        TScheda card = TScheda::fromBytes(p.record.constData());
        card[Scheda::ColKcal] = "999";
        QCOMPARE(DiaryFile::save(diary, p, card).outcome, DiaryFile::Outcome::Saved);
    }

    // The expected counts show that only days 0 to 29 count: bread 30 − 1 edited = 29, milk 10 − 1
    // = 9, jam 3 − 1 = 2, and the rusks (days 30 to 44) are gone. Bread shows 50 g, its 24 days
    // outweighing the 5 at 60 g, though today has 60.
    const QList<MealMemory::UsualFood> usual = MealMemory::usualFoods(diary, 0, today);
    QStringList names;
    for (const auto &u : usual)
        names << QStringLiteral("%1 %2x %3 %4")
                     .arg(u.line.food.name)
                     .arg(u.uses)
                     .arg(u.line.unit.isEmpty() ? QStringLiteral("g") : u.line.unit)
                     .arg(u.line.quantity());
    QCOMPARE(names, (QStringList{"Pane comune 29x g 50", "Latte intero 9x 1 tazza 1",
                                 "Marmellata 2x g 20"}));
    // The unit portion keeps its grams: 244 g over 244 g per cup is a quantity of 1.
    QCOMPARE(usual[1].line.grams, 244.0);
    QCOMPARE(usual[0].last, today);
    // Meal 2 holds only the pasta; meal 4 was never filled.
    QCOMPARE(MealMemory::usualFoods(diary, 2, today).size(), 1);
    QVERIFY(MealMemory::usualFoods(diary, 4, today).isEmpty());
    QVERIFY(MealMemory::usualFoods(dir_.filePath("nessuno.dia"), 0, today).isEmpty());
    // Asking about a missing diary must not create it.
    QVERIFY(!QFile::exists(dir_.filePath("nessuno.dia")));
}

void TestMealMemory::lastCardsFromTheEnd() {
    const QString diary = dir_.filePath("last.dia");
    QVERIFY(Fixtures::writeDiary(diary, 30));
    const QList<MealCopy::Listed> last = MealCopy::lastCards(diary);
    // By default the 14 newest cards, newest first: positions 29 down to 16.
    QCOMPARE(last.size(), 14);
    QCOMPARE(last.first().position, 29);
    QCOMPARE(last.first().card[Scheda::Paziente], "Card 30");
    QCOMPARE(last.last().position, 16);
    QCOMPARE(MealCopy::lastCards(diary, 40).size(), 30);
    QVERIFY(MealCopy::lastCards(dir_.filePath("manca.dia")).isEmpty());
    QVERIFY(!QFile::exists(dir_.filePath("manca.dia")));

    // The latest earlier day, wherever its card stands; of two, the later card.
    const QString days = dir_.filePath("days.dia");
    // Positions 0 to 4 are 10, 12, 11, "ieri" and 12 April; the text that is not a date never
    // matches.
    for (const char *d : {"10/04/2024", "12/04/2024", "11/04/2024", "ieri", "12/04/2024"})
        QCOMPARE(DiaryFile::save(days, -1, dated(d)).outcome, DiaryFile::Outcome::Saved);
    // The latest date before 13 April is the 12th, held at positions 1 and 4; the later card, 4,
    // wins.
    QCOMPARE(MealCopy::latestBefore(days, QDate(2024, 4, 13)).position, 4);
    QCOMPARE(MealCopy::latestBefore(days, QDate(2024, 4, 12)).position, 2);
    QCOMPARE(MealCopy::latestBefore(days, QDate(2024, 4, 10)).position, -1);
    // A day picked on the calendar: of two cards of one date, the later.
    QCOMPARE(MealCopy::onDate(days, QDate(2024, 4, 12)).position, 4);
    QCOMPARE(MealCopy::onDate(days, QDate(2024, 4, 11)).position, 2);
    QCOMPARE(MealCopy::onDate(days, QDate(2024, 4, 13)).position, -1);
}

void TestMealMemory::copyMeals_data() {
    QTest::addColumn<QList<int>>("chosen");
    // The destination's breakfast (kcal 2), its afternoon meal and its 900 kcal dinner count as
    // filled; the snack of "0" kcal does not.
    QTest::addColumn<QList<int>>("asked"); // the chosen meals that hold something
    QTest::addColumn<QString>("total");
    QTest::newRow("one meal") << QList<int>{3} << QList<int>{3} << "978";
    QTest::newRow("five meals") << QList<int>{0, 1, 2, 3, 4} << QList<int>{0, 3, 4} << "1219";
}

void TestMealMemory::copyMeals() {
    QFETCH(QList<int>, chosen);
    QFETCH(QList<int>, asked);
    QFETCH(QString, total);
    // Yesterday: breakfast and snack remembered, lunch typed by hand.
    CardMeals fromMeals;
    fromMeals[0] = breakfast("Mela", 10);
    fromMeals[1] = breakfast("Pera", 0);
    fromMeals[3] = RememberedMeal{{}, {{food("Yogurt", 61, 3.5, 3.3, 4.7), 125}}};
    TScheda from = withMeals(dated("01/04/2024"), fromMeals);
    from[Scheda::Pranzo] = "pizza margherita";
    from[Scheda::PraKcal] = "800";
    from[Scheda::CenKcal] = "";
    // Today: a breakfast typed, a snack of 0, an afternoon meal remembered.
    CardMeals toMeals;
    toMeals[3] = breakfast("Kiwi", 3);
    TScheda to = withMeals(dated("02/04/2024"), toMeals);
    to[Scheda::Colazione] = "caffè";
    to[Scheda::ColKcal] = "2";
    to[Scheda::SpuKcal] = "0";
    to[Scheda::CenKcal] = "900";
    const TScheda before = to;

    // filled lists the chosen meals that already hold something, so that the user can be asked
    // before they are overwritten.
    QCOMPARE(MealCopy::filled(to, chosen), asked);
    MealCopy::copy(from, fromMeals, to, toMeals, chosen);
    for (int m = 0; m < MealMemory::kMeals; ++m) {
        const bool copied = chosen.contains(m);
        // Every card field of a copied meal equals the source; every other meal's fields stay as
        // they were.
        for (int f : MealMemory::fields(m))
            QCOMPARE(to[f], copied ? from[f] : before[f]);
        if (copied)
            compareMeals({toMeals[m]}, {fromMeals[m]});
    }
    // The day's total follows the copied meals, so it differs between the two rows.
    QCOMPARE(to[Scheda::TotKcal], total);
    QCOMPARE(to[Scheda::Data], "02/04/2024");
    // The meals copied are remembered for the card they are in now.
    QCOMPARE(MealMemory().remember(to, toMeals),
             int(std::count_if(toMeals.begin(), toMeals.end(), [](auto &m) { return !!m; })));
}

void TestMealMemory::goesWithItsDiary() {
    QTemporaryDir folder;
    const QString programFolder = folder.path() + '/';
    const QString diary = programFolder + "Verdi.dia";
    const QString pasti = programFolder + "Verdi.pasti";
    const CardMeals m = breakfastOnly("Mela", 1);
    QVERIFY(
        MealMemory::saveCard(diary, {}, withMeals(dated("01/05/2024"), m), m).problem.isEmpty());
    // A subject data file, which must survive the diary's removal.
    Fixtures::writeFile(programFolder + "Verdi.ini", "[Dati Personali]\r\n");
    const QByteArray first = Fixtures::readAll(pasti);

    // The daily copy holds it; a change of it alone makes the next day's copy.
    QCOMPARE(Backups::daily(programFolder, "Verdi", QDate(2024, 5, 1)), QString());
    const QString copies = Backups::folderOf(programFolder, "Verdi");
    QCOMPARE(Fixtures::readAll(copies + "2024-05-01.pasti"), first);
    Fixtures::writeFile(pasti, QByteArray("NUTREVO-PASTI 1\n"));
    // Only the companion changed, and that alone is enough for a second daily copy; the list is
    // newest first.
    QCOMPARE(Backups::daily(programFolder, "Verdi", QDate(2024, 5, 2)), QString());
    QCOMPARE(Backups::list(programFolder, "Verdi"), (QStringList{"2024-05-02", "2024-05-01"}));

    // A restore puts it back, keeping the one in use as a copy.
    QCOMPARE(Backups::restore(programFolder, "Verdi", "2024-05-01",
                              QDateTime(QDate(2024, 5, 3), QTime(9, 0))),
             QString());
    QCOMPARE(Fixtures::readAll(pasti), first);
    QCOMPARE(Fixtures::readAll(copies + "2024-05-03-090000.pasti"),
             QByteArray("NUTREVO-PASTI 1\n"));

    // Copied into a data folder with its diary.
    QTemporaryDir data;
    const auto imported = DiaryImport::copyIn(programFolder, data.path() + '/', "Verdi.dia");
    QVERIFY2(imported.copied && imported.message.isEmpty(), qPrintable(imported.message));
    QCOMPARE(Fixtures::readAll(data.filePath("Verdi.pasti")), first);

    // Deleted with it; the subject data stays, as it always has.
    QVERIFY(DiaryFiles::removeListed(programFolder, "Verdi.dia"));
    QVERIFY(!QFile::exists(pasti));
    QVERIFY(QFile::exists(programFolder + "Verdi.ini"));
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestMealMemory)
#include "tst_mealmemory.moc"
