#include "workspace/DiarySession.h"

#include "storage/Backups.h"
#include "storage/FieldTable.h"
#include "storage/Formats.h"

#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>

#include <memory>

using Outcome = DiarySession::Outcome;

namespace {
DiarySession::Step outcome(Outcome o, qint64 position = 0) {
    DiarySession::Step s;
    s.outcome = o;
    s.position = position;
    return s;
}

void noteRecovery(DiarySession::Step &s, qint64 recovered, const QString &setAside) {
    s.recovered = recovered;
    s.setAside = setAside;
}

// The dates of the cards, read on a worker thread of the global pool (which the
// program waits for when it ends).
QFuture<CardDates> readDates(const QString &diaryPath) {
    auto promise = std::make_shared<QPromise<CardDates>>();
    QFuture<CardDates> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, diaryPath] {
        promise->addResult(CardDates::read(diaryPath));
        promise->finish();
    });
    return future;
}
} // namespace

void DiarySession::setDiary(const QString &diaryPath, const QString &name, const QString &iniPath) {
    diaryPath_ = Formats::trim(diaryPath);
    name_ = name;
    iniPath_ = Formats::trim(iniPath);
    // The card shown stays until the view shows another: a save then finds
    // whether the new diary still holds it.
    pending_ = {};
    dates_.reset();
    datesRead_ = {};
    dailyCopy_ = {};
}

DiarySession::Step DiarySession::start(const QDate &today) {
    Step s = outcome(Outcome::NothingToDo);
    {
        DiaryFile f; // puts back what an interrupted save left half done
        f.open(diaryPath_, DiaryFile::Mode::Read);
        noteRecovery(s, f.recovered(), f.setAside());
    }
    const QFileInfo fi(diaryPath_);
    if (fi.suffix() == QLatin1String("dia"))
        dailyCopy_ = Backups::startDaily(fi.absolutePath() + u'/', fi.completeBaseName(), today);
    dates_.reset();
    datesRead_ = readDates(diaryPath_);
    return s;
}

qint64 DiarySession::count() const { return QFileInfo(diaryPath_).size() / Scheda::kSize; }

bool DiarySession::changed(const TScheda &onScreen) const {
    return onScreen.toBytes() != baseline_;
}

TScheda DiarySession::newCard(const TScheda &onScreen, const QString &today) {
    TScheda card;
    for (const FieldRow &r : FieldTable::kRows) {
        if (FieldTable::isSubject(r))
            card[r.field] = onScreen[r.field];
        else if (r.group == FieldGroup::MeasureDate)
            card[r.field] = today;
        else if (r.group == FieldGroup::Number || r.group == FieldGroup::Weight)
            card[r.field] = QStringLiteral("0");
    }
    place_ = {};
    baseline_ = card.toBytes();
    meals_ = {};
    return card;
}

bool DiarySession::leaves(Move move) const {
    const qint64 n = count(), p = position();
    switch (move) {
    case Move::First:
    case Move::Last:
        return n > 0;
    case Move::Next:
        return n > 0 && (p == 0 || p < n);
    case Move::Previous:
        return n > 0 && p != 1;
    }
    return false;
}

DiarySession::Step DiarySession::withDiary(const std::function<Step(DiaryFile &)> &step) {
    Step s;
    {
        DiaryFile f;
        const Status opened = f.open(diaryPath_, DiaryFile::Mode::Read);
        if (opened) {
            s = step(f);
        } else {
            s.outcome =
                opened.problem() == SafeIo::Problem::Locked ? Outcome::Locked : Outcome::Failed;
            s.status = opened;
        }
        noteRecovery(s, f.recovered(), f.setAside());
    } // closed before the view says anything
    return s;
}

DiarySession::Step DiarySession::show(DiaryFile &file, qint64 k) {
    DiaryFile::Place place;
    if (!file.readPlace(k, place)) {
        Step s = outcome(Outcome::Failed, k + 1);
        s.status = Status::of(SafeIo::Problem::Io, diaryPath_);
        return s;
    }
    Step s = outcome(Outcome::Shown, k + 1);
    s.card = TScheda::fromBytes(place.record.constData());
    shown(s.card, place);
    return s;
}

void DiarySession::shown(const TScheda &card, const DiaryFile::Place &place) {
    place_ = place;
    baseline_ = card.toBytes();
    meals_ = {};
    if (!diaryPath_.isEmpty())
        meals_ = MealMemory::forCard(diaryPath_, card, &mealsProblem_);
}

QString DiarySession::mealsProblemToTell() {
    if (mealsProblem_.isEmpty() || mealsProblem_ == toldMealsProblem_)
        return {};
    toldMealsProblem_ = mealsProblem_;
    return mealsProblem_;
}

DiarySession::Step DiarySession::move(Move move) {
    // Card 1 has no previous card, whatever the file holds now.
    if (move == Move::Previous && position() == 1)
        return outcome(Outcome::NothingToDo, 1);
    const qint64 p = position();
    return withDiary([&](DiaryFile &f) {
        const qint64 n = f.count();
        if (n == 0) {
            // Going on from a diary emptied meanwhile leaves a new card.
            if (move == Move::Next)
                place_.position = -1;
            return outcome(Outcome::NoCards);
        }
        switch (move) {
        case Move::First:
            return show(f, 0);
        case Move::Last:
            return show(f, n - 1);
        case Move::Next:
            return p == 0 ? show(f, 0) : p >= n ? outcome(Outcome::NothingToDo, p) : show(f, p);
        case Move::Previous:
            return p == 0 ? show(f, 0) : p <= 1 ? outcome(Outcome::NothingToDo, p) : show(f, p - 2);
        }
        return outcome(Outcome::NothingToDo, p);
    });
}

DiarySession::Step DiarySession::goTo(qint64 position) {
    return withDiary([&](DiaryFile &f) { return show(f, position - 1); });
}

DiarySession::Step DiarySession::showStored() {
    Step s = outcome(Outcome::Shown, pending_.position + 1);
    s.card = TScheda::fromBytes(pending_.record.constData());
    shown(s.card, pending_);
    return s;
}

void DiarySession::adopt(const TScheda &card, qint64 position, const QByteArray &stored) {
    DiaryFile::Place place{position - 1, stored};
    // Read earlier: the file as it is now, if the card still stands there, so
    // a save can follow it through later deletions.
    DiaryFile::Place now;
    if (DiaryFile f; stored.size() == Scheda::kSize && f.open(diaryPath_, DiaryFile::Mode::Read) &&
                     f.readPlace(position - 1, now) && now.record == stored)
        place = now;
    shown(card, place);
}

CardDates &DiarySession::dates() {
    if (datesRead_.isValid())
        datesRead_.waitForFinished();
    if (CardDates *d = datesIfRead())
        return *d;
    dates_ = CardDates::read(diaryPath_);
    return *dates_;
}

CardDates *DiarySession::datesIfRead() {
    if (datesRead_.isValid() && datesRead_.isFinished()) {
        dates_ = datesRead_.result();
        datesRead_ = {};
    }
    // Still being read: the reading waited for the change's lock, so it sees
    // the change, or it compares its stamp with the diary when it is asked.
    return dates_ ? &*dates_ : nullptr;
}

DiarySession::Step DiarySession::failed(const DiaryFile::Result &r) const {
    Step s = outcome(r.outcome == DiaryFile::Outcome::Locked ? Outcome::Locked : Outcome::Failed,
                     r.position);
    s.status = r.status.ok() ? Status::of(SafeIo::Problem::Io, diaryPath_) : r.status;
    return s;
}

DiarySession::Step DiarySession::save(const TScheda &card, Confirmed confirmed) {
    if (Formats::trim(card[Scheda::Paziente]).isEmpty())
        return outcome(Outcome::NeedsName);
    if (Formats::trim(card[Scheda::Data]).isEmpty())
        return outcome(Outcome::NeedsDate);
    const bool isNew = place_.position < 0;
    if (isNew && confirmed == Confirmed::Nothing && dates().has(diaryPath_, card[Scheda::Data])) {
        Step s = outcome(Outcome::DuplicateDate);
        s.card = card;
        return s;
    }
    waitForDailyCopy();
    // Finding, checking and writing happen under the diary's lock, in DiaryFile.
    const DiaryFile::Place at = confirmed == Confirmed::AsNew       ? DiaryFile::Place{}
                                : confirmed == Confirmed::Overwrite ? pending_
                                                                    : place_;
    // The card and the foods of its meals are written in one hold of the lock.
    const MealMemory::Saved saved = MealMemory::saveCard(diaryPath_, at, card, meals_);
    const DiaryFile::Result &r = saved.card;
    Step s;
    if (r.outcome == DiaryFile::Outcome::Changed) {
        // Each answer holds for the diary as it was asked about: changed again
        // meanwhile, it is asked again.
        s = outcome(r.stored.isEmpty() ? Outcome::Gone : Outcome::ChangedElsewhere, r.position);
        s.surelyDeleted = r.surelyDeleted;
        if (!r.stored.isEmpty()) {
            pending_ = r.place;
            s.card = TScheda::fromBytes(r.stored.constData());
        }
    } else if (r.outcome != DiaryFile::Outcome::Saved) {
        s = failed(r);
    } else {
        const QByteArray written = card.toBytes();
        // What the write replaced, for the index of dates: unknown for a card
        // taken with any content.
        if (CardDates *d = datesIfRead()) {
            if (at.position >= 0 && at.record.size() != Scheda::kSize)
                d->forget();
            else
                d->changed(r.before, r.after, at.position >= 0 ? at.record : QByteArray(), written);
        }
        place_ = r.place;
        baseline_ = written;
        s = outcome(isNew ? Outcome::Inserted : Outcome::Saved, r.position);
        s.mealsProblem = saved.problem;
        // A meal changed by hand since its foods were composed is typed by hand now.
        MealMemory kept;
        kept.remember(card, meals_);
        meals_ = kept.mealsOf(card);
    }
    noteRecovery(s, r.recovered, r.setAside);
    return s;
}

DiarySession::Step DiarySession::remove(Confirmed confirmed) {
    if (place_.position < 0)
        return outcome(Outcome::NotInDiary);
    // The card as shown, not as edited since: its date names it, and the
    // stored card must still be this one.
    if (confirmed != Confirmed::Removal) {
        Step s = outcome(Outcome::ConfirmRemoval, position());
        s.card = TScheda::fromBytes(baseline_.constData());
        return s;
    }
    waitForDailyCopy();
    DiaryFile::Place at = place_;
    at.record = baseline_;
    const DiaryFile::Result r = DiaryFile::removeCard(diaryPath_, at);
    Step s;
    switch (r.outcome) {
    case DiaryFile::Outcome::Saved:
        if (CardDates *d = datesIfRead())
            d->changed(r.before, r.after, at.record, {});
        s = outcome(Outcome::Removed, r.position);
        break;
    case DiaryFile::Outcome::Changed:
        s = outcome(Outcome::NotRemoved, r.position);
        break;
    case DiaryFile::Outcome::Locked:
    case DiaryFile::Outcome::Failed:
        s = failed(r);
        break;
    }
    noteRecovery(s, r.recovered, r.setAside);
    return s;
}

Result<DatiPersonali::Values> DiarySession::loadSubject() const {
    return DatiPersonali::load(iniPath_);
}

Status DiarySession::storeSubject(const DatiPersonali::Values &values) const {
    return DatiPersonali::store(iniPath_, values);
}

bool DiarySession::working() const {
    return (dailyCopy_.isValid() && !dailyCopy_.isFinished()) ||
           (datesRead_.isValid() && !datesRead_.isFinished());
}

void DiarySession::waitForDailyCopy() {
    if (dailyCopy_.isValid())
        dailyCopy_.waitForFinished();
}

QString DiarySession::dailyCopyProblemToTell() {
    QString problem =
        dailyCopy_.isValid() && dailyCopy_.isFinished() && dailyCopy_.resultCount() > 0
            ? dailyCopy_.result()
            : QString();
    // A backup never stands in the way of the work: said once, then left.
    if (problem.isEmpty() || toldDailyCopy_.contains(diaryPath_))
        return {};
    toldDailyCopy_.insert(diaryPath_);
    return problem;
}
