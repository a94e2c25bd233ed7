#include "MealCards.h"

#include "foods/DayNutrients.h"

#include <QTemporaryDir>
#include <QTest>

using MealCards::dated;
using MealCards::withMeals;

namespace {
Food known(const QString &name, double fibre, double sugars, double saturated, double sodium) {
    Food f = MealCards::food(name, 100, 5, 5, 10);
    f.fibre = fibre;
    f.zuccheri = sugars;
    f.saturi = saturated;
    f.sodio = sodium;
    return f;
}

// Breakfast: 50 g oats and 200 g milk. Lunch: 80 g pasta.
// Fibre 5 + 0 + 2,4 = 7,4; sugars 0,5 + 9,6 + 2,16 = 12,26; saturated fat
// 0,6 + 3,8 + 0,2 = 4,6; sodium 3 + 86 + 4,8 = 93,8 mg, salt 0,2345 g.
CardMeals twoMeals() {
    CardMeals m;
    m[0] = RememberedMeal{
        {}, {{known("Avena", 10, 1, 1.2, 6), 50}, {known("Latte", 0, 4.8, 1.9, 43), 200}}};
    m[2] = RememberedMeal{{}, {{known("Pasta", 3, 2.7, 0.25, 6), 80}}};
    return m;
}

// The card as a user leaves it: the remembered meals applied, and a dinner
// typed by hand.
TScheda dayCard(const CardMeals &meals) {
    TScheda c = withMeals(dated(QStringLiteral("03/02/2025")), meals);
    c[Scheda::Cena] = QStringLiteral("Minestrone");
    c[Scheda::CenKcal] = QStringLiteral("250");
    return c;
}
} // namespace

class TestDayNutrients : public QObject {
    Q_OBJECT
private slots:
    void sumsOnlyTheMealsTheCardStillHolds();
    void gaps_data();
    void gaps();
    void diaryDaysFromOneRead();
};

void TestDayNutrients::sumsOnlyTheMealsTheCardStillHolds() {
    const CardMeals meals = twoMeals();
    TScheda card = dayCard(meals);
    DayNutrients d = DayNutrients::of(card, meals);
    QVERIFY(d.any);
    QCOMPARE(d.gaps, unsigned(DayNutrients::TypedMeal));
    QCOMPARE(NutrientMath::oneDecimal(d.sum.fibre), QStringLiteral("7,4"));
    QCOMPARE(NutrientMath::oneDecimal(d.sum.zuccheri), QStringLiteral("12,3"));
    QCOMPARE(NutrientMath::oneDecimal(d.sum.saturi), QStringLiteral("4,6"));
    QCOMPARE(NutrientMath::oneDecimal(d.sum.sodio), QStringLiteral("93,8"));
    QCOMPARE(d.text(), QStringLiteral("Fibre 7,4 g · Zuccheri 12,3 g · Grassi saturi 4,6 g · "
                                      "Sale 0,2 g (solo i pasti composti con Alimenti)"));

    // Lunch changed by hand after "Applica" no longer counts, and counts as typed.
    card[Scheda::PraKcal] = QStringLiteral("999");
    d = DayNutrients::of(card, meals);
    QCOMPARE(NutrientMath::oneDecimal(d.sum.fibre), QStringLiteral("5"));
    QCOMPARE(d.gaps, unsigned(DayNutrients::TypedMeal));

    // With breakfast gone too nothing is shown, even though dinner is there.
    card[Scheda::Colazione] = QStringLiteral("Caffè");
    d = DayNutrients::of(card, meals);
    QVERIFY(!d.any);
    QVERIFY(d.text().isEmpty());
}

void TestDayNutrients::gaps_data() {
    QTest::addColumn<bool>("typedDinner");
    QTest::addColumn<bool>("typedPartOfLunch");
    QTest::addColumn<bool>("foodWithoutSodium");
    QTest::addColumn<unsigned>("gaps");
    QTest::addColumn<QString>("note");
    const unsigned typed = DayNutrients::TypedMeal, missing = DayNutrients::MissingValue;
    QTest::newRow("whole day") << false << false << false << 0u << QString();
    QTest::newRow("typed meal") << true << false << false << typed
                                << "(solo i pasti composti con Alimenti)";
    QTest::newRow("meal with a typed part")
        << false << true << false << typed << "(solo i pasti composti con Alimenti)";
    QTest::newRow("food without a value")
        << false << false << true << missing << "(alcuni alimenti senza dati)";
    QTest::newRow("both") << true << false << true << (typed | missing)
                          << "(solo i pasti composti con Alimenti; alcuni alimenti senza dati)";
}

void TestDayNutrients::gaps() {
    QFETCH(bool, typedDinner);
    QFETCH(bool, typedPartOfLunch);
    QFETCH(bool, foodWithoutSodium);
    QFETCH(unsigned, gaps);
    QFETCH(QString, note);
    CardMeals meals = twoMeals();
    if (typedPartOfLunch)
        meals[2]->typed = {QStringLiteral("Insalata"), {}, {}, {}, QStringLiteral("30")};
    if (foodWithoutSodium)
        meals[2]->lines.append({MealCards::food(QStringLiteral("Olio"), 899, 0, 100, 0), 10});
    TScheda card = withMeals(dated(QStringLiteral("03/02/2025")), meals);
    // A new card's zeros are not a meal typed by hand.
    for (int f : {Scheda::SpuKcal, Scheda::MerKcal, Scheda::CenKcal})
        card[f] = QStringLiteral("0");
    if (typedDinner)
        card[Scheda::Cena] = QStringLiteral("Pizza");
    const DayNutrients d = DayNutrients::of(card, meals);
    QCOMPARE(d.gaps, gaps);
    QVERIFY2(note.isEmpty() ? d.text().endsWith(QStringLiteral(" g")) : d.text().endsWith(note),
             qPrintable(d.text()));
}

void TestDayNutrients::diaryDaysFromOneRead() {
    QTemporaryDir dir;
    const QString diary = dir.filePath(QStringLiteral("prova.dia"));
    const CardMeals meals = twoMeals();
    // A day without meals, the day's card, then a second card of the day with
    // only lunch: the last card of a day with remembered meals is the day's.
    CardMeals lunch;
    lunch[2] = meals[2];
    TScheda other = withMeals(dated(QStringLiteral("03/02/2025")), lunch);
    other[Scheda::Paziente] = QStringLiteral("Seconda");
    const TScheda cards[] = {dated(QStringLiteral("02/02/2025")), dayCard(meals), other,
                             withMeals(dated(QStringLiteral("5/2/2025")), meals)};
    const CardMeals held[] = {{}, meals, lunch, meals};
    for (int i = 0; i < 4; ++i)
        QVERIFY(MealMemory::saveCard(diary, {}, cards[i], held[i]).problem.isEmpty());

    QString problem;
    const QHash<QDate, DayNutrients> days = DayNutrients::ofDiary(diary, &problem);
    QVERIFY(problem.isEmpty());
    // The day without meals is not there, nor the card whose date is no day.
    QCOMPARE(days.size(), 1);
    const DayNutrients d = days.value(QDate(2025, 2, 3));
    QCOMPARE(NutrientMath::oneDecimal(d.sum.fibre), QStringLiteral("2,4"));
    QCOMPARE(d.gaps, 0u);
}

QTEST_GUILESS_MAIN(TestDayNutrients)
#include "tst_daynutrients.moc"
