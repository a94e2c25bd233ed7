/*
 * Checks the program's number text. general writes a double with a decimal comma, at most 15
 * significant digits, and an E exponent outside the fixed range; read parses the same comma form
 * and refuses anything else. readLatin1 reads bytes and must give the same answer as read, to the
 * bit, refusals included. initTestCase sets a foreign locale first, so any reliance on it would
 * show.
 */
#include "storage/Numbers.h"

#include <QTest>

#include <cstring>
#include <limits>

// The program's own number forms, independent of the machine's locale.
class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void general_data();
    void general();
    void read_data();
    void read();
    void readRefuses_data();
    void readRefuses();
    void readLatin1AgreesWithRead_data();
    void readLatin1AgreesWithRead();
    void readLatin1RoundsAsRead();
};

void TestNumbers::initTestCase() {
    // A locale with "," and "." the other way round must change nothing.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The C library's locale is set as well as Qt's default, since number parsing could go through
    // either.
    setlocale(LC_ALL, "C.UTF-8");
}

void TestNumbers::general_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 8.0 << "8";
    QTest::newRow("negative") << -2.0 << "-2";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero prints without a sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("decimal") << 2.5 << "2,5";
    // Only 15 digits are kept, so binary error vanishes: 0.30000000000000004 prints as 0,3.
    QTest::newRow("binary noise rounded away") << 0.1 + 0.2 << "0,3";
    QTest::newRow("difference of decimals") << 72.5 - 70.3 << "2,2";
    QTest::newRow("15 digits cut") << 1.0 / 3 << "0,333333333333333";
    QTest::newRow("15 digits rounded") << 2.0 / 3 << "0,666666666666667";
    QTest::newRow("nine nines times five") << 499999995.0 << "499999995";
    QTest::newRow("largest fixed") << 999999999999999.0 << "999999999999999";
    // The fixed form stops at 15 digits: 10^15 needs 16, so it switches to E.
    QTest::newRow("10^15") << 1e15 << "1E15";
    QTest::newRow("rounds up to 10^15") << 999999999999999.9 << "1E15";
    QTest::newRow("16 digits") << 1234567890123456.0 << "1,23456789012346E15";
    QTest::newRow("negative large") << -2.5e20 << "-2,5E20";
    QTest::newRow("smallest fixed") << 0.00001 << "0,00001";
    QTest::newRow("small fixed") << 0.0125 << "0,0125";
    // Below 0,00001 the exponent form takes over.
    QTest::newRow("below 0,00001") << 0.0000099 << "9,9E-6";
    QTest::newRow("tiny negative") << -1.5e-7 << "-1,5E-7";
    QTest::newRow("tens") << 100.0 << "100";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "INF";
}

void TestNumbers::general() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Numbers::general(value), text);
}

void TestNumbers::read_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "72" << 72.0;
    QTest::newRow("decimal comma") << "72,5" << 72.5;
    // 48,89 must give the same double as the literal 48.89, not a neighbour one bit off.
    QTest::newRow("nearest double") << "48,89" << 48.89;
    QTest::newRow("blanks around") << " \t72,5  " << 72.5;
    QTest::newRow("minus") << "-3" << -3.0;
    QTest::newRow("plus") << "+3" << 3.0;
    QTest::newRow("no integer part") << ",5" << 0.5;
    QTest::newRow("no decimals") << "5," << 5.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("exponent") << "1E3" << 1000.0;
    QTest::newRow("exponent lower case, signed") << "1,5e-2" << 0.015;
    QTest::newRow("exponent plus") << "2e+2" << 200.0;
}

void TestNumbers::read() {
    QFETCH(QString, text);
    QFETCH(double, value);
    const auto v = Numbers::read(text);
    QVERIFY(v.has_value());
    QCOMPARE(*v, value);
}

void TestNumbers::readRefuses_data() {
    QTest::addColumn<QString>("text");
    // Refused cases: a point as the decimal mark, thousands groups, trailing units, hexadecimal,
    // infinity and NaN by name, an exponent beyond the double range, and a non-ASCII digit.
    for (const char *t :
         {"",    "   ", "72.5", "1.000", "1,000,5", "abc",  "7a",  "1 2", "-",     "+",      ",",
          "--1", "+-1", "1E",   "E5",    "1e+",     "0x10", "inf", "nan", "1e400", "1,5 kg", "٣"})
        QTest::addRow("'%s'", t) << QString::fromUtf8(t);
}

void TestNumbers::readRefuses() {
    QFETCH(QString, text);
    QVERIFY(!Numbers::read(text).has_value());
}

namespace {
// The same answer to the bit: a number, or none for both.
bool same(std::optional<double> a, std::optional<double> b) {
    if (a.has_value() != b.has_value())
        return false;
    // Bit patterns are compared with memcmp, so 0 and -0, equal as doubles, still count as
    // different.
    return !a || std::memcmp(&*a, &*b, sizeof(double)) == 0;
}
} // namespace

void TestNumbers::readLatin1AgreesWithRead_data() {
    QTest::addColumn<QByteArray>("text");
    // The short form read from the bytes, its edges, and what goes on to read().
    for (const char *t : {"72",
                          "72,5",
                          "-3",
                          "+3",
                          "-0",
                          ",5",
                          "5,",
                          "007",
                          "48,89",
                          "0,1",
                          "123456789012345",
                          "12345678901234,5",
                          "1234567890123456",
                          "0,000000000000001",
                          "9999999999999999",
                          "",
                          "-",
                          "+",
                          ",",
                          "-,",
                          "72.5",
                          "1,5,",
                          " 72",
                          "72 ",
                          "1E3",
                          "1,5e-2",
                          "7a",
                          "\xb5"})
        QTest::addRow("'%s'", t) << QByteArray(t);
}

void TestNumbers::readLatin1AgreesWithRead() {
    QFETCH(QByteArray, text);
    // Latin-1 maps each byte to one character, so both readers see the same input.
    QVERIFY(same(Numbers::readLatin1(text), Numbers::read(QString::fromLatin1(text))));
}

void TestNumbers::readLatin1RoundsAsRead() {
    // Every place of the comma in numbers of 1 to 15 digits: the quotient of
    // the short form must round exactly as the full reader does.
    quint64 seed = 88172645463325252ULL;
    // A fixed seed and a xorshift step give the same 20000 strings on every run.
    for (int n = 0; n < 20000; ++n) {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        const int digits = int(seed % 15) + 1;
        // For example, a value of 123456 with 4 digits keeps "3456", and a comma at position 2
        // makes "34,56". A shorter value can give fewer than the chosen digits.
        QByteArray t = QByteArray::number((seed >> 8) % 1000000000000000ULL).right(digits);
        t.insert(int((seed >> 4) % quint64(t.size() + 1)), ',');
        // The lowest bit picks the sign, so about half the strings are negative.
        if (seed & 1)
            t.prepend('-');
        QVERIFY2(same(Numbers::readLatin1(t), Numbers::read(QString::fromLatin1(t))),
                 t.constData());
    }
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
