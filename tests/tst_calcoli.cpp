/*
 * Table-driven checks of the text-in, text-out arithmetic behind the card's result fields. Each
 * _data slot fills QTest columns with values as typed on a card, decimal comma included, and the
 * matching slot fetches one row at a time, passes it to Calcoli or Bmi and compares the returned
 * text. In the rows, refused input such as a point, letters, an empty field or an overflowing sum
 * yields an empty string. Two extra slots pin down the floating-point values that some table rows
 * rely on.
 */
#include "workspace/Bmi.h"
#include "workspace/Calcoli.h"

#include "storage/Numbers.h"

#include <QTest>

#include <limits>

// The weight difference, the calorie total and the body mass index arithmetic.
class TestCalcoli : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the weight and the target as typed and the expected text of weight minus
    // target: 80 and 72 give 8, 70 and 72 give -2.
    void differenza_data();
    void differenza();
    void totaleKcal_data();
    void totaleKcal();
    void bmi_data();
    void bmi();
    void bmiBoundsInExtendedPrecision();
    void bmiRoundingOfHugeIndex();
};

void TestCalcoli::differenza_data() {
    QTest::addColumn<QString>("peso");
    QTest::addColumn<QString>("obiettivo");
    QTest::addColumn<QString>("result");
    QTest::newRow("above target") << "80"
                                  << "72"
                                  << "8";
    QTest::newRow("below target") << "70"
                                  << "72"
                                  << "-2";
    QTest::newRow("on target") << "72"
                               << "72"
                               << "0";
    // A zero weight is still a number, so the result is the negated target, -65.
    QTest::newRow("zero weight") << "0"
                                 << "65"
                                 << "-65";
    // A decimal comma comes back as a comma: 72,5 minus 70 gives 2,5.
    QTest::newRow("decimal from a card") << "72,5"
                                         << "70"
                                         << "2,5";
    // In double arithmetic 72.5 minus 70.3 is not exactly 2.2, yet the expected text is 2,2, so
    // the shown result must not carry that binary error.
    QTest::newRow("both decimal") << "72,5"
                                  << "70,3"
                                  << "2,2";
    // The point is not taken as a separator here: the whole difference is empty, not a number.
    QTest::newRow("point refused") << "72.5"
                                   << "70"
                                   << "";
    QTest::newRow("target not a number") << "80"
                                         << "abc"
                                         << "";
    // Unlike the zero weight row, an empty target is not read as 0 and gives no result.
    QTest::newRow("empty is not a number") << "80"
                                           << ""
                                           << "";
    // 1E308 minus -1E308 is 2E308, above the largest double of about 1.8E308, so the difference
    // becomes infinite and the expected text is empty.
    QTest::newRow("overflow is no result") << "1E308"
                                           << "-1E308"
                                           << "";
}

void TestCalcoli::differenza() {
    QFETCH(QString, peso);
    QFETCH(QString, obiettivo);
    QFETCH(QString, result);
    QCOMPARE(Calcoli::differenza(peso, obiettivo), result);
}

// Each row holds the five values of one day's meals and the expected text of their sum, empty when
// any value is refused.
void TestCalcoli::totaleKcal_data() {
    QTest::addColumn<QStringList>("kcal");
    QTest::addColumn<QString>("result");
    QTest::newRow("a day") << QStringList{"350", "100", "800", "150", "600"} << "2000";
    QTest::newRow("zeros") << QStringList{"0", "0", "0", "0", "0"} << "0";
    // Five times 99999999 is 499999995; the total must come back as whole digits, with no exponent
    // notation.
    QTest::newRow("largest typed") << QStringList(5, "99999999") << "499999995";
    // 0.1 plus 0.2 is 0.30000000000000004 in double, yet the expected text is 0,3, so the total
    // hides that trailing error.
    QTest::newRow("decimals from a card") << QStringList{"0,1", "0,2", "0", "0", "0"} << "0,3";
    // One word among the five values empties the whole total rather than skipping that term.
    QTest::newRow("pasted text") << QStringList{"350", "100", "molto", "150", "600"} << "";
    QTest::newRow("last not a number") << QStringList{"1", "1", "1", "1", "1.5"} << "";
}

void TestCalcoli::totaleKcal() {
    QFETCH(QStringList, kcal);
    QFETCH(QString, result);
    // The list is unpacked into five separate values, so each row must hold at least five entries.
    QCOMPARE(Calcoli::totaleKcal({kcal[0], kcal[1], kcal[2], kcal[3], kcal[4]}), result);
    // Fits the 15 characters of the total field.
    QVERIFY(result.size() <= 15);
}

// Each row gives weight, height in centimetres, the index as shown after rounding, and the
// expected category texts for Bmi::Sesso::Donna and Bmi::Sesso::Uomo.
void TestCalcoli::bmi_data() {
    QTest::addColumn<QString>("peso");
    QTest::addColumn<QString>("statura");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("donna");
    QTest::addColumn<QString>("uomo");
    const QString normal = "IL TUO PESO E' NELLA NORMA!";
    // 70 divided by 1.75 squared, 3.0625, is 22.857..., shown rounded to 22,86.
    QTest::newRow("70/175") << "70"
                            << "175"
                            << "22,86" << normal << normal;
    // 55 divided by 1.7 squared, 2.89, is 19.03..., below the lower bound of both sexes.
    QTest::newRow("55/170") << "55"
                            << "170"
                            << "19,03"
                            << "SEI SOTTOPESO!"
                            << "SEI SOTTOPESO!";
    // 19.09765625 shows as 19,1, yet lies below the woman's bound 19.1.
    QTest::newRow("48,89/160") << "48,89"
                               << "160"
                               << "19,1"
                               << "SEI SOTTOPESO!"
                               << "SEI SOTTOPESO!";
    // Stored just below 22.345: shown 22,34, not 22,35.
    QTest::newRow("89,38/200") << "89,38"
                               << "200"
                               << "22,34" << normal << normal;
    // At 100 cm the index is the weight; the bounds in extended precision decide.
    QTest::newRow("25,8") << "25,8"
                          << "100"
                          << "25,8"
                          << "SEI LEGGERMENTE SOVRAPPESO!" << normal;
    // The same index of 32,3 falls two bands apart for the two sexes, so each sex has its own
    // bounds.
    QTest::newRow("32,3") << "32,3"
                          << "100"
                          << "32,3"
                          << "SEI SOVRAPPESO!"
                          << "SEI OBESO!";
    // 20,7 is within the norm for Donna but below the norm for Uomo.
    QTest::newRow("20,7") << "20,7"
                          << "100"
                          << "20,7" << normal << "SEI SOTTOPESO!";
    QTest::newRow("26,4") << "26,4"
                          << "100"
                          << "26,4"
                          << "SEI LEGGERMENTE SOVRAPPESO!" << normal;
    // 17 is in the lowest band and 17,5 is not, so that band's upper bound lies between the two.
    QTest::newRow("17") << "17"
                        << "100"
                        << "17"
                        << "SEI ANORESSICA!"
                        << "SEI ANORESSICO!";
    QTest::newRow("17,5") << "17,5"
                          << "100"
                          << "17,5"
                          << "SEI SOTTOPESO!"
                          << "SEI SOTTOPESO!";
    // 27,3 is SOVRAPPESO for Donna but only LEGGERMENTE SOVRAPPESO for Uomo.
    QTest::newRow("27,3") << "27,3"
                          << "100"
                          << "27,3"
                          << "SEI SOVRAPPESO!"
                          << "SEI LEGGERMENTE SOVRAPPESO!";
    QTest::newRow("27,8") << "27,8"
                          << "100"
                          << "27,8"
                          << "SEI SOVRAPPESO!"
                          << "SEI SOVRAPPESO!";
    QTest::newRow("31,1") << "31,1"
                          << "100"
                          << "31,1"
                          << "SEI SOVRAPPESO!"
                          << "SEI OBESO!";
    // From 35 upwards each row lands in a higher band, worded by sex except at 60, where both
    // texts match.
    QTest::newRow("35") << "35"
                        << "100"
                        << "35"
                        << "SEI GRAVEMENTE OBESA!"
                        << "SEI GRAVEMENTE OBESO!";
    QTest::newRow("40") << "40"
                        << "100"
                        << "40"
                        << "SEI PATOLOGICAMENTE OBESA!"
                        << "SEI PATOLOGICAMENTE OBESO!";
    QTest::newRow("50") << "50"
                        << "100"
                        << "50"
                        << "SEI SUPER-OBESA!"
                        << "SEI SUPER-OBESO!";
    QTest::newRow("60") << "60"
                        << "100"
                        << "60"
                        << "LA TUA OBESITA' E' GRAVISSIMA!"
                        << "LA TUA OBESITA' E' GRAVISSIMA!";
    // 1.125 is exact in binary: half up gives 1,13 where half even would give 1,12.
    QTest::newRow("half up") << "1,125"
                             << "100"
                             << "1,13"
                             << "SEI ANORESSICA!"
                             << "SEI ANORESSICO!";
}

void TestCalcoli::bmi() {
    QFETCH(QString, peso);
    QFETCH(QString, statura);
    QFETCH(QString, shown);
    QFETCH(QString, donna);
    QFETCH(QString, uomo);
    // The values returned by Numbers::read are dereferenced unchecked, so every row's weight and
    // height must be readable numbers.
    const double index = Bmi::index(*Numbers::read(peso), *Numbers::read(statura));
    // Only the shown text uses the rounded index; the categories get the unrounded one, which is
    // why 48,89/160 shows 19,1 yet stays SOTTOPESO.
    QCOMPARE(Numbers::general(Bmi::rounded(index)), shown);
    QCOMPARE(Bmi::category(index, Bmi::Sesso::Donna), donna);
    QCOMPARE(Bmi::category(index, Bmi::Sesso::Uomo), uomo);
}

// Both expectations hold only for a long double with a 64-bit mantissa; on other platforms the
// slot is skipped, not failed.
void TestCalcoli::bmiBoundsInExtendedPrecision() {
    if (std::numeric_limits<long double>::digits != 64)
        QSKIP("the examples are those of the 80-bit extended type");
    // The index must come out exactly 19.09765625, below 19.1, which the 48,89/160 row's category
    // depends on.
    QCOMPARE(Bmi::index(48.89, 160), 19.09765625);
    // Stored slightly below the decimal 22.345, which half up would have lifted.
    QVERIFY(static_cast<long double>(Bmi::index(89.38, 200)) < 22.345L);
}

// A height of 1 centimetre makes the index about 1e300 divided by 0.0001, about 1e304, still a
// finite double.
void TestCalcoli::bmiRoundingOfHugeIndex() {
    // Far beyond any 64-bit whole number: shown as it is, no overflow.
    const double index = Bmi::index(1e300, 1);
    // Rounding must hand back the very same double, with nothing lost to a whole-number
    // conversion.
    QCOMPARE(Bmi::rounded(index), index);
    // Such a huge index still maps to the top band's text.
    QCOMPARE(Bmi::category(index, Bmi::Sesso::Uomo), QString("LA TUA OBESITA' E' GRAVISSIMA!"));
}

// Builds a main that needs no GUI platform, since this test creates no widgets.
QTEST_GUILESS_MAIN(TestCalcoli)
#include "tst_calcoli.moc"
