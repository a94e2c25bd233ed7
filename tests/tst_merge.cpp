/*
 * Tests of merging another diary into ours. CardMatch pairs our cards with theirs by day and
 * content into added, identical and conflicting cards, and then builds the merged order from the
 * choice set on each conflict. SideFiles does the same entry by entry for plan and meal files.
 * Merge::Session compares a diary folder with another source and applies the choices with a dated
 * backup. It refuses damaged sources and the diary itself, and writes nothing when the diary is
 * locked, has changed since the comparison or runs out of space. Each test works in a folder that
 * init names after the test function and data row.
 */
#include "DatedCards.h"
#include "FileSizeLimit.h"
#include "Fixtures.h"

#include "foods/MealMemory.h"
#include "merge/CardMatch.h"
#include "merge/MergeSession.h"
#include "merge/SideFiles.h"
#include "plan/PlanStore.h"
#include "storage/Backups.h"
#include "storage/DiaryFile.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using CardMatch::Choice;

namespace {
// "3:a 0:x": a card of day 3 with content "a", an undated card "x".
std::vector<CardMatch::Key> keys(const QString &written) {
    // Each token is day:content, and the content is hashed so equal letters give equal keys. The
    // third member is the same 7 for every key, so only day and content tell keys apart. An empty
    // string gives no keys, which is how the empty rows are written.
    std::vector<CardMatch::Key> out;
    for (const QString &t : written.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList p = t.split(u':');
        out.push_back({p[0].toInt(), qHash(p[1]), 7});
    }
    return out;
}

// Each source becomes o or t followed by its index in its own list, so ours 0 then theirs 1 gives
// "o0 t1", the form of the order column.
QString orderText(const std::vector<CardMatch::Source> &order) {
    QStringList out;
    for (const CardMatch::Source &s : order)
        out << (s.theirs ? QStringLiteral("t") : QStringLiteral("o")) + QString::number(s.index);
    return out.join(u' ');
}

using DatedCards::dated;
using DatedCards::writeCards;

// Only the first day gets the calories and an 80 g protein target, so two prescriptions of one
// date differ only in kcal, as march and marchLess do.
MealPlan::Prescription prescription(const QDate &from, double kcal) {
    MealPlan::Prescription p;
    p.from = from;
    p.days[0].kcal = kcal;
    p.days[0].nutrients[MealPlan::Proteine] = {MealPlan::Amount::Unit::Grams, 80};
    return p;
}

// Built through PlanStore::format, so expected merged bytes are in the form the program writes
// rather than hand-written.
QByteArray plan(const QList<MealPlan::Prescription> &ps) { return PlanStore::format({ps}); }

// "01/03/2024 pranzo a Pasta": a remembered meal of that card with one food;
// the tie follows from the letter, the food's grams from its name's length.
QByteArray meals(const QStringList &blocks) {
    // The fields are split on spaces, so a food name cannot hold a space. Each block gives one P
    // line for the meal and one L line for its food, e.g. Pasta gives 50 grams and Minestra 80.
    QByteArray b = "NUTREVO-PASTI 1\n";
    for (const QString &m : blocks) {
        const QStringList p = m.split(u' ');
        b += "P\t" + p[0].toUtf8() + '\t' + p[1].toUtf8() + '\t' +
             QByteArray(16, p[2][0].toLatin1()) + "\t\t\t\t\t\n";
        b += "L\tp\t\t" + p[3].toUtf8() + '\t' + QByteArray::number(p[3].size() * 10) +
             "\tg\t1\t350\t12\t1.5\t72\t\t\t\t\n";
    }
    // Expected bytes are therefore those MealMemory produces itself, the same form
    // SideFiles::merged is compared against.
    MealMemory memory; // as the program writes it
    memory.read(b, QString());
    return memory.bytes();
}

// The callback returns true for each record, and the tests expect every record's Paziente text in
// file order.
QStringList namesIn(const QString &path) {
    QStringList out;
    DiaryFile::forEachRecord(path, [&out](qint64, const char *r) {
        out << Scheda::readField(r, Scheda::Paziente);
        return true;
    });
    return out;
}
} // namespace

// Merging another diary into one: which cards are added, equal or in conflict,
// the order of the result, and a write that never leaves the diary half done.
class TestMerge : public QObject {
    Q_OBJECT
private slots:
    void init();
    void matchTable_data();
    void matchTable();
    void sameCardBytesAfterTextAreEqual();
    void appliesChoicesWithBackupAndSubject();
    void sideFileTable_data();
    void sideFileTable();
    void refusesDamagedSideFile_data();
    void refusesDamagedSideFile();
    void refusesOtherFile_data();
    void refusesOtherFile();
    void lockedDiaryWritesNothing();
    void changedSinceComparisonWritesNothing();
    void failingDiskLeavesDiaryWhole();
    void failingDeviceStopsTheWrite();
    void importedCardsMerge();

private:
    // Working folder of the current function and row; it ends in a slash so file names are
    // appended directly.
    QString folder_;
    // Root of every working folder; QTemporaryDir removes it with the test object.
    QTemporaryDir dir_;
};

// Runs before each function and each data row. For example, matchTable with row "identical" gets
// "matchTable-identical/", so no row sees another row's files.
void TestMerge::init() {
    folder_ = dir_.path() +
              QStringLiteral("/%1-%2/").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                            QString::fromLatin1(QTest::currentDataTag()));
    QDir().mkpath(folder_);
}

// Each row gives both card lists in the keys form, one choice letter per conflict in the order
// match reports them, the expected counts, the merged order and whether anything changes.
void TestMerge::matchTable_data() {
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("choices"); // one letter per conflict: O ours, T theirs, B both
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("conflicts");
    QTest::addColumn<int>("identical");
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("changes");

    // Their day-2 card has no partner and goes between our days 1 and 3, so the order follows the
    // day across both sources.
    QTest::newRow("added between") << "1:a 3:c"
                                   << "2:b"
                                   << "" << 1 << 0 << 0 << "o0 t0 o1" << true;
    // The same cards in another order are all identical; nothing is taken and changes is false.
    QTest::newRow("identical") << "1:a 2:b"
                               << "2:b 1:a"
                               << "" << 0 << 0 << 2 << "o0 o1" << false;
    // Keeping ours on the only conflict leaves the diary as it is, so changes stays false despite
    // a conflict.
    QTest::newRow("conflict, keep ours") << "1:a"
                                         << "1:b"
                                         << "O" << 0 << 1 << 0 << "o0" << false;
    // Taking theirs puts their card in the place of ours, before our day 2.
    QTest::newRow("conflict, take theirs") << "1:a 2:c"
                                           << "1:b"
                                           << "T" << 0 << 1 << 0 << "t0 o1" << true;
    // Keeping both puts ours first and theirs right after it.
    QTest::newRow("conflict, keep both") << "1:a 2:c"
                                         << "1:b"
                                         << "B" << 0 << 1 << 0 << "o0 t0 o1" << true;
    // Their cards are placed by day, not by their position in their list: day 2 goes before our
    // day 5 and day 9 after it.
    QTest::newRow("theirs out of order") << "5:e"
                                         << "9:i 2:b"
                                         << "" << 2 << 0 << 0 << "t1 o0 t0" << true;
    // Undated cards stay after the card they followed in their own diary.
    QTest::newRow("undated ours") << "1:a 0:x 2:b"
                                  << "3:c"
                                  << "" << 1 << 0 << 0 << "o0 o1 o2 t0" << true;
    // Their undated y followed 1:a, which is identical to our o0, so it lands right after o0.
    QTest::newRow("undated theirs after identical") << "1:a 2:b"
                                                    << "1:a 0:y"
                                                    << "" << 1 << 0 << 1 << "o0 t1 o1" << true;
    // An undated card with nothing before it, on both sides: ours stays first and theirs follows
    // it.
    QTest::newRow("undated first on both") << "0:x 1:a"
                                           << "0:y"
                                           << "" << 1 << 0 << 0 << "o0 t0 o1" << true;
    // Two undated cards with equal content count as identical.
    QTest::newRow("undated equal") << "0:x"
                                   << "0:x"
                                   << "" << 0 << 0 << 1 << "o0" << false;
    // Their card replaces o0, our undated x keeps its place after that slot, and their undated y,
    // which followed the taken card, comes after it.
    QTest::newRow("undated after a taken conflict") << "1:a 0:x"
                                                    << "1:b 0:y"
                                                    << "T" << 1 << 1 << 0 << "t0 o1 t1" << true;
    // Several cards of one date: equal ones match, the rest face in order.
    QTest::newRow("one date, both sides") << "1:a 1:b"
                                          << "1:a 1:c 1:d"
                                          << "O" << 1 << 1 << 1 << "o0 o1 t2" << true;
    // Taking theirs puts c in b's place; d still follows.
    QTest::newRow("one date, take theirs") << "1:a 1:b"
                                           << "1:a 1:c 1:d"
                                           << "T" << 1 << 1 << 1 << "o0 t1 t2" << true;
    // a faces c and b faces d. Taking c for the first conflict and keeping both for the second
    // gives t0 o1 t1.
    QTest::newRow("two conflicts of one date") << "1:a 1:b"
                                               << "1:c 1:d"
                                               << "TB" << 0 << 2 << 0 << "t0 o1 t1" << true;
    // One copy of ours pairs with theirs as identical; the second copy stays and nothing is added.
    QTest::newRow("a card twice in ours") << "1:a 1:a"
                                          << "1:a"
                                          << "" << 0 << 0 << 1 << "o0 o1" << false;
    // Both copies of theirs count as identical to our one card, so identical is 2 and nothing is
    // added.
    QTest::newRow("a card twice in theirs") << "1:a"
                                            << "1:a 1:a"
                                            << "" << 0 << 0 << 2 << "o0" << false;
    // With no cards of ours, every card of theirs, undated included, is added in their order.
    QTest::newRow("empty ours") << ""
                                << "2:b 0:y"
                                << "" << 2 << 0 << 0 << "t0 t1" << true;
    // With no cards of theirs, the diary is unchanged.
    QTest::newRow("empty theirs") << "2:b"
                                  << ""
                                  << "" << 0 << 0 << 0 << "o0" << false;
}

void TestMerge::matchTable() {
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, choices);
    QFETCH(int, added);
    QFETCH(int, conflicts);
    QFETCH(int, identical);
    QFETCH(QString, order);
    QFETCH(bool, changes);
    const auto o = keys(ours), t = keys(theirs);
    CardMatch::Result r = CardMatch::match(o, t);
    QCOMPARE(int(r.added.size()), added);
    QCOMPARE(int(r.conflicts.size()), conflicts);
    QCOMPARE(int(r.identical), identical);
    // The row must give exactly one choice letter per conflict, or the table itself is wrong.
    QCOMPARE(choices.size(), qsizetype(r.conflicts.size()));
    // Any letter other than T or B means keep ours.
    for (std::size_t i = 0; i < r.conflicts.size(); ++i)
        r.conflicts[i].choice = choices[qsizetype(i)] == u'T'   ? Choice::TakeTheirs
                                : choices[qsizetype(i)] == u'B' ? Choice::KeepBoth
                                                                : Choice::KeepOurs;
    // mergedOrder reads the choices set above, so it must come after them.
    QCOMPARE(orderText(CardMatch::mergedOrder(o, t, r)), order);
    QCOMPARE(CardMatch::changes(r), changes);
}

void TestMerge::sameCardBytesAfterTextAreEqual() {
    // Blanks after a field's text, or bytes past its length, are no difference;
    // a field's text moved to another field is one.
    QByteArray a = dated("Rossi", "01/02/2024").toBytes();
    QByteArray b = a;
    const auto &f = Scheda::fields()[Scheda::Paziente];
    // The field's first byte is its length and the text starts one byte later. "Rossi" fills
    // offset+1 to offset+5, so a length of 8 and three blanks at offset+6 make the text "Rossi"
    // followed by blanks.
    b[f.offset] = char(8); // "Rossi" plus three blanks
    b.replace(f.offset + 6, 3, "   ");
    b[f.offset + f.width] = 'Z'; // past the length: never read
    QCOMPARE(CardMatch::keyOf(a.constData()), CardMatch::keyOf(b.constData()));
    // Empty Paziente with "Rossi" in Note has the same text in another field, so the keys must
    // differ.
    TScheda moved = dated("", "01/02/2024");
    moved[Scheda::Note] = "Rossi";
    QVERIFY(!(CardMatch::keyOf(a.constData()) == CardMatch::keyOf(moved.toBytes().constData())));
    // The key's day is the Julian day of the card date, read as day/month/year. An impossible date
    // such as 31 February gives 0, the same as an undated card.
    QCOMPARE(CardMatch::keyOf(a.constData()).day, QDate(2024, 2, 1).toJulianDay());
    QCOMPARE(CardMatch::keyOf(dated("x", "31/02/2024").toBytes().constData()).day, 0);
}

void TestMerge::appliesChoicesWithBackupAndSubject() {
    // Ours has days 1 and 3 and an undated note after day 1. Theirs has a new day 2, an identical
    // day 1 and a different day 3, so there is one of each kind.
    writeCards(folder_ + "Rossi.dia", {dated("casa 1", "01/03/2024"), dated("nota", ""),
                                       dated("casa 3", "03/03/2024", "71")});
    // Our ini has Statura 170 and Sesso. Theirs changes Statura, adds Recapito and lacks Sesso.
    Fixtures::writeFile(folder_ + "Rossi.ini", "[Dati Personali]\r\nStatura=170\r\nSesso=F\r\n");
    // The other diary lives outside folder_, so the test can check that it stays untouched and
    // that folder_ gains no stray files.
    const QString other = dir_.path() + "/chiavetta/";
    QDir().mkpath(other);
    writeCards(other + "Rossi.dia", {dated("studio 2", "02/03/2024"), dated("casa 1", "01/03/2024"),
                                     dated("studio 3", "03/03/2024", "72")});
    Fixtures::writeFile(other + "Rossi.ini", "[Dati Personali]\r\nStatura=171\r\nRecapito=555\r\n");

    Merge::Session s;
    QString problem;
    // The source is a diary path, no bytes, and the other folder's base path without suffix; its
    // side files are found as base plus suffix.
    QVERIFY2(s.compare(folder_, "Rossi", {other + "Rossi.dia", {}, other + "Rossi"}, &problem),
             qPrintable(problem));
    QCOMPARE(s.cards().added.size(), std::size_t(1));
    QCOMPARE(s.cards().identical, 1);
    QCOMPARE(s.cards().conflicts.size(), std::size_t(1));
    // Keeping both makes the two day-3 cards appear one after the other in the result.
    s.cards().conflicts[0].choice = Choice::KeepBoth;
    // There is one side entry per known kind, and the first one holds the ini differences.
    QCOMPARE(s.sides().size(), SideFiles::kinds().size());
    QCOMPARE(s.sides()[0].items.size(), 2); // Statura differs, Recapito is new
    // Taking theirs for both items gives Statura 171 and Recapito 555, while our Sesso, absent
    // from theirs, survives.
    for (SideFiles::Item &i : s.sides()[0].items)
        i.takeTheirs = true;

    const QByteArray before = Fixtures::readAll(folder_ + "Rossi.dia");
    // A fixed time makes the backup name known in advance: year-month-day, then hours, minutes and
    // seconds, as checked below.
    const QDateTime now(QDate(2024, 3, 4), QTime(10, 20, 30));
    QCOMPARE(s.apply(now).result, Merge::Session::Result::Written);
    // Our day 1, our undated note that followed it, their new day 2, then both day-3 cards kept in
    // the order ours, theirs.
    QCOMPARE(namesIn(folder_ + "Rossi.dia"),
             (QStringList{"casa 1", "nota", "studio 2", "casa 3", "studio 3"}));
    const QByteArray ini = Fixtures::readAll(folder_ + "Rossi.ini");
    QVERIFY(ini.contains("Statura=171") && ini.contains("Recapito=555") && ini.contains("Sesso=F"));
    // The diary as it was is among its copies.
    const QString kept = Backups::folderOf(folder_, "Rossi") + "2024-03-04-102030";
    QCOMPARE(Fixtures::readAll(kept + ".dia"), before);
    QVERIFY(Fixtures::readAll(kept + ".ini").contains("Statura=170"));
    // The other file is read, never written.
    QCOMPARE(namesIn(other + "Rossi.dia"), (QStringList{"studio 2", "casa 1", "studio 3"}));
    // Nothing left beside the diary.
    QCOMPARE(QDir(folder_).entryList(QDir::Files, QDir::Name),
             (QStringList{"Rossi.dia", "Rossi.ini"}));

    // Merged once, nothing more to bring.
    Merge::Session again;
    QVERIFY(again.compare(folder_, "Rossi", {other + "Rossi.dia", {}, other + "Rossi"}, &problem));
    // Every card of theirs is now in ours and the ini values agree, so the same comparison finds
    // nothing to bring and apply reports Unchanged.
    QVERIFY(!again.changes());
    QCOMPARE(again.apply(now).result, Merge::Session::Result::Unchanged);
}

// Each row writes our and their file of one kind, gives one answer for every conflict, and expects
// the counts and the merged bytes.
void TestMerge::sideFileTable_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("ours"); // empty: no file
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<bool>("takeTheirs"); // for every conflict
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("conflicts");
    QTest::addColumn<int>("identical");
    QTest::addColumn<QByteArray>("merged");

    // march and marchLess share a date and differ only in calories, so together they form a
    // conflict. feb is only in theirs, and april is equal on both sides.
    const auto march = prescription(QDate(2024, 3, 1), 2000);
    const auto marchLess = prescription(QDate(2024, 3, 1), 1800);
    const auto feb = prescription(QDate(2024, 2, 1), 2200);
    const auto april = prescription(QDate(2024, 4, 1), 1900);
    // With no file of ours, every prescription of theirs is added and the merged file equals
    // theirs.
    QTest::newRow("plan only in theirs") << ".piano" << QByteArray() << plan({feb, march}) << false
                                         << 2 << 0 << 0 << plan({feb, march});
    // The merged plan keeps prescriptions in date order, feb before march, whichever side each
    // came from.
    QTest::newRow("plan, same date differs, keep ours")
        << ".piano" << plan({march, april}) << plan({feb, marchLess, april}) << false << 1 << 1 << 1
        << plan({feb, march, april});
    QTest::newRow("plan, same date differs, take theirs")
        << ".piano" << plan({march, april}) << plan({feb, marchLess, april}) << true << 1 << 1 << 1
        << plan({feb, marchLess, april});

    // a and b share a date with a different meal and tie; c is on another date.
    const QString a = "01/03/2024 pranzo a Pasta", b = "01/03/2024 cena b Minestra",
                  c = "02/03/2024 pranzo c Riso";
    QTest::newRow("meals union") << ".pasti" << meals({a, b}) << meals({c, a}) << false << 1 << 0
                                 << 1 << meals({a, b, c});
    // The same date, meal and tie with another food is one conflict, not an added meal.
    QTest::newRow("meals, one differs, keep ours")
        << ".pasti" << meals({a}) << meals({"01/03/2024 pranzo a Pane"}) << false << 0 << 1 << 0
        << meals({a});
    // Taking theirs replaces a in its own place, before b.
    QTest::newRow("meals, one differs, take theirs")
        << ".pasti" << meals({a, b}) << meals({"01/03/2024 pranzo a Pane"}) << true << 0 << 1 << 0
        << meals({"01/03/2024 pranzo a Pane", b});
    // The same tie on another meal is another meal.
    QTest::newRow("meals, same tie, other meal")
        << ".pasti" << meals({a}) << meals({"01/03/2024 cena a Pasta"}) << false << 1 << 0 << 0
        << meals({a, "01/03/2024 cena a Pasta"});
}

void TestMerge::sideFileTable() {
    QFETCH(QString, suffix);
    QFETCH(QByteArray, ours);
    QFETCH(QByteArray, theirs);
    QFETCH(bool, takeTheirs);
    QFETCH(int, added);
    QFETCH(int, conflicts);
    QFETCH(int, identical);
    QFETCH(QByteArray, merged);
    // The row's suffix must name one of the known kinds.
    const auto kind = std::find_if(SideFiles::kinds().begin(), SideFiles::kinds().end(),
                                   [&](const SideFiles::Kind *k) { return k->suffix() == suffix; });
    QVERIFY(kind != SideFiles::kinds().end());
    // An empty ours means no file at all, so compare must accept a missing file of ours and add
    // everything from theirs.
    if (!ours.isEmpty())
        Fixtures::writeFile(folder_ + "ours" + suffix, ours);
    Fixtures::writeFile(folder_ + "theirs" + suffix, theirs);
    SideFiles::Diff d;
    QString problem;
    QVERIFY2(SideFiles::compare(**kind, folder_ + "ours" + suffix, folder_ + "theirs" + suffix, d,
                                &problem),
             qPrintable(problem));
    int a = 0, c = 0;
    // Counts added and conflicting items, and sets the row's answer on each. Every item of theirs
    // must carry a label and a value to show.
    for (SideFiles::Item &i : d.items) {
        (i.conflict() ? c : a) += 1;
        i.takeTheirs = takeTheirs;
        QVERIFY(!i.theirs.label.isEmpty() && !i.theirs.value.isEmpty());
    }
    QCOMPARE(a, added);
    QCOMPARE(c, conflicts);
    QCOMPARE(d.identical, qint64(identical));
    // merged reads the takeTheirs answers just set.
    QCOMPARE(SideFiles::merged(d), merged);
}

void TestMerge::refusesDamagedSideFile_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("says");
    QTest::newRow("plan not a plan") << ".piano" << QByteArray("kcal 2000\r\n") << "riga 1";
    // A later prescription written before an earlier one must be refused with a line reference.
    QTest::newRow("plan out of order") << ".piano"
                                       << plan({prescription(QDate(2024, 3, 1), 2000)}) +
                                              plan({prescription(QDate(2024, 2, 1), 2000)}).mid(17)
                                       << "riga";
    QTest::newRow("meals of another form")
        << ".pasti" << QByteArray("ALTRO 1\n") << "non è un elenco";
    // A valid meal file with one broken L line appended after it.
    QTest::newRow("meals, a bad line")
        << ".pasti" << meals({"01/03/2024 pranzo a Pasta"}) + "L\tnon è una riga\n"
        << "danneggiati";
}

void TestMerge::refusesDamagedSideFile() {
    QFETCH(QString, suffix);
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    writeCards(folder_ + "Rossi.dia", {dated("casa", "01/03/2024")});
    // The other folder sits outside folder_, so each row gets its own by data tag and no side file
    // of an earlier row remains.
    const QString other = dir_.path() + "/chiavetta-" + QTest::currentDataTag() + "/";
    QDir().mkpath(other);
    // The other diary itself is valid, so the refusal can only come from the side file.
    writeCards(other + "Rossi.dia", {dated("studio", "02/03/2024")});
    Fixtures::writeFile(other + "Rossi" + suffix, content);
    Merge::Session s;
    QString problem;
    QVERIFY(!s.compare(folder_, "Rossi", {other + "Rossi.dia", {}, other + "Rossi"}, &problem));
    // The message must name the damaged file and say what is wrong with it.
    QVERIFY2(problem.contains("Rossi" + suffix) && problem.contains(says), qPrintable(problem));
}

void TestMerge::refusesOtherFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    // Card bytes plus three extra bytes give a size that is not a whole number of records.
    QTest::newRow("not a diary") << "short"
                                 << "non è un multiplo di 2166";
    QTest::newRow("the diary itself") << "self"
                                      << "è il diario stesso";
    // A hard link is another path to the same file, so the diary itself must be recognised by the
    // file, not by its name.
    QTest::newRow("hard link to the diary") << "hardlink"
                                            << "è il diario stesso";
    // Links, special files and missing files are refused with the file's name in the message.
    QTest::newRow("symbolic link") << "symlink"
                                   << "Altro.dia";
    QTest::newRow("fifo") << "fifo"
                          << "Altro.dia";
    QTest::newRow("missing") << "missing"
                             << "Altro.dia";
}

void TestMerge::refusesOtherFile() {
    QFETCH(QString, kind);
    QFETCH(QString, says);
    const QString diary = folder_ + "Bianchi.dia";
    // Bianchi starts with three cards; its bytes are kept so the test can prove that no refusal
    // writes to it.
    QVERIFY(Fixtures::writeDiary(diary, 3));
    const QByteArray before = Fixtures::readAll(diary);
    QString other = folder_ + "Altro.dia";
    // For "missing", nothing is created at Altro.dia.
    if (kind == "short")
        Fixtures::writeFile(other, Fixtures::card(1).toBytes() + "abc");
    else if (kind == "self")
        other = diary;
    else if (kind == "hardlink")
        QCOMPARE(::link(QFile::encodeName(diary).constData(), QFile::encodeName(other).constData()),
                 0);
    else if (kind == "symlink")
        QVERIFY(QFile::link(diary, other));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(other).constData(), 0600), 0);
    Merge::Session s;
    QString problem;
    // The source is given only by path, with no bytes and no side-file base.
    QVERIFY(!s.compare(folder_, "Bianchi", {other, {}, {}}, &problem));
    QVERIFY2(problem.contains(says), qPrintable(problem));
    QCOMPARE(Fixtures::readAll(diary), before);
}

void TestMerge::lockedDiaryWritesNothing() {
    QVERIFY(Fixtures::writeDiary(folder_ + "Verdi.dia", 2));
    writeCards(folder_ + "altro.dia", {dated("nuova", "05/05/2024")});
    const QByteArray before = Fixtures::readAll(folder_ + "Verdi.dia");
    Merge::Session s;
    QString problem;
    QVERIFY(s.compare(folder_, "Verdi", {folder_ + "altro.dia", {}, {}}, &problem));
    DiaryFile holder; // another workstation in the middle of a save
    // Holding the diary open for writing is what apply must find and report as Locked.
    QVERIFY(holder.open(folder_ + "Verdi.dia", DiaryFile::Mode::Write));
    const Merge::Session::Outcome out = s.apply(QDateTime::currentDateTime());
    QCOMPARE(out.result, Merge::Session::Result::Locked);
    QVERIFY(out.message.contains("altra postazione"));
    holder.close();
    QCOMPARE(Fixtures::readAll(folder_ + "Verdi.dia"), before);
    // Not even the backup folder is made when the diary is locked.
    QVERIFY(!QDir(Backups::folderOf(folder_, "Verdi")).exists());
    // Once the holder lets go, the same session applies, so a locked attempt leaves the session
    // usable.
    QCOMPARE(s.apply(QDateTime::currentDateTime()).result, Merge::Session::Result::Written);
}

void TestMerge::changedSinceComparisonWritesNothing() {
    QVERIFY(Fixtures::writeDiary(folder_ + "Neri.dia", 2));
    writeCards(folder_ + "altro.dia", {dated("nuova", "05/05/2024")});
    Merge::Session s;
    QString problem;
    QVERIFY(s.compare(folder_, "Neri", {folder_ + "altro.dia", {}, {}}, &problem));
    // A card saved after compare makes the diary differ from what was compared.
    QCOMPARE(DiaryFile::save(folder_ + "Neri.dia", -1, dated("intanto", "06/05/2024")).outcome,
             DiaryFile::Outcome::Saved);
    const QByteArray before = Fixtures::readAll(folder_ + "Neri.dia");
    // apply reports Changed and leaves the newly saved card in place rather than overwriting it
    // with a merge of the old contents.
    QCOMPARE(s.apply(QDateTime::currentDateTime()).result, Merge::Session::Result::Changed);
    QCOMPARE(Fixtures::readAll(folder_ + "Neri.dia"), before);
}

void TestMerge::failingDiskLeavesDiaryWhole() {
    // Four cards of ours and six new ones make a merged diary of ten cards.
    QVERIFY(Fixtures::writeDiary(folder_ + "Gialli.dia", 4));
    QList<TScheda> more;
    for (int k = 0; k < 6; ++k)
        more << dated(QString("nuova %1").arg(k), QString("%1/06/2024").arg(10 + k));
    writeCards(folder_ + "altro.dia", more);
    const QByteArray before = Fixtures::readAll(folder_ + "Gialli.dia");
    Merge::Session s;
    QString problem;
    QVERIFY(s.compare(folder_, "Gialli", {folder_ + "altro.dia", {}, {}}, &problem));
    {
        // The copy of the diary fits, the merged diary of ten cards does not.
        FileSizeLimit limit(6 * Scheda::kSize);
        // apply runs under the limit, which ends with this block, so the checks after it run
        // without it. The write fails and the message names the diary.
        const Merge::Session::Outcome out = s.apply(QDateTime::currentDateTime());
        QCOMPARE(out.result, Merge::Session::Result::Failed);
        QVERIFY(out.message.contains("Gialli.dia"));
    }
    // After the failure the diary keeps its bytes, and no temporary or partial file is left beside
    // it.
    QCOMPARE(Fixtures::readAll(folder_ + "Gialli.dia"), before);
    QCOMPARE(QDir(folder_).entryList(QDir::Files, QDir::Name),
             (QStringList{"Gialli.dia", "altro.dia"}));
}

void TestMerge::failingDeviceStopsTheWrite() {
    const QByteArray card = dated("a", "01/01/2024").toBytes();
    // Five entries of our first card; give hands out the same bytes whatever side and index it is
    // asked for.
    const std::vector<CardMatch::Source> order(5, CardMatch::Source{false, 0});
    const auto give = [&card](bool, qint64, QByteArray &out) {
        out = card;
        return true;
    };
    // A device that takes nothing, and one that takes two cards and part of a third, so the write
    // fails both at its start and in the middle.
    for (const qint64 limit : {qint64(0), qint64(Scheda::kSize * 2 + 10)}) {
        class Full : public QBuffer {
        public:
            explicit Full(qint64 l) : limit_(l) { open(QIODevice::WriteOnly); }

        protected:
            // Refuses any write that would pass the limit by returning -1, as a full device does;
            // smaller writes go to the buffer.
            qint64 writeData(const char *d, qint64 n) override {
                return size() + n > limit_ ? -1 : QBuffer::writeData(d, n);
            }

        private:
            qint64 limit_;
        } device(limit);
        // writeCards must report failure whichever card the device fails on.
        QVERIFY(!Merge::writeCards(device, order, give));
    }
    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    QVERIFY(Merge::writeCards(whole, order, give));
    // A device that takes everything gets exactly five card sizes.
    QCOMPARE(whole.data().size(), 5 * Scheda::kSize);
    // A card that cannot be read stops it too.
    QVERIFY(!Merge::writeCards(whole, order, [](bool, qint64, QByteArray &) { return false; }));
}

void TestMerge::importedCardsMerge() {
    writeCards(folder_ + "Blu.dia", {dated("uno", "01/01/2024")});
    // Their cards as raw bytes, not a file: the first equals our card and the second is new.
    const QByteArray imported =
        dated("uno", "01/01/2024").toBytes() + dated("due", "02/01/2024").toBytes();
    Merge::Session s;
    QString problem;
    // The source has no path and no side-file base, only the bytes.
    QVERIFY(s.compare(folder_, "Blu", {{}, imported, {}}, &problem));
    QCOMPARE(s.cards().identical, 1);
    QCOMPARE(s.cards().added.size(), std::size_t(1));
    // theirsCard gives back the record bytes by index within the imported bytes.
    QCOMPARE(s.theirsCard(1), dated("due", "02/01/2024").toBytes());
    QCOMPARE(s.apply(QDateTime::currentDateTime()).result, Merge::Session::Result::Written);
    QCOMPARE(namesIn(folder_ + "Blu.dia"), (QStringList{"uno", "due"}));
}

QTEST_GUILESS_MAIN(TestMerge)
#include "tst_merge.moc"
