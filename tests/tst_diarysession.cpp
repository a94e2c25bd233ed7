#include "Fixtures.h"

#include "storage/DiaryFile.h"
#include "storage/SafeIo.h"
#include "workspace/DiarySession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Outcome = DiarySession::Outcome;
using Confirmed = DiarySession::Confirmed;
using Move = DiarySession::Move;

// The workspace's steps without its window: navigation, saving and deleting on
// real diaries, with a second writer standing for another workstation.
class TestDiarySession : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void outcomes_data();
    void outcomes();
    void answersTakeTheStepAgain();
    void newCardAndChanges();
    void datesFollowEveryWriter();
    void startReportsTheJournal();
    void dailyCopyProblemToldOnce();

private:
    // A session on a diary of n cards showing card k (0: a new card).
    void openOn(int cards, int shown);
    TScheda edited(int k) const {
        TScheda c = Fixtures::card(k);
        c[Scheda::Note] = QStringLiteral("modificata");
        return c;
    }

    QTemporaryDir dir_;
    QString path_;
    DiarySession s_;
};

void TestDiarySession::init() {
    SafeIo::setLockTimeout(200);
    path_ = dir_.filePath(QStringLiteral("Mario.dia"));
    QFile::remove(path_);
    QDir(path_).removeRecursively();
    QFile::remove(DiaryFile::journalPath(path_));
    QFile::remove(path_ + QStringLiteral(".removals"));
}

void TestDiarySession::cleanup() { s_.waitForDailyCopy(); }

void TestDiarySession::openOn(int cards, int shown) {
    QVERIFY(Fixtures::writeDiary(path_, cards));
    s_.setDiary(path_, QStringLiteral("Mario"), dir_.filePath(QStringLiteral("Mario.ini")));
    s_.start();
    if (shown > 0)
        QCOMPARE(s_.goTo(shown).outcome, Outcome::Shown);
    else
        s_.newCard(Fixtures::card(1), QStringLiteral("15/03/2024"));
}

void TestDiarySession::outcomes_data() {
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("shown"); // 0: a new card
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QString>("action");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<qint64>("position"); // the session's, after the step

    QTest::newRow("first") << 3 << 2 << ""
                           << "first" << Outcome::Shown << qint64(1);
    QTest::newRow("last") << 3 << 1 << ""
                          << "last" << Outcome::Shown << qint64(3);
    QTest::newRow("next") << 3 << 1 << ""
                          << "next" << Outcome::Shown << qint64(2);
    QTest::newRow("next from a new card") << 3 << 0 << ""
                                          << "next" << Outcome::Shown << qint64(1);
    QTest::newRow("next on the last") << 3 << 3 << ""
                                      << "next" << Outcome::NothingToDo << qint64(3);
    QTest::newRow("previous") << 3 << 3 << ""
                              << "previous" << Outcome::Shown << qint64(2);
    QTest::newRow("previous from a new card") << 3 << 0 << ""
                                              << "previous" << Outcome::Shown << qint64(1);
    QTest::newRow("previous on the first") << 3 << 1 << ""
                                           << "previous" << Outcome::NothingToDo << qint64(1);
    QTest::newRow("go to") << 3 << 0 << ""
                           << "goto 3" << Outcome::Shown << qint64(3);
    QTest::newRow("first of none") << 0 << 0 << ""
                                   << "first" << Outcome::NoCards << qint64(0);
    // Going on from a diary emptied elsewhere leaves a new card; going back keeps the card.
    QTest::newRow("next, emptied elsewhere") << 3 << 2 << "empty"
                                             << "next" << Outcome::NoCards << qint64(0);
    QTest::newRow("previous, emptied elsewhere") << 3 << 2 << "empty"
                                                 << "previous" << Outcome::NoCards << qint64(2);

    QTest::newRow("save without a name") << 3 << 2 << ""
                                         << "save noname" << Outcome::NeedsName << qint64(2);
    QTest::newRow("save without a date") << 3 << 2 << ""
                                         << "save nodate" << Outcome::NeedsDate << qint64(2);
    QTest::newRow("save a card") << 3 << 2 << ""
                                 << "save" << Outcome::Saved << qint64(2);
    QTest::newRow("save a new card") << 3 << 0 << ""
                                     << "save" << Outcome::Inserted << qint64(4);
    QTest::newRow("save a new card of a day taken")
        << 3 << 0 << ""
        << "save day 2" << Outcome::DuplicateDate << qint64(0);
    QTest::newRow("save, changed elsewhere") << 3 << 2 << "change 2"
                                             << "save" << Outcome::ChangedElsewhere << qint64(2);
    QTest::newRow("save, deleted elsewhere") << 3 << 2 << "delete 2"
                                             << "save" << Outcome::Gone << qint64(2);

    QTest::newRow("delete a new card") << 3 << 0 << ""
                                       << "remove" << Outcome::NotInDiary << qint64(0);
    QTest::newRow("delete asks first") << 3 << 2 << ""
                                       << "remove" << Outcome::ConfirmRemoval << qint64(2);
    QTest::newRow("delete") << 3 << 2 << ""
                            << "remove yes" << Outcome::Removed << qint64(2);
    QTest::newRow("delete, changed elsewhere") << 3 << 2 << "change 2"
                                               << "remove yes" << Outcome::NotRemoved << qint64(2);

    QTest::newRow("move, locked elsewhere") << 3 << 2 << "lock"
                                            << "next" << Outcome::Locked << qint64(2);
    QTest::newRow("save, locked elsewhere") << 3 << 2 << "lock"
                                            << "save" << Outcome::Locked << qint64(2);
    QTest::newRow("move, a folder in its place") << 3 << 2 << "folder"
                                                 << "first" << Outcome::Failed << qint64(2);
    QTest::newRow("save, a folder in its place") << 3 << 2 << "folder"
                                                 << "save" << Outcome::Failed << qint64(2);
}

void TestDiarySession::outcomes() {
    QFETCH(int, cards);
    QFETCH(int, shown);
    QFETCH(QString, elsewhere);
    QFETCH(QString, action);
    QFETCH(Outcome, outcome);
    QFETCH(qint64, position);
    openOn(cards, shown);

    DiaryFile holder; // another workstation holding the diary
    if (elsewhere == "empty") {
        QVERIFY(QFile::resize(path_, 0));
    } else if (elsewhere == "change 2") {
        QCOMPARE(DiaryFile::save(path_, 1, Fixtures::card(9)).outcome, DiaryFile::Outcome::Saved);
    } else if (elsewhere == "delete 2") {
        QCOMPARE(DiaryFile::removeCard(path_, 1).outcome, DiaryFile::Outcome::Saved);
    } else if (elsewhere == "lock") {
        QVERIFY(holder.open(path_, DiaryFile::Mode::Write));
    } else if (elsewhere == "folder") {
        QVERIFY(QFile::remove(path_));
        QVERIFY(QDir().mkdir(path_));
    }
    const QByteArray elsewhereBytes = Fixtures::readAll(path_);

    TScheda card = shown > 0 ? edited(shown) : Fixtures::card(40);
    DiarySession::Step step;
    if (action == "first")
        step = s_.move(Move::First);
    else if (action == "last")
        step = s_.move(Move::Last);
    else if (action == "next")
        step = s_.move(Move::Next);
    else if (action == "previous")
        step = s_.move(Move::Previous);
    else if (action == "goto 3")
        step = s_.goTo(3);
    else if (action == "remove")
        step = s_.remove();
    else if (action == "remove yes")
        step = s_.remove(Confirmed::Removal);
    else if (action.startsWith("save")) {
        if (action == "save noname")
            card[Scheda::Paziente] = QStringLiteral("  ");
        else if (action == "save nodate")
            card[Scheda::Data].clear();
        else if (action == "save day 2")
            card[Scheda::Data] = Fixtures::card(2)[Scheda::Data];
        step = s_.save(card);
    }
    QCOMPARE(step.outcome, outcome);
    QCOMPARE(s_.position(), position);
    holder.close();

    // What reached the diary: only a save or a deletion that went through.
    QByteArray after = elsewhereBytes;
    if (outcome == Outcome::Saved)
        after.replace(qsizetype(shown - 1) * Scheda::kSize, Scheda::kSize, card.toBytes());
    else if (outcome == Outcome::Inserted)
        after += card.toBytes();
    else if (outcome == Outcome::Removed)
        after.remove(qsizetype(shown - 1) * Scheda::kSize, Scheda::kSize);
    if (elsewhere != "folder")
        QCOMPARE(Fixtures::readAll(path_), after);
    switch (outcome) {
    case Outcome::Shown:
        QCOMPARE(step.card.toBytes(), Fixtures::card(int(position)).toBytes());
        QVERIFY(!s_.changed(step.card));
        break;
    case Outcome::ChangedElsewhere:
        QCOMPARE(step.card.toBytes(), Fixtures::card(9).toBytes()); // as stored now
        break;
    case Outcome::ConfirmRemoval:
        QCOMPARE(step.card.toBytes(), Fixtures::card(2).toBytes()); // as shown, not as edited
        break;
    case Outcome::Locked:
    case Outcome::Failed:
        QCOMPARE(step.status.problem(), outcome == Outcome::Locked ? SafeIo::Problem::Locked
                                                                   : SafeIo::Problem::NotRegular);
        QVERIFY2(step.status.message().contains("Mario.dia"), qPrintable(step.status.message()));
        break;
    default:
        break;
    }
}

void TestDiarySession::answersTakeTheStepAgain() {
    // Overwrite a card changed elsewhere: the answer holds for that change only.
    openOn(3, 2);
    QCOMPARE(DiaryFile::save(path_, 1, Fixtures::card(9)).outcome, DiaryFile::Outcome::Saved);
    QCOMPARE(s_.save(edited(2)).outcome, Outcome::ChangedElsewhere);
    QCOMPARE(DiaryFile::save(path_, 1, Fixtures::card(8)).outcome, DiaryFile::Outcome::Saved);
    const DiarySession::Step again = s_.save(edited(2), Confirmed::Overwrite);
    QCOMPARE(again.outcome, Outcome::ChangedElsewhere);
    QCOMPARE(again.card.toBytes(), Fixtures::card(8).toBytes());
    QCOMPARE(s_.save(edited(2), Confirmed::Overwrite).outcome, Outcome::Saved);
    QCOMPARE(Fixtures::readAll(path_).mid(Scheda::kSize, Scheda::kSize), edited(2).toBytes());
    QVERIFY(!s_.changed(edited(2)));

    // Or show the stored card instead: it becomes the card shown, unchanged.
    QCOMPARE(DiaryFile::save(path_, 2, Fixtures::card(7)).outcome, DiaryFile::Outcome::Saved);
    QCOMPARE(s_.goTo(2).outcome, Outcome::Shown);
    QCOMPARE(DiaryFile::save(path_, 1, Fixtures::card(6)).outcome, DiaryFile::Outcome::Saved);
    QCOMPARE(s_.save(edited(2)).outcome, Outcome::ChangedElsewhere);
    const DiarySession::Step stored = s_.showStored();
    QCOMPARE(stored.outcome, Outcome::Shown);
    QCOMPARE(stored.card.toBytes(), Fixtures::card(6).toBytes());
    QCOMPARE(s_.position(), qint64(2));
    QVERIFY(!s_.changed(Fixtures::card(6)));

    // Save as new a card deleted elsewhere: it goes at the end, as saved changes.
    QCOMPARE(DiaryFile::removeCard(path_, 1).outcome, DiaryFile::Outcome::Saved);
    const DiarySession::Step gone = s_.save(edited(6));
    QCOMPARE(gone.outcome, Outcome::Gone);
    QVERIFY(gone.surelyDeleted);
    QCOMPARE(s_.save(edited(6), Confirmed::AsNew).outcome, Outcome::Saved);
    QCOMPARE(s_.position(), qint64(3));
    QCOMPARE(Fixtures::readAll(path_).mid(2 * Scheda::kSize), edited(6).toBytes());

    // A second card of a day, once confirmed.
    s_.newCard(edited(6), QStringLiteral("02/01/2024")); // card 1's day
    TScheda card = Fixtures::card(40);
    card[Scheda::Data] = QStringLiteral("02/01/2024");
    QCOMPARE(s_.save(card).outcome, Outcome::DuplicateDate);
    QCOMPARE(s_.save(card, Confirmed::DuplicateDate).outcome, Outcome::Inserted);
    QCOMPARE(s_.position(), qint64(4));
}

void TestDiarySession::newCardAndChanges() {
    openOn(2, 2);
    TScheda onScreen = edited(2);
    onScreen[Scheda::Obiettivo] = QStringLiteral("65");
    onScreen[Scheda::Colazione] = QStringLiteral("pane");
    onScreen[Scheda::ColKcal] = QStringLiteral("300");
    const TScheda fresh = s_.newCard(onScreen, QStringLiteral("15/03/2024"));
    QCOMPARE(s_.position(), qint64(0));
    for (int f = 0; f < Scheda::kFieldCount; ++f) {
        QString want; // the subject's fields stay; weight and kcal start at 0
        if (f <= Scheda::Recapito || f == Scheda::Obiettivo)
            want = onScreen[f];
        else if (f == Scheda::Data)
            want = QStringLiteral("15/03/2024");
        else if (f == Scheda::Peso || (f >= Scheda::ColKcal && f <= Scheda::CenKcal))
            want = QStringLiteral("0");
        QVERIFY2(fresh[f] == want, Scheda::fields()[f].name);
    }
    QVERIFY(!s_.changed(fresh));
    TScheda typed = fresh;
    typed[Scheda::Peso] = QStringLiteral("72");
    QVERIFY(s_.changed(typed));
    // Blanks a save would drop are no change.
    typed = fresh;
    typed[Scheda::Note] = QStringLiteral("  ");
    QVERIFY(!s_.changed(typed));

    // Leaving asks only when a card would replace the one shown.
    QVERIFY(s_.leaves(Move::First) && s_.leaves(Move::Next) && s_.leaves(Move::Previous));
    QCOMPARE(s_.goTo(1).outcome, Outcome::Shown);
    QVERIFY(!s_.leaves(Move::Previous));
    QVERIFY(s_.leaves(Move::Next));
    QCOMPARE(s_.goTo(2).outcome, Outcome::Shown);
    QVERIFY(!s_.leaves(Move::Next));

    // A card a list read earlier is followed through a deletion before it.
    const QByteArray second = Fixtures::card(2).toBytes();
    s_.adopt(Fixtures::card(2), 2, second);
    QCOMPARE(DiaryFile::removeCard(path_, 0).outcome, DiaryFile::Outcome::Saved);
    QCOMPARE(s_.save(edited(2)).outcome, Outcome::Saved);
    QCOMPARE(Fixtures::readAll(path_), edited(2).toBytes());
}

void TestDiarySession::datesFollowEveryWriter() {
    openOn(3, 0);
    const auto newCardOf = [](const QString &day) {
        TScheda c = Fixtures::card(50);
        c[Scheda::Data] = day;
        return c;
    };
    const auto save = [&](const QString &day) {
        s_.newCard(Fixtures::card(1), day);
        return s_.save(newCardOf(day)).outcome;
    };
    // Cards another workstation adds at the end.
    QCOMPARE(DiaryFile::save(path_, -1, newCardOf("10/10/2024")).outcome,
             DiaryFile::Outcome::Saved);
    QCOMPARE(save("10/10/2024"), Outcome::DuplicateDate);
    // The program's own new card.
    QCOMPARE(save("11/10/2024"), Outcome::Inserted);
    QCOMPARE(save("11/10/2024"), Outcome::DuplicateDate);
    // A card deleted elsewhere (the diary is a new file): its day is free again.
    QCOMPARE(DiaryFile::removeCard(path_, 3).outcome, DiaryFile::Outcome::Saved);
    QCOMPARE(save("10/10/2024"), Outcome::Inserted);
    // The program's own change of a card's day, and its own deletion.
    QCOMPARE(s_.goTo(1).outcome, Outcome::Shown);
    TScheda moved = Fixtures::card(1);
    moved[Scheda::Data] = QStringLiteral("12/10/2024");
    QCOMPARE(s_.save(moved).outcome, Outcome::Saved);
    QCOMPARE(save(Fixtures::card(1)[Scheda::Data]), Outcome::Inserted);
    QCOMPARE(save("12/10/2024"), Outcome::DuplicateDate);
    QCOMPARE(s_.goTo(1).outcome, Outcome::Shown);
    QCOMPARE(s_.remove(Confirmed::Removal).outcome, Outcome::Removed);
    QCOMPARE(save("12/10/2024"), Outcome::Inserted);
    // A copy of the diary put back in its place.
    const QByteArray threeCards = [] {
        QByteArray b;
        for (int k = 1; k <= 3; ++k)
            b += Fixtures::card(k).toBytes();
        return b;
    }();
    Fixtures::writeFile(path_ + ".copia", threeCards);
    QVERIFY(QFile::remove(path_));
    QVERIFY(QFile::rename(path_ + ".copia", path_));
    QCOMPARE(save("12/10/2024"), Outcome::Inserted);
}

void TestDiarySession::startReportsTheJournal() {
    QVERIFY(Fixtures::writeDiary(path_, 2));
    // Whole, but its checksum is wrong: set aside, never applied.
    Fixtures::writeFile(DiaryFile::journalPath(path_),
                        "NUTREVO-JOURNAL 2\r\ncard=0\r\nsha256=" + QByteArray(64, '0') + "\r\n");
    s_.setDiary(path_, QStringLiteral("Mario"), QString());
    const DiarySession::Step s = s_.start();
    QCOMPARE(s.setAside, DiaryFile::journalPath(path_) + ".scartato-1");
    QCOMPARE(s.recovered, qint64(0));
    QVERIFY(QFile::remove(s.setAside));
}

void TestDiarySession::dailyCopyProblemToldOnce() {
    // A file where the copies' folder should be: the copy fails.
    QVERIFY(Fixtures::writeDiary(path_, 1));
    QVERIFY(QDir(dir_.filePath("Backup")).removeRecursively()); // made by the earlier cases
    Fixtures::writeFile(dir_.filePath("Backup"), "x");
    for (int run = 0; run < 2; ++run) {
        s_.setDiary(path_, QStringLiteral("Mario"), QString());
        s_.start();
        s_.waitForDailyCopy();
        const QString problem = s_.dailyCopyProblemToTell();
        QCOMPARE(problem.isEmpty(), run == 1);
    }
    QVERIFY(QFile::remove(dir_.filePath("Backup")));
}

QTEST_GUILESS_MAIN(TestDiarySession)
#include "tst_diarysession.moc"
