#include "storage/Scheda.h"
#include "trend/ChartPoints.h"
#include "trend/Trend.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numeric>

using namespace Scheda;

namespace {
// A card in short form: "date|weight|target|total kcal|five meal kcal, comma-separated".
TScheda card(const QString &row) {
    const QStringList p = row.split(u'|');
    TScheda c;
    c[Paziente] = QStringLiteral("Rossi");
    c[Data] = p.value(0);
    c[Peso] = p.value(1);
    c[Obiettivo] = p.value(2);
    c[TotKcal] = p.value(3);
    const QStringList meals = p.value(4).split(u',');
    for (int m = 0; m < 5 && m < meals.size(); ++m)
        c[ColKcal + m] = meals[m];
    return c;
}

Trend::Series build(const QStringList &cards) {
    Trend::Builder b;
    for (int k = 0; k < cards.size(); ++k)
        b.add(k, card(cards[k]).toBytes().constData());
    return b.finish();
}

QString num(double v) { return Trend::has(v) ? Trend::kg(v) : QStringLiteral("-"); }

// One day as "date w=weight t=target a=average k=kcal #position".
QString describe(const Trend::Day &d) {
    return QStringLiteral("%1 w=%2 t=%3 a=%4 k=%5 #%6")
        .arg(d.date.toString("dd/MM/yyyy"), num(d.weight), num(d.target), num(d.average),
             num(d.kcal))
        .arg(d.position);
}

QStringList describe(const Trend::Series &s) {
    QStringList out;
    for (const Trend::Day &d : s.days)
        out << describe(d);
    return out;
}

QString skipped(const Trend::Skipped &s) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(s.noDate)
        .arg(s.badDate)
        .arg(s.noWeight)
        .arg(s.sameDay);
}
} // namespace

// From cards to the per-day series, the period cut and the summary.
class TestTrend : public QObject {
    Q_OBJECT
private slots:
    void series_data();
    void series();
    void period_data();
    void period();
    void summaryText();
    void loadsAFileAndReportsSkippedCards();
    void longDiaryReadInPartsAsInOne();
    void chartLineKeepsEachStretchsExtremes_data();
    void chartLineKeepsEachStretchsExtremes();
    void chartBarsAverageALongPeriod();
};

void TestTrend::series_data() {
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QString>("skipped"); // no date, bad date, no weight, same day

    QTest::newRow("unsorted dates come out in date order with their positions")
        << QStringList{"03/01/2024|78|70|1500", "01/01/2024|80|70|1600", "02/01/2024|79|70|1700"}
        << QStringList{"01/01/2024 w=80,0 t=70,0 a=80,0 k=1600,0 #2",
                       "02/01/2024 w=79,0 t=70,0 a=79,5 k=1700,0 #3",
                       "03/01/2024 w=78,0 t=70,0 a=79,0 k=1500,0 #1"}
        << "0 0 0 0";
    QTest::newRow("same day: the last card with a weight wins, kcal from the last with kcal")
        << QStringList{"05/03/2024|80|75|1200", "05/03/2024|81|74|", "05/03/2024|0||1900",
                       "04/03/2024|82|75|"}
        << QStringList{"04/03/2024 w=82,0 t=75,0 a=82,0 k=- #4",
                       "05/03/2024 w=81,0 t=74,0 a=81,5 k=1900,0 #2"}
        << "0 0 1 1";
    QTest::newRow("bad and missing dates are counted, not drawn")
        << QStringList{"31/02/2024|80", "1/1/24|80",     "|80",          "   |80",
                       "2024-01-01|80", "00/01/2024|80", "10/01/2024|80"}
        << QStringList{"10/01/2024 w=80,0 t=- a=80,0 k=- #7"} << "2 4 0 0";
    QTest::newRow("weights with decimals; a dot, zero or text is no weight")
        << QStringList{"01/02/2024|72,5|70", "02/02/2024|72.4|70", "03/02/2024|0|70",
                       "04/02/2024|abc|70", "05/02/2024|71,7|70"}
        << QStringList{"01/02/2024 w=72,5 t=70,0 a=72,5 k=- #1", "02/02/2024 w=- t=- a=- k=- #2",
                       "03/02/2024 w=- t=- a=- k=- #3", "04/02/2024 w=- t=- a=- k=- #4",
                       // 72,5 held for four days, 71,7 for one.
                       "05/02/2024 w=71,7 t=70,0 a=72,3 k=- #5"}
        << "0 0 3 0";
    QTest::newRow("weight forms: a sign, an exponent; two commas or below 0 is no weight")
        << QStringList{"01/06/2024|+72,5", "10/06/2024|8E1", "20/06/2024|72,5,0", "30/06/2024|-72"}
        << QStringList{"01/06/2024 w=72,5 t=- a=72,5 k=- #1", "10/06/2024 w=80,0 t=- a=80,0 k=- #2",
                       "20/06/2024 w=- t=- a=- k=- #3", "30/06/2024 w=- t=- a=- k=- #4"}
        << "0 0 2 0";
    QTest::newRow("target changes from card to card; empty target is none")
        << QStringList{"01/04/2024|90|85", "02/04/2024|89|80", "03/04/2024|88|"}
        << QStringList{"01/04/2024 w=90,0 t=85,0 a=90,0 k=- #1",
                       "02/04/2024 w=89,0 t=80,0 a=89,5 k=- #2",
                       "03/04/2024 w=88,0 t=- a=89,0 k=- #3"}
        << "0 0 0 0";
    QTest::newRow("moving average weighs time, and a gap of weeks starts afresh")
        << QStringList{"01/01/2024|80", "07/01/2024|73", "08/01/2024|72", "01/03/2024|60",
                       "02/03/2024|62"}
        << QStringList{"01/01/2024 w=80,0 t=- a=80,0 k=- #1",
                       // (6 x 80 + 73) / 7: 80 held for six days.
                       "07/01/2024 w=73,0 t=- a=79,0 k=- #2",
                       // 01/01 left the window: (73 + 72) / 2.
                       "08/01/2024 w=72,0 t=- a=72,5 k=- #3", "01/03/2024 w=60,0 t=- a=60,0 k=- #4",
                       "02/03/2024 w=62,0 t=- a=61,0 k=- #5"}
        << "0 0 0 0";
    QTest::newRow("kcal: the total, else the meals; zero or text is none")
        << QStringList{"01/05/2024|70|||100,200,300,,400",
                       "02/05/2024|70|||",
                       "03/05/2024|70||0|100",
                       "04/05/2024|70||x|100",
                       "05/05/2024|70|||100,y",
                       "06/05/2024|70||1850,5"}
        << QStringList{"01/05/2024 w=70,0 t=- a=70,0 k=1000,0 #1",
                       "02/05/2024 w=70,0 t=- a=70,0 k=- #2",
                       "03/05/2024 w=70,0 t=- a=70,0 k=- #3",
                       "04/05/2024 w=70,0 t=- a=70,0 k=- #4",
                       "05/05/2024 w=70,0 t=- a=70,0 k=- #5",
                       "06/05/2024 w=70,0 t=- a=70,0 k=1850,5 #6"}
        << "0 0 0 0";
    QTest::newRow("empty diary") << QStringList{} << QStringList{} << "0 0 0 0";
}

void TestTrend::series() {
    QFETCH(QStringList, cards);
    QFETCH(QStringList, days);
    QFETCH(QString, skipped);
    const Trend::Series s = build(cards);
    QCOMPARE(describe(s), days);
    QCOMPARE(::skipped(s.skipped), skipped);
    QCOMPARE(s.cards, cards.size());
}

void TestTrend::period_data() {
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("range"); // from, to, days with a card, first and last weight

    const QStringList march{"01/01/2024|90", "31/01/2024|88", "01/02/2024|87", "29/02/2024|86",
                            "01/03/2024|85"};
    QTest::newRow("30 days: the last day and 29 before it, 31/01 just outside")
        << march << int(Trend::Period::Days30) << "10/03/2024"
        << "01/02/2024 01/03/2024 3 87,0 85,0";
    QTest::newRow("90 days") << march << int(Trend::Period::Days90) << "10/03/2024"
                             << "03/12/2023 01/03/2024 5 90,0 85,0";
    QTest::newRow("a year back from a leap day")
        << QStringList{"28/02/2023|95", "01/03/2023|94", "29/02/2024|80"}
        << int(Trend::Period::Year) << "01/03/2024"
        << "01/03/2023 29/02/2024 2 94,0 80,0";
    QTest::newRow("a card after today is left out of the period, not of All")
        << QStringList{"01/06/2024|70", "10/06/2024|69", "01/06/2030|1"}
        << int(Trend::Period::Days30) << "15/06/2024"
        << "12/05/2024 10/06/2024 2 70,0 69,0";
    QTest::newRow("All") << QStringList{"01/06/2024|70", "10/06/2024|69", "01/06/2030|1"}
                         << int(Trend::Period::All) << "15/06/2024"
                         << "01/06/2024 01/06/2030 3 70,0 1,0";
    QTest::newRow("every card after today: the period ends on the last")
        << QStringList{"01/06/2030|70", "20/06/2030|69"} << int(Trend::Period::Days30)
        << "15/06/2024"
        << "22/05/2030 20/06/2030 2 70,0 69,0";
    QTest::newRow("days without weight count as days, not as weights")
        << QStringList{"01/06/2024||||", "02/06/2024|0||1500"} << int(Trend::Period::All)
        << "15/06/2024"
        << "01/06/2024 02/06/2024 2 - -";
}

void TestTrend::period() {
    QFETCH(QStringList, cards);
    QFETCH(int, period);
    QFETCH(QString, today);
    QFETCH(QString, range);
    const Trend::Summary s = Trend::summarize(build(cards), Trend::Period(period),
                                              QDate::fromString(today, "dd/MM/yyyy"));
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(s.from.toString("dd/MM/yyyy"), s.to.toString("dd/MM/yyyy"))
                 .arg(s.daysWithCard)
                 .arg(num(s.first), num(s.last)),
             range);
}

void TestTrend::summaryText() {
    const Trend::Series s = build({"01/01/2024|80,4|75|2000", "15/01/2024|78,4|74|1500",
                                   "08/01/2024|81|75|", "10/01/2024|||1000", "bad|70"});
    QCOMPARE(
        Trend::summaryLines(Trend::summarize(s, Trend::Period::Days30, QDate(2024, 2, 1))),
        (QStringList{"Periodo: dal 17/12/2023 al 15/01/2024", "Giorni con una scheda: 4",
                     "Primo peso: 80,4 kg il 01/01/2024", "Ultimo peso: 78,4 kg il 15/01/2024",
                     "Variazione: -2,0 kg (-1,0 kg a settimana)",
                     "Peso minimo: 78,4 kg il 15/01/2024", "Peso massimo: 81,0 kg il 08/01/2024",
                     "Distanza dall'obiettivo (74,0 kg): +4,4 kg",
                     "Media giornaliera: 1500 kcal (su 3 giorni)"}));
    QCOMPARE(Trend::skippedLine(s.skipped),
             "Schede non disegnate: 1 con data non valida, 1 senza peso");
    // Nothing to say about an empty diary or one where every card is drawn.
    QVERIFY(
        Trend::summaryLines(Trend::summarize({}, Trend::Period::All, QDate(2024, 1, 1))).isEmpty());
    QVERIFY(Trend::skippedLine({}).isEmpty());

    // The pace of the moving average: one low weighing moves it a seventh as far.
    const Trend::Summary drop = Trend::summarize(
        build({"01/01/2024|80", "02/01/2024|80", "03/01/2024|80", "04/01/2024|80", "05/01/2024|80",
               "06/01/2024|80", "07/01/2024|80", "08/01/2024|73"}),
        Trend::Period::All, QDate(2024, 2, 1));
    QCOMPARE(num(drop.perWeek), QString("-7,0"));
    QCOMPARE(num(drop.averagePerWeek), QString("-1,0"));
}

void TestTrend::loadsAFileAndReportsSkippedCards() {
    QTemporaryDir dir;
    const QString path = dir.filePath("d.dia");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const char *c : {"02/01/2024|80", "|79", "01/01/2024|81"})
        f.write(card(QString::fromLatin1(c)).toBytes());
    f.write("half a card"); // trailing bytes of an unfinished write are no card
    f.close();
    const Trend::Series s = Trend::load(path);
    QVERIFY(s.readOk);
    QCOMPARE(s.cards, 3);
    QCOMPARE(describe(s), (QStringList{"01/01/2024 w=81,0 t=- a=81,0 k=- #3",
                                       "02/01/2024 w=80,0 t=- a=80,5 k=- #1"}));
    QCOMPARE(skipped(s.skipped), "1 0 0 0");
}

// A diary long enough to be read in parts: days out of order, the same day
// in both parts, skipped cards of each kind; the same series as one reading.
void TestTrend::longDiaryReadInPartsAsInOne() {
    QStringList rows;
    for (int k = 0; k < 9001; ++k) {
        const QString day = QDate(2024, 1, 1).addDays(k * 7919 % 400).toString("dd/MM/yyyy");
        const QString date = k % 50 == 0   ? QString()
                             : k % 77 == 0 ? QStringLiteral("31/02/2024")
                                           : day;
        rows << QStringLiteral("%1|%2|70|%3")
                    .arg(date, k % 13 ? QString::number(60 + k % 30) : "0")
                    .arg(1200 + k % 700);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("lungo.dia");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const QString &r : rows)
        f.write(card(r).toBytes());
    f.close();

    const Trend::Series parts = Trend::load(path);
    const Trend::Series one = build(rows);
    QVERIFY(parts.readOk);
    QCOMPARE(parts.cards, 9001);
    QCOMPARE(describe(parts), describe(one));
    QCOMPARE(skipped(parts.skipped), skipped(one.skipped));
}

namespace {
// Days with a weight on every day from 01/01/2000: a slow wave with a spike
// down and one up.
std::vector<Trend::Day> weighedDays(int count) {
    std::vector<Trend::Day> days(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Trend::Day &d = days[std::size_t(i)];
        d.date = QDate(2000, 1, 1).addDays(i);
        d.weight =
            80 + 5 * std::sin(i / 50.0) + (i == count / 3 ? -20 : 0) + (i == count / 2 ? 20 : 0);
        d.kcal = 1500 + (i % 2) * 1000;
    }
    return days;
}
} // namespace

void TestTrend::chartLineKeepsEachStretchsExtremes_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("reduced");
    QTest::newRow("2,000 weighings: all drawn") << 2000 << false;
    QTest::newRow("2,001 weighings") << 2001 << true;
    QTest::newRow("30 years") << 11000 << true;
}

void TestTrend::chartLineKeepsEachStretchsExtremes() {
    QFETCH(int, count);
    QFETCH(bool, reduced);
    const std::vector<Trend::Day> days = weighedDays(count);
    std::vector<int> drawn(static_cast<std::size_t>(count));
    std::iota(drawn.begin(), drawn.end(), 0);
    const std::vector<int> shown = Trend::lineDays(days, drawn);
    if (!reduced) {
        QVERIFY(shown == drawn);
        return;
    }
    QVERIFY(shown.size() <= 1600);
    QVERIFY(std::is_sorted(shown.begin(), shown.end()));
    QVERIFY(std::adjacent_find(shown.begin(), shown.end()) == shown.end());
    // The spikes are what a reduced line must never lose.
    for (int spike : {count / 3, count / 2})
        QVERIFY2(std::find(shown.begin(), shown.end(), spike) != shown.end(),
                 qPrintable(QString::number(spike)));
}

void TestTrend::chartBarsAverageALongPeriod() {
    const std::vector<Trend::Day> days = weighedDays(1000);
    Trend::Summary period;
    period.from = days.front().date;
    period.to = days.back().date;
    period.end = 1000;
    Trend::Summary first400 = period;
    first400.to = days[399].date;
    first400.end = 400;
    const Trend::KcalBars all = Trend::kcalBars(days, first400);
    QCOMPARE(all.bars.size(), std::size_t(400));
    QCOMPARE(all.width, Trend::kDayMs * 0.8);
    QCOMPARE(all.bars[1].x, Trend::chartX(days[1].date));

    const Trend::KcalBars merged = Trend::kcalBars(days, period);
    QVERIFY(merged.bars.size() <= 200 && merged.bars.size() >= 190);
    // 1,000 days in 200 stretches: a bar spans most of its five days.
    QCOMPARE(merged.width, Trend::kDayMs * 5 * 0.8);
    for (std::size_t b = 0; b < merged.bars.size(); ++b) {
        // Five days a stretch, alternating 1,500 and 2,500: a mean in between.
        QVERIFY(merged.bars[b].kcal > 1700 && merged.bars[b].kcal < 2300);
        QVERIFY(b == 0 || merged.bars[b].x > merged.bars[b - 1].x);
        QVERIFY(merged.bars[b].x > Trend::chartX(period.from) &&
                merged.bars[b].x < Trend::chartX(period.to) + Trend::kDayMs);
    }
}

QTEST_GUILESS_MAIN(TestTrend)
#include "tst_trend.moc"
