/*
 * Carries a merge from comparison to writing. compare reads the diary's keys on this thread and,
 * when the other side is a file, that file's keys on a second thread; it then matches them and
 * diffs every kind of side file. apply later reopens the diary under its write lock and checks
 * that the diary, its side files and the other file still give exactly what compare saw. It then
 * keeps a backup, stages every new file, and commits the diary first and the side files after it.
 * The keys, match and diffs held by the session are what apply checks against, so compare must run
 * first.
 */
#include "merge/MergeSession.h"

#include "storage/Backups.h"
#include "storage/DiaryFile.h"
#include "storage/SafeIo.h"
#include "storage/Scheda.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <future>
#include <limits>
#include <sys/stat.h>

using SafeIo::Problem;

namespace Merge {
namespace {
// Passed as the end of forEach to read every record.
constexpr qint64 kAll = std::numeric_limits<qint64>::max();

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// Clears out first, so after a failed read out holds only the keys read before the failure. The
// result is whatever status forEach reports.
bool readKeys(const DiaryFile &f, std::vector<CardMatch::Key> &out) {
    out.clear();
    out.reserve(std::size_t(f.count()));
    return f
        .forEach(0, kAll,
                 [&out](qint64, const char *record) {
                     out.push_back(CardMatch::keyOf(record));
                     return true;
                 })
        .ok();
}

// stat follows links, so a symbolic or hard link to the diary counts as the same file. The result
// is false when either path cannot be examined.
bool sameFile(const QString &a, const QString &b) {
    struct stat x {
    }, y{};
    return ::stat(QFile::encodeName(a).constData(), &x) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

// lstat does not follow links, so a dangling link still counts as existing.
bool exists(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString lockedMessage(const QString &diary) {
    return QStringLiteral("Il diario \"%1\" è in uso da un'altra postazione: l'unione non è stata "
                          "fatta e nulla è stato scritto. Riprovare fra qualche istante.")
        .arg(native(diary));
}

QString changedMessage(const QString &path) {
    return QStringLiteral("Il file \"%1\" è cambiato dopo il confronto, forse su un'altra "
                          "postazione: nulla è stato scritto. Ripetere l'unione per vedere le "
                          "schede come sono ora.")
        .arg(native(path));
}

QString notWritten(const QString &path) {
    return QStringLiteral("Impossibile scrivere il file \"%1\": l'unione non è stata fatta e il "
                          "diario è rimasto com'era.")
        .arg(native(path));
}

// Reads a record from memory, as the other side of an import holds them.
bool fromMemory(const QByteArray &cards, qint64 k, QByteArray &out) {
    // Only whole records count: 2.5 records' worth of bytes hold records 0 and 1.
    if (k < 0 || k >= cards.size() / Scheda::kSize)
        return false;
    out = cards.mid(k * Scheda::kSize, Scheda::kSize);
    return true;
}
} // namespace

// Stops at the first card that cannot be read or is not exactly one record long. Records are
// written in blocks of about 1 MiB. An empty order writes zero bytes and succeeds when the device
// reports zero written.
bool writeCards(QIODevice &out, const std::vector<CardMatch::Source> &order,
                const std::function<bool(bool, qint64, QByteArray &)> &card) {
    constexpr qsizetype kFlushAt = qsizetype(1) << 20;
    QByteArray buffer, record;
    // A record is appended before the size check, so the buffer can grow to one record past the
    // flush point.
    buffer.reserve(kFlushAt + Scheda::kSize);
    for (const CardMatch::Source &s : order) {
        if (!card(s.theirs, s.index, record) || record.size() != Scheda::kSize)
            return false;
        buffer += record;
        if (buffer.size() >= kFlushAt) {
            if (out.write(buffer) != buffer.size())
                return false;
            buffer.resize(0);
        }
    }
    return out.write(buffer) == buffer.size();
}

// problem must be non-null. ours_ is refilled by readKeys, and theirs_ is emptied before the
// second thread starts writing it. Each thread writes only its own member.
bool Session::compare(const QString &folder, const QString &name, const Other &other,
                      QString *problem) {
    folder_ = folder;
    name_ = name;
    diaryPath_ = folder + name + QStringLiteral(".dia");
    other_ = other;
    sides_.clear();
    theirs_.clear();
    // The other file is read on a second thread while the diary is read here:
    // two large diaries take the time of one.
    std::future<QString> theirsRead;
    if (fromFile())
        theirsRead = std::async(std::launch::async, [this] { return readOtherFile(); });
    QString oursProblem;
    {
        // Read under the diary's shared lock: no half-saved card is compared.
        DiaryFile ours;
        // When both sides fail, the diary's problem is the one reported.
        if (!ours.open(diaryPath_, DiaryFile::Mode::ReadExisting))
            oursProblem = SafeIo::message(ours.status().problem(), diaryPath_);
        else if (!readKeys(ours, ours_))
            oursProblem = SafeIo::message(Problem::Io, diaryPath_);
    }
    // The second thread is always waited for, even when the diary failed, before any member is
    // used further.
    const QString theirsProblem = theirsRead.valid() ? theirsRead.get() : QString();
    if (!oursProblem.isEmpty() || !theirsProblem.isEmpty()) {
        *problem = oursProblem.isEmpty() ? theirsProblem : oursProblem;
        return false;
    }
    if (!fromFile()) {
        // Bytes after the last whole record of the spreadsheet cards are ignored.
        const qint64 n = other.cards.size() / Scheda::kSize;
        theirs_.reserve(std::size_t(n));
        for (qint64 k = 0; k < n; ++k)
            theirs_.push_back(CardMatch::keyOf(other.cards.constData() + k * Scheda::kSize));
    }
    match_ = CardMatch::match(ours_, theirs_);
    // With no side base, sides_ stays empty, so changes and apply deal with the cards alone.
    if (other.sideBase.isEmpty())
        return true;
    for (const SideFiles::Kind *kind : SideFiles::kinds()) {
        SideFiles::Diff d;
        // Returns at the first kind that cannot be compared, leaving sides_ with only the kinds
        // done so far.
        if (!SideFiles::compare(*kind, folder + name + kind->suffix(),
                                other.sideBase + kind->suffix(), d, problem))
            return false;
        sides_.push_back(d);
    }
    return true;
}

QString Session::readOtherFile() {
    const QString &path = other_.diaryPath;
    DiaryFile theirs;
    // The file is opened first, so a missing or refused file gets its own message before the other
    // checks.
    if (!theirs.open(path, DiaryFile::Mode::ReadExisting))
        return SafeIo::message(theirs.status().problem(), path);
    // The diary itself, even when reached by another path or link, is refused rather than merged
    // into itself.
    if (sameFile(path, diaryPath_))
        return QStringLiteral("Il file \"%1\" è il diario stesso: non c'è nulla da unire.")
            .arg(native(path));
    if (theirs.size() % Scheda::kSize != 0)
        return QStringLiteral("Il file \"%1\" non è un diario di Nutrevo: è lungo %2 byte, che non "
                              "è un multiplo di %3 byte, la lunghezza di una scheda.")
            .arg(native(path))
            .arg(theirs.size())
            .arg(Scheda::kSize);
    if (!readKeys(theirs, theirs_))
        return SafeIo::message(Problem::Io, path);
    return {};
}

// Opens the diary anew on every call. A failure gives an empty array with no reason.
QByteArray Session::oursCard(qint64 k) const {
    DiaryFile f;
    QByteArray out;
    if (!f.open(diaryPath_, DiaryFile::Mode::ReadExisting) || !f.readRaw(k, out))
        out.clear();
    return out;
}

QByteArray Session::theirsCard(qint64 k) const {
    QByteArray out;
    if (!fromFile())
        return fromMemory(other_.cards, k, out) ? out : QByteArray();
    DiaryFile f;
    if (!f.open(other_.diaryPath, DiaryFile::Mode::ReadExisting) || !f.readRaw(k, out))
        out.clear();
    return out;
}

// True when any card is added, any conflict takes theirs or keeps both, or any side file differs.
bool Session::changes() const {
    if (CardMatch::changes(match_))
        return true;
    for (const SideFiles::Diff &d : sides_)
        if (SideFiles::changes(d))
            return true;
    return false;
}

Session::Outcome Session::apply(const QDateTime &now) {
    if (!changes())
        return {Result::Unchanged, {}};
    // A diary deleted meanwhile is not made again by the lock.
    if (!exists(diaryPath_))
        return {Result::Failed, SafeIo::message(Problem::Missing, diaryPath_)};
    DiaryFile ours;
    if (!ours.open(diaryPath_, DiaryFile::Mode::Write)) {
        if (ours.status().problem() == Problem::Locked)
            return {Result::Locked, lockedMessage(diaryPath_)};
        return {Result::Failed, SafeIo::message(ours.status().problem(), diaryPath_)};
    }
    // Everything as it was compared, under the locks that keep it so.
    std::vector<CardMatch::Key> keys;
    // keys is used first for the diary here and again below for the other file.
    if (!readKeys(ours, keys))
        return {Result::Failed, SafeIo::message(Problem::Io, diaryPath_)};
    if (keys != ours_)
        return {Result::Changed, changedMessage(diaryPath_)};
    for (const SideFiles::Diff &d : sides_) {
        QByteArray content;
        const Problem p = SafeIo::readCapped(d.oursPath, SafeIo::kSmallFileCap, content);
        // The file changed when it exists now but did not at comparison, or the reverse, or when
        // its bytes differ.
        if ((p == Problem::None) != d.oursExists || content != d.oursContent)
            return {Result::Changed, changedMessage(d.oursPath)};
    }
    DiaryFile theirs;
    if (fromFile()) {
        // The other file stays open, so the records copied into the merge come from the file whose
        // keys were just checked.
        if (!theirs.open(other_.diaryPath, DiaryFile::Mode::ReadExisting))
            return {Result::Failed, SafeIo::message(theirs.status().problem(), other_.diaryPath)};
        if (!readKeys(theirs, keys) || keys != theirs_)
            return {Result::Changed, changedMessage(other_.diaryPath)};
    }

    // A non-empty string from Backups::keep is a problem, and the merge stops before anything is
    // staged.
    if (QString p = Backups::keep(folder_, name_, now, true); !p.isEmpty())
        return {Result::Failed,
                p + QStringLiteral("\n\nL'unione non è stata fatta: nulla è stato scritto.")};

    // Every new file written before any takes its name: a failure leaves all as it was.
    Problem why = Problem::None;
    SafeIo::Staged diary;
    // When only side files change, no diary is staged and diary stays invalid, so the commit below
    // skips it.
    if (CardMatch::changes(match_)) {
        const std::vector<CardMatch::Source> order = CardMatch::mergedOrder(ours_, theirs_, match_);
        // Reads through the handles opened above, so the cards come from the files just checked
        // under their locks.
        const auto card = [&](bool fromTheirs, qint64 k, QByteArray &record) {
            if (!fromTheirs)
                return ours.readRaw(k, record);
            return fromFile() ? theirs.readRaw(k, record) : fromMemory(other_.cards, k, record);
        };
        diary = SafeIo::stage(
            diaryPath_, [&](QIODevice &out) { return writeCards(out, order, card); }, &why);
        if (!diary.valid())
            return {Result::Failed, notWritten(diaryPath_)};
    }
    std::vector<std::pair<QString, SafeIo::Staged>> beside;
    for (const SideFiles::Diff &d : sides_) {
        if (!SideFiles::changes(d))
            continue;
        const QByteArray bytes = SideFiles::merged(d);
        SafeIo::Staged s = SafeIo::stage(
            d.oursPath, [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); },
            &why);
        if (!s.valid())
            return {Result::Failed, notWritten(d.oursPath)};
        beside.emplace_back(d.oursPath, std::move(s));
    }
    // Nothing has been committed yet, so a failure here leaves every file as it was.
    if (diary.valid() && diary.commit() != Problem::None)
        return {Result::Failed, notWritten(diaryPath_)};
    // Side files committed before a failing one stay written, and the message says the cards were
    // merged.
    for (auto &[path, staged] : beside)
        if (staged.commit() != Problem::None)
            return {Result::Failed,
                    QStringLiteral("Le schede sono state unite, ma non è stato possibile scrivere "
                                   "il file \"%1\", che è rimasto com'era.")
                        .arg(native(path))};
    return {Result::Written, {}};
}
} // namespace Merge
