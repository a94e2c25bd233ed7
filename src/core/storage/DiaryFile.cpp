#include "storage/DiaryFile.h"

#include "storage/CardRemoval.h"
#include "storage/RemovalLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using SafeIo::Problem;

namespace {
constexpr QByteArrayView kJournalMagic1 = "NUTREVO-JOURNAL 1\r\n";
constexpr QByteArrayView kJournalMagic2 = "NUTREVO-JOURNAL 2\r\n";
constexpr QByteArrayView kShaLine = "\r\nsha256=";
// A journal is a little more than two records in hex.
constexpr qint64 kJournalCap = qint64(64) * 1024;

using SafeIo::preadAll;
using SafeIo::pwriteAll;

QByteArray sha256Hex(QByteArrayView body) {
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

QByteArray journalText(qint64 k, const QByteArray &old, quint64 inode, qint64 size) {
    QByteArray body = kJournalMagic2.toByteArray();
    body += "card=" + QByteArray::number(k) + "\r\n";
    body += "old=" + old.toHex() + "\r\n";
    body += "inode=" + QByteArray::number(inode) + "\r\n";
    body += "size=" + QByteArray::number(size) + "\r\n";
    return body + "sha256=" + sha256Hex(body) + "\r\n";
}

struct Journal {
    int version = 0;
    qint64 k = -1;
    QByteArray old;
    quint64 inode = 0;
    qint64 size = -1;
};

enum class JournalText {
    Torn,    // cut short while it was written: the diary was never touched
    Damaged, // whole, but not a journal this program wrote
    Whole,
};

// The value after "name=" on a line ending in CR.
bool field(const QByteArray &line, QByteArrayView name, QByteArray *value) {
    if (!line.startsWith(name) || line.size() <= name.size() || line.at(name.size()) != '=' ||
        !line.endsWith('\r'))
        return false;
    *value = line.mid(name.size() + 1).chopped(1);
    return true;
}

JournalText parseJournal(const QByteArray &text, Journal *j) {
    // Whole only with its checksum line last; anything shorter is a write cut short.
    const qsizetype shaAt = text.lastIndexOf(kShaLine);
    if (shaAt < 0 || !text.endsWith("\r\n") || text.size() != shaAt + kShaLine.size() + 64 + 2)
        return JournalText::Torn;
    const QByteArrayView body = QByteArrayView(text).first(shaAt + 2);
    if (sha256Hex(body) != text.mid(shaAt + kShaLine.size(), 64))
        return JournalText::Damaged;
    j->version = body.startsWith(kJournalMagic1) ? 1 : body.startsWith(kJournalMagic2) ? 2 : 0;
    const QList<QByteArray> lines = body.toByteArray().split('\n');
    if (j->version == 0 || lines.size() != (j->version == 1 ? 4 : 6))
        return JournalText::Damaged;
    QByteArray card, old, inode, size;
    if (!field(lines[1], "card", &card) || !field(lines[2], "old", &old) ||
        (j->version == 2 && (!field(lines[3], "inode", &inode) || !field(lines[4], "size", &size))))
        return JournalText::Damaged;
    bool ok[3] = {false, j->version == 1, j->version == 1};
    j->k = card.toLongLong(&ok[0]);
    if (j->version == 2) {
        j->inode = inode.toULongLong(&ok[1]);
        j->size = size.toLongLong(&ok[2]);
    }
    const bool hex = old.size() == qsizetype(2) * Scheda::kSize &&
                     std::all_of(old.cbegin(), old.cend(), [](char c) { return std::isxdigit(c); });
    j->old = QByteArray::fromHex(old);
    return ok[0] && ok[1] && ok[2] && hex && j->k >= 0 ? JournalText::Whole : JournalText::Damaged;
}

bool sameFile(int fd, const QString &path) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::lstat(QFile::encodeName(path).constData(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool exists(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

quint64 inodeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? quint64(st.st_ino) : 0;
}

// Two records as the program reads them: blanks or bytes after a field's text
// that another program left there are no change.
QByteArray normalised(const char *record) { return TScheda::fromBytes(record).toBytes(); }
} // namespace

QString DiaryFile::journalPath(const QString &diaryPath) {
    return diaryPath + QStringLiteral(".journal");
}

Status DiaryFile::open(const QString &path, Mode mode) {
    problem_ = Problem::None;
    status_ = openWaiting(path, mode)
                  ? Status()
                  : Status::of(problem_ == Problem::None ? Problem::Io : problem_, path);
    return status_;
}

bool DiaryFile::openWaiting(const QString &path, Mode mode) {
    close();
    recovered_ = 0;
    setAside_.clear();
    // A card deletion on another workstation renames a new file into place:
    // a lock won on the old file is worth nothing, so open again, for as long
    // as one lock may be waited for, however many deletions follow each other.
    const QDeadlineTimer until(SafeIo::lockTimeout());
    for (;;) {
        bool retry = false;
        if (openOnce(path, mode, until, &retry))
            return true;
        if (!retry)
            return false;
        if (until.hasExpired()) {
            problem_ = Problem::Locked;
            return false;
        }
    }
}

bool DiaryFile::openOnce(const QString &path, Mode mode, QDeadlineTimer until, bool *retry) {
    close();
    path_ = path;
    const bool existing = mode == Mode::ReadExisting || mode == Mode::WriteExisting;
    const bool writer = mode == Mode::Write || mode == Mode::WriteExisting;
    fd_ = SafeIo::openRegular(path, existing ? O_RDWR : O_RDWR | O_CREAT, &problem_);
    writable_ = fd_.valid();
    if (!fd_.valid() && !writer && problem_ == Problem::Io)
        fd_ = SafeIo::openRegular(path, O_RDONLY, &problem_);
    if (!fd_.valid())
        return false;
    bool exclusive = writer;
    const auto lockAgain = [&] {
        if (!SafeIo::lock(fd_.get(), exclusive, until)) {
            problem_ = Problem::Locked;
            close();
            return false;
        }
        if (!sameFile(fd_.get(), path)) {
            close();
            *retry = true;
            return false;
        }
        return true;
    };
    if (!lockAgain())
        return false;
    // Looked for only under the lock: a save that held it before may have
    // left its journal and died, and its card must be put back before reading.
    if (!exclusive && writable_ && exists(journalPath(path))) {
        // Another reader may be putting it back already: once it is gone, a
        // shared lock is enough again.
        SafeIo::unlock(fd_.get());
        while (!(exclusive = SafeIo::lock(fd_.get(), true, QDeadlineTimer(0))) &&
               exists(journalPath(path)) && !until.hasExpired())
            QThread::msleep(10);
        if (!lockAgain())
            return false;
    }
    if (exclusive && !recover()) {
        problem_ = Problem::Io;
        close();
        return false;
    }
    if (exclusive && !writer)
        SafeIo::lock(fd_.get(), false); // converts in place: never unlocked between
    return true;
}

bool DiaryFile::recover() {
    const QString jpath = journalPath(path_);
    if (!exists(jpath))
        return true;
    QByteArray text;
    const Problem why = SafeIo::readCapped(jpath, kJournalCap, text);
    if (why == Problem::Missing)
        return true;
    if (why == Problem::Io)
        return false; // unreadable now: maybe later, and never guessed at
    Journal j;
    const JournalText kind = why == Problem::None ? parseJournal(text, &j) : JournalText::Damaged;
    if (kind != JournalText::Torn) {
        struct stat st {};
        if (::fstat(fd_.get(), &st) != 0)
            return false;
        // Only a card this file holds, and for version 2 only this file as the
        // journal's save left it: a journal of a deleted diary, of another one
        // or of an older state of this one would overwrite a confirmed card.
        const bool fits =
            kind == JournalText::Whole && j.k < st.st_size / Scheda::kSize &&
            (j.version == 1 || (j.inode == quint64(st.st_ino) && j.size == st.st_size));
        if (!fits)
            return putAside(jpath);
        // The journal was synced before the diary was touched: its card is the
        // one that was confirmed, whatever half-written bytes stand there now.
        if (!pwriteAll(fd_.get(), j.old.constData(), j.old.size(), j.k * Scheda::kSize) ||
            ::fdatasync(fd_.get()) != 0)
            return false;
        recovered_ = j.k + 1;
    }
    if (::unlink(QFile::encodeName(jpath).constData()) != 0)
        return false;
    SafeIo::syncFolder(jpath);
    return true;
}

bool DiaryFile::putAside(const QString &journal) {
    // Renamed, never opened or followed: a link, FIFO or folder goes as it is.
    for (int n = 1; n <= 1000; ++n) {
        const QString to = journal + QStringLiteral(".scartato-%1").arg(n);
        if (exists(to))
            continue;
        if (::rename(QFile::encodeName(journal).constData(), QFile::encodeName(to).constData()) !=
            0)
            return false;
        SafeIo::syncFolder(to);
        setAside_ = to;
        return true;
    }
    return false;
}

QString DiaryFile::setAsideMessage(const QString &diaryPath, const QString &setAsidePath) {
    return QStringLiteral("Accanto al diario \"%1\" c'era un giornale di salvataggio che non "
                          "appartiene al diario com'è ora, o che è danneggiato: non è stato "
                          "applicato, e il diario non è stato toccato. Il giornale è stato "
                          "messo da parte come \"%2\".")
        .arg(QDir::toNativeSeparators(diaryPath), QDir::toNativeSeparators(setAsidePath));
}

quint64 DiaryFile::inode() const { return fd_.valid() ? inodeOf(fd_.get()) : 0; }

void DiaryFile::close() { fd_.reset(); }

qint64 DiaryFile::count() const { return size() / Scheda::kSize; }

qint64 DiaryFile::size() const {
    struct stat st {};
    return fd_.valid() && ::fstat(fd_.get(), &st) == 0 ? qint64(st.st_size) : 0;
}

FileStamp DiaryFile::stamp() const {
    return fd_.valid() ? FileStamp::ofOpen(fd_.get()) : FileStamp();
}

bool DiaryFile::readRaw(qint64 k, QByteArray &out) {
    if (k < 0 || k >= count())
        return false;
    out.resize(Scheda::kSize);
    return preadAll(fd_.get(), out.data(), Scheda::kSize, k * Scheda::kSize);
}

bool DiaryFile::read(qint64 k, TScheda &out) {
    QByteArray raw;
    if (!readRaw(k, raw))
        return false;
    out = TScheda::fromBytes(raw.constData());
    return true;
}

bool DiaryFile::write(qint64 k, const TScheda &card) {
    const qint64 n = count();
    if (!writable_ || k < 0 || k > n)
        return false;
    const QByteArray raw = card.toBytes();
    const qint64 at = k * Scheda::kSize;
    if (k == n) { // an append changes no confirmed card: a torn tail is never counted
        if (pwriteAll(fd_.get(), raw.constData(), raw.size(), at) && ::fdatasync(fd_.get()) == 0)
            return true;
        // Not confirmed (a full disk): no bytes of it stay behind at the end.
        if (::ftruncate(fd_.get(), off_t(at)) == 0)
            ::fdatasync(fd_.get());
        return false;
    }

    QByteArray old;
    if (!readRaw(k, old))
        return false;
    const QString jpath = journalPath(path_);
    Problem why;
    {
        const SafeIo::Fd j =
            SafeIo::openRegular(jpath, O_WRONLY | O_CREAT | O_EXCL | O_TRUNC, &why);
        if (!j.valid())
            return false; // whatever stands there is not this save's to remove
        struct stat st {};
        const bool ok = ::fstat(fd_.get(), &st) == 0;
        const QByteArray text = journalText(k, old, quint64(st.st_ino), st.st_size);
        if (!ok || !pwriteAll(j.get(), text.constData(), text.size(), 0) || ::fsync(j.get()) != 0) {
            ::unlink(QFile::encodeName(jpath).constData());
            return false;
        }
    }
    SafeIo::syncFolder(jpath);
    if (!pwriteAll(fd_.get(), raw.constData(), raw.size(), at) || ::fdatasync(fd_.get()) != 0) {
        // The journal stays: the next open puts the old card back.
        return false;
    }
    if (::unlink(QFile::encodeName(jpath).constData()) != 0)
        return false;
    // A journal that came back after a crash would undo this confirmed save.
    SafeIo::syncFolder(jpath);
    return true;
}

Status DiaryFile::forEachRecord(const QString &path,
                                const std::function<bool(qint64, const char *)> &fn) {
    return forEachRecord(path, 0, std::numeric_limits<qint64>::max(), fn);
}

Status DiaryFile::forEachRecord(const QString &path, qint64 first, qint64 end,
                                const std::function<bool(qint64, const char *)> &fn) {
    DiaryFile f;
    if (Status opened = f.open(path, Mode::Read); !opened)
        return opened;
    return f.forEach(first, end, fn);
}

bool DiaryFile::readBeforePaint(const QString &path) {
    return QFileInfo(path).size() / Scheda::kSize <= kCardsBeforePaint;
}

qint64 DiaryFile::readRecords(qint64 first, qint64 count, char *out) const {
    const qint64 n = qBound<qint64>(0, qMin(count, this->count() - first), count);
    if (!fd_.valid() || first < 0 || n == 0 ||
        !preadAll(fd_.get(), out, n * Scheda::kSize, first * Scheda::kSize))
        return 0;
    return n;
}

Status DiaryFile::forEach(qint64 first, qint64 end,
                          const std::function<bool(qint64, const char *)> &fn) const {
    const auto unreadable = [this] { return Status::of(Problem::Io, path_); };
    if (!fd_.valid())
        return unreadable();
    constexpr qint64 kBlockCards = 512; // about 1 MB a read
    const qint64 total = qMin(count(), end);
    first = qMax<qint64>(first, 0);
    // A small diary takes a block of its own size only.
    QByteArray block(qBound<qint64>(1, total - first, kBlockCards) * Scheda::kSize,
                     Qt::Uninitialized);
    for (qint64 k = first; k < total;) {
        const qint64 n = qMin(kBlockCards, total - k);
        if (!preadAll(fd_.get(), block.data(), n * Scheda::kSize, k * Scheda::kSize))
            return unreadable();
        for (qint64 i = 0; i < n; ++i, ++k)
            if (!fn(k, block.constData() + i * Scheda::kSize))
                return {};
    }
    return {};
}

bool DiaryFile::readPlace(qint64 k, Place &out) {
    if (!readRaw(k, out.record))
        return false;
    out = placeOf(k, out.record);
    return true;
}

qint64 DiaryFile::findRecord(const QByteArray &record, qint64 near) const {
    // Nearest at or before the old position, as deletions move cards that way;
    // cards of the same content are alike wherever they stand.
    const QByteArray want = normalised(record.constData());
    const QByteArrayView date = Scheda::fieldBytes(want.constData(), Scheda::Data);
    qint64 before = -1, after = -1;
    forEach(0, std::numeric_limits<qint64>::max(), [&](qint64 k, const char *r) {
        if (Scheda::fieldBytes(r, Scheda::Data) != date || normalised(r) != want)
            return true;
        if (k <= near)
            before = k;
        else if (after < 0)
            after = k;
        return after < 0;
    });
    return before >= 0 ? before : after;
}

qint64 DiaryFile::locate(const Place &loaded, bool *surelyDeleted) {
    *surelyDeleted = true;
    qint64 k = loaded.position;
    if (loaded.record.size() != Scheda::kSize || loaded.inode == 0)
        return k;
    const QList<RemovalLog::Entry> removals = RemovalLog::read(path_);
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0)
        return -1;
    const quint64 now = quint64(st.st_ino);
    // The same file, no deletion listed and no card gone: the card has not
    // moved. (Equal inode numbers alone prove nothing: a file system gives a
    // freed number to the next new file at once.)
    if (loaded.removals == RemovalLog::last(removals) && loaded.inode == now &&
        st.st_size >= loaded.size)
        return k;
    // Replaced since it was read: by deletions the list explains, or else
    // (an older copy of the program, a restore) by what the cards hold.
    switch (RemovalLog::follow(removals, loaded.removals, loaded.inode, now, &k)) {
    case RemovalLog::Trace::Moved:
        return k;
    case RemovalLog::Trace::Removed:
        return -1;
    case RemovalLog::Trace::Unknown:
        break;
    }
    k = findRecord(loaded.record, loaded.position);
    *surelyDeleted = k >= 0;
    return k;
}

DiaryFile::Place DiaryFile::placeOf(qint64 k, const QByteArray &record) const {
    struct stat st {};
    ::fstat(fd_.get(), &st);
    return Place{k, record, quint64(st.st_ino), qint64(st.st_size),
                 RemovalLog::last(RemovalLog::read(path_))};
}

namespace {
DiaryFile::Result openForChange(DiaryFile &f, const QString &path) {
    DiaryFile::Result r;
    r.status = f.open(path, DiaryFile::Mode::Write);
    if (!r.status) {
        r.outcome = r.status.problem() == Problem::Locked ? DiaryFile::Outcome::Locked
                                                          : DiaryFile::Outcome::Failed;
    } else {
        r.outcome = DiaryFile::Outcome::Saved;
        r.before = r.after = f.stamp();
    }
    r.recovered = f.recovered();
    r.setAside = f.setAside();
    return r;
}
} // namespace

bool DiaryFile::findLoaded(const Place &loaded, Result &r) {
    bool surely = true;
    const qint64 at = locate(loaded, &surely);
    r.position = (at < 0 ? loaded.position : at) + 1;
    if (loaded.record.size() != Scheda::kSize)
        return true; // any content will do
    QByteArray stored;
    if (at >= 0 && readRaw(at, stored) &&
        normalised(stored.constData()) == normalised(loaded.record.constData()))
        return true;
    r.outcome = Outcome::Changed;
    r.stored = stored; // empty when the card is gone
    r.surelyDeleted = surely;
    if (!stored.isEmpty())
        r.place = placeOf(at, stored);
    return false;
}

DiaryFile::Result DiaryFile::save(const QString &path, const Place &loaded, const TScheda &card,
                                  const std::function<void(const DiaryFile &)> &whileLocked) {
    DiaryFile f;
    Result r = openForChange(f, path);
    if (r.outcome != Outcome::Saved)
        return r;
    // Counting, finding and writing under one lock: two appends never land on one place.
    if (loaded.position < 0)
        r.position = f.count() + 1;
    else if (!f.findLoaded(loaded, r))
        return r;
    const QByteArray raw = card.toBytes();
    if (!f.write(r.position - 1, card)) {
        r.outcome = Outcome::Failed;
        return r;
    }
    r.place = f.placeOf(r.position - 1, raw);
    if (whileLocked)
        whileLocked(f);
    r.after = f.stamp(); // still under the lock: no other change in between
    return r;
}

DiaryFile::Result DiaryFile::save(const QString &path, qint64 k, const TScheda &card,
                                  const QByteArray &loaded) {
    return save(path, Place{k, loaded}, card);
}

DiaryFile::Result DiaryFile::removeCard(const QString &path, const Place &loaded) {
    DiaryFile f;
    Result r = openForChange(f, path);
    if (r.outcome != Outcome::Saved)
        return r;
    r.position = loaded.position + 1;
    if (!f.findLoaded(loaded, r))
        return r;
    const qint64 k = r.position - 1;
    if (k < 0 || k >= f.count()) {
        r.outcome = Outcome::Changed;
        return r;
    }
    // Read through the locked descriptor: the lock on the old file is held
    // until the new one is in place.
    const auto failed = [&r, &path] {
        r.outcome = Outcome::Failed;
        r.status = Status::of(Problem::Io, path);
        return r;
    };
    QFile in;
    if (!in.open(f.fd_.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return failed();
    Problem why;
    SafeIo::Staged next = SafeIo::stage(
        path, [&](QIODevice &out) { return CardRemoval::copyWithout(in, k, out); }, &why);
    if (!next.valid())
        return failed();
    // Noted before the new file takes the name, while every other writer waits.
    qint64 number = 0;
    const bool noted = RemovalLog::add(path, k, f.inode(), inodeOf(next.fd()), &number);
    const FileStamp after = FileStamp::ofOpen(next.fd());
    if (next.commit() != Problem::None) {
        if (noted)
            RemovalLog::undo(path, number);
        return failed();
    }
    r.after = after;
    return r;
}

DiaryFile::Result DiaryFile::removeCard(const QString &path, qint64 k, const QByteArray &loaded) {
    return removeCard(path, Place{k, loaded});
}
