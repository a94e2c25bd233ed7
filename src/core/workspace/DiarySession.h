#pragma once

#include "foods/MealMemory.h"
#include "storage/DiaryFile.h"
#include "storage/Scheda.h"
#include "storage/Status.h"
#include "workspace/CardDates.h"
#include "workspace/DatiPersonali.h"

#include <QDate>
#include <QFuture>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The diary open in the workspace and the card on screen, without a window:
// which diary, which card (its position, its record as stored, what it showed
// when it was shown, to tell a change), and every step a user takes on it.
// Each step returns an outcome; where the user must answer first (a second
// card of one day, a card changed or deleted elsewhere, a deletion), the view
// asks and calls the same step again with the answer it got.
class DiarySession {
public:
    enum class Outcome {
        Shown,       // card holds the card to show now
        NothingToDo, // no card before the first or after the last: the card stays
        NoCards,     // the diary holds no card
        // Saving:
        NeedsName,        // the card has no name
        NeedsDate,        // the card has no measurement date
        DuplicateDate,    // a new card of a day another card has: Confirmed::DuplicateDate
        ChangedElsewhere, // the stored card changed since it was shown; card holds it as
                          // stored: Confirmed::Overwrite, or showStored()
        Gone,             // the card is no longer in the diary: Confirmed::AsNew
        Saved,            // the card shown written over, or saved as new
        Inserted,         // a new card added at the end
        // Deleting:
        NotInDiary,     // the card shown is a new one
        ConfirmRemoval, // card holds the card as it was shown: Confirmed::Removal
        NotRemoved,     // the stored card is not the one shown any more; nothing deleted
        Removed,        // position names where it stood
        // Either:
        Locked, // another workstation held the diary past the wait
        Failed, // status says why
    };
    enum class Confirmed { Nothing, DuplicateDate, Overwrite, AsNew, Removal };
    enum class Move { First, Last, Next, Previous };

    struct Step {
        Outcome outcome = Outcome::Failed;
        qint64 position = 0; // 1-based, of the card concerned
        TScheda card;
        // Gone: the diary says the card was deleted; false when it may as well
        // have been changed.
        bool surelyDeleted = true;
        Status status;
        // What opening the diary put back from an interrupted save (1-based
        // card, 0 for none) and where it set aside a journal it did not apply.
        qint64 recovered = 0;
        QString setAside;
        // Saved or Inserted, but the foods of its meals could not be remembered: why.
        QString mealsProblem;
    };

    DiarySession() = default;
    DiarySession(const DiarySession &) = delete;
    DiarySession &operator=(const DiarySession &) = delete;

    // The diary the next start() opens.
    void setDiary(const QString &diaryPath, const QString &name, const QString &iniPath);
    const QString &diaryPath() const { return diaryPath_; }
    const QString &name() const { return name_; }
    const QString &iniPath() const { return iniPath_; }

    // The diary is shown: a journal left by an interrupted save is put back,
    // today's copy is started, and the dates of its cards are read, both while
    // the user works.
    Step start(const QDate &today = QDate::currentDate());

    // 1-based position of the card shown; 0 for a new card.
    qint64 position() const { return place_.position + 1; }
    // Whole cards in the diary, from its size, without opening it.
    qint64 count() const;
    // Whether the card on screen differs from the card as shown.
    bool changed(const TScheda &onScreen) const;

    // A new card: the subject's fields kept from the card on screen, the
    // measurement date today, weight and kilocalories 0, the rest empty.
    TScheda newCard(const TScheda &onScreen, const QString &today);
    // Whether the move would replace the card shown (the view asks about its
    // changes first only then).
    bool leaves(Move move) const;
    Step move(Move move);
    // Card k (1-based), as a chart or a list calls it back.
    Step goTo(qint64 position);
    // After ChangedElsewhere: the stored card becomes the card shown.
    Step showStored();
    // A card a list read earlier, at its 1-based position; stored is its
    // record as read, so a save notices a change made since.
    void adopt(const TScheda &card, qint64 position, const QByteArray &stored);

    // The foods of the meals of the card on screen (composed with "Alimenti"),
    // read with the card and saved with it; a meal typed by hand has none.
    const CardMeals &meals() const { return meals_; }
    void setMeals(const CardMeals &meals) { meals_ = meals; }
    // Why the meals file could not be read whole, told once for each problem:
    // empty when there was none or it was told before.
    QString mealsProblemToTell();

    Step save(const TScheda &card, Confirmed confirmed = Confirmed::Nothing);
    Step remove(Confirmed confirmed = Confirmed::Nothing);

    Result<DatiPersonali::Values> loadSubject() const;
    Status storeSubject(const DatiPersonali::Values &values) const;

    // Today's copy started by start(); a change of the diary waits for it.
    QFuture<QString> dailyCopy() const { return dailyCopy_; }
    // Whether the day's copy or the reading of the dates still runs: a
    // change of the diary would wait for it.
    bool working() const;
    void waitForDailyCopy();
    // The copy's failure, told once a run for each diary: empty when there
    // was none or it was told before.
    QString dailyCopyProblemToTell();

private:
    Step failed(const DiaryFile::Result &r) const;
    // Opens the diary for reading and runs the step on it; a failure to open
    // or a step that cannot read gives Failed or Locked.
    Step withDiary(const std::function<Step(DiaryFile &)> &step);
    Step show(DiaryFile &file, qint64 k);
    void shown(const TScheda &card, const DiaryFile::Place &place);
    // The dates of the cards, waiting for their reading if it still runs.
    CardDates &dates();
    // The same only if they were read already.
    CardDates *datesIfRead();

    QString diaryPath_, name_, iniPath_;
    // Where the card shown stood when it was read; position -1 for a new card.
    DiaryFile::Place place_;
    // The card as shown, in stored form.
    QByteArray baseline_;
    // The stored card met by a save that found it changed.
    DiaryFile::Place pending_;
    QFuture<QString> dailyCopy_;
    QSet<QString> toldDailyCopy_;
    QFuture<CardDates> datesRead_;
    std::optional<CardDates> dates_;
    CardMeals meals_;
    QString mealsProblem_, toldMealsProblem_;
};
