#include "storage/DiaryFile.h"

#include "storage/CardRemoval.h"

#include <QCryptographicHash>
#include <QFile>
#include <QIODevice>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using SafeIo::Problem;

namespace {
constexpr QByteArrayView kJournalMagic = "NUTREVO-JOURNAL 1\r\n";

// Positioned reads and writes go on until every byte is through, as a short
// transfer is allowed to stop early.
template <typename Buf, typename Op>
bool transferAll(Op op, int fd, Buf *buf, qint64 size, qint64 at) {
    while (size > 0) {
        const ssize_t n = op(fd, buf, size_t(size), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buf += n;
        size -= n;
        at += n;
    }
    return true;
}

bool preadAll(int fd, char *buf, qint64 size, qint64 at) {
    return transferAll(::pread, fd, buf, size, at);
}

bool pwriteAll(int fd, const char *buf, qint64 size, qint64 at) {
    return transferAll(::pwrite, fd, buf, size, at);
}

QByteArray journalText(qint64 k, const QByteArray &old) {
    QByteArray body = kJournalMagic.toByteArray();
    body += "card=" + QByteArray::number(k) + "\r\n";
    body += "old=" + old.toHex() + "\r\n";
    return body + "sha256=" + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() +
           "\r\n";
}

// The card position and old record of a whole journal; false for a torn or
// foreign one.
bool parseJournal(const QByteArray &text, qint64 *k, QByteArray *old) {
    const qsizetype shaAt = text.lastIndexOf("sha256=");
    if (!text.startsWith(kJournalMagic) || shaAt < 0 || !text.endsWith("\r\n"))
        return false;
    const QByteArray body = text.left(shaAt);
    const QByteArray sha = text.mid(shaAt + 7, text.size() - shaAt - 9);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() != sha)
        return false;
    const QList<QByteArray> lines = body.split('\n');
    if (lines.size() != 4 || !lines[1].startsWith("card=") || !lines[2].startsWith("old="))
        return false;
    bool ok = false;
    *k = lines[1].mid(5).trimmed().toLongLong(&ok);
    *old = QByteArray::fromHex(lines[2].mid(4).trimmed());
    return ok && *k >= 0 && old->size() == Scheda::kSize;
}

bool sameFile(int fd, const QString &path) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::lstat(QFile::encodeName(path).constData(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
} // namespace

QString DiaryFile::journalPath(const QString &diaryPath) {
    return diaryPath + QStringLiteral(".journal");
}

bool DiaryFile::open(const QString &path, Mode mode) {
    close();
    recovered_ = 0;
    // A card deletion on another workstation renames a new file into place:
    // a lock won on the old file is worth nothing, so open again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool retry = false;
        if (openOnce(path, mode, &retry))
            return true;
        if (!retry)
            return false;
    }
    problem_ = Problem::Locked;
    return false;
}

bool DiaryFile::openOnce(const QString &path, Mode mode, bool *retry) {
    close();
    path_ = path;
    fd_ = SafeIo::openRegular(path, mode == Mode::ReadExisting ? O_RDWR : O_RDWR | O_CREAT,
                              &problem_);
    writable_ = fd_.valid();
    if (!fd_.valid() && mode != Mode::Write && problem_ == Problem::Io)
        fd_ = SafeIo::openRegular(path, O_RDONLY, &problem_);
    if (!fd_.valid())
        return false;
    const bool journal = QFile::exists(journalPath(path));
    const bool exclusive = mode == Mode::Write || (journal && writable_);
    if (!SafeIo::lock(fd_.get(), exclusive)) {
        problem_ = Problem::Locked;
        close();
        return false;
    }
    if (!sameFile(fd_.get(), path)) {
        close();
        *retry = true;
        return false;
    }
    if (exclusive && !recover()) {
        problem_ = Problem::Io;
        close();
        return false;
    }
    if (exclusive && mode != Mode::Write)
        SafeIo::lock(fd_.get(), false); // converts in place: never unlocked between
    return true;
}

bool DiaryFile::recover() {
    const QString jpath = journalPath(path_);
    QByteArray text;
    const Problem why = SafeIo::readCapped(jpath, qint64(64) * 1024, text);
    if (why == Problem::Missing)
        return true;
    qint64 k = 0;
    QByteArray old;
    if (why == Problem::None && parseJournal(text, &k, &old)) {
        // The journal was synced before the diary was touched: its card is the
        // one that was confirmed, whatever half-written bytes stand there now.
        if (!pwriteAll(fd_.get(), old.constData(), old.size(), k * Scheda::kSize) ||
            ::fdatasync(fd_.get()) != 0)
            return false;
        recovered_ = k + 1;
    }
    // A torn journal never reached the diary: nothing to put back.
    if (why == Problem::None || why == Problem::TooLarge) {
        if (::unlink(QFile::encodeName(jpath).constData()) != 0)
            return false;
        SafeIo::syncFolder(jpath);
        return true;
    }
    return false; // a link or something else in its place: leave it to a person
}

void DiaryFile::close() { fd_.reset(); }

qint64 DiaryFile::count() const { return size() / Scheda::kSize; }

qint64 DiaryFile::size() const {
    struct stat st {};
    return fd_.valid() && ::fstat(fd_.get(), &st) == 0 ? qint64(st.st_size) : 0;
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
    if (k == n) // an append changes no confirmed card: a torn tail is never counted
        return pwriteAll(fd_.get(), raw.constData(), raw.size(), at) && ::fdatasync(fd_.get()) == 0;

    QByteArray old;
    if (!readRaw(k, old))
        return false;
    const QString jpath = journalPath(path_);
    Problem why;
    {
        const SafeIo::Fd j =
            SafeIo::openRegular(jpath, O_WRONLY | O_CREAT | O_EXCL | O_TRUNC, &why);
        const QByteArray text = journalText(k, old);
        if (!j.valid() || !pwriteAll(j.get(), text.constData(), text.size(), 0) ||
            ::fsync(j.get()) != 0) {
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

bool DiaryFile::forEachRecord(const QString &path,
                              const std::function<bool(qint64, const char *)> &fn) {
    return forEachRecord(path, 0, std::numeric_limits<qint64>::max(), fn);
}

bool DiaryFile::forEachRecord(const QString &path, qint64 first, qint64 end,
                              const std::function<bool(qint64, const char *)> &fn) {
    DiaryFile f;
    return f.open(path, Mode::Read) && f.forEach(first, end, fn);
}

bool DiaryFile::forEach(qint64 first, qint64 end,
                        const std::function<bool(qint64, const char *)> &fn) {
    if (!fd_.valid())
        return false;
    constexpr qint64 kBlockCards = 512; // about 1 MB a read
    const qint64 total = qMin(count(), end);
    first = qMax<qint64>(first, 0);
    // A small diary takes a block of its own size only.
    QByteArray block(qBound<qint64>(1, total - first, kBlockCards) * Scheda::kSize,
                     Qt::Uninitialized);
    for (qint64 k = first; k < total;) {
        const qint64 n = qMin(kBlockCards, total - k);
        if (!preadAll(fd_.get(), block.data(), n * Scheda::kSize, k * Scheda::kSize))
            return false;
        for (qint64 i = 0; i < n; ++i, ++k)
            if (!fn(k, block.constData() + i * Scheda::kSize))
                return true;
    }
    return true;
}

namespace {
DiaryFile::Result openForChange(DiaryFile &f, const QString &path) {
    DiaryFile::Result r;
    if (!f.open(path, DiaryFile::Mode::Write)) {
        r.outcome = f.problem() == Problem::Locked ? DiaryFile::Outcome::Locked
                                                   : DiaryFile::Outcome::Failed;
        r.problem = f.problem();
    } else {
        r.outcome = DiaryFile::Outcome::Saved;
    }
    r.recovered = f.recovered();
    return r;
}

// Whether card k is still the loaded one; fills r when it is not.
bool stillLoaded(DiaryFile &f, qint64 k, const QByteArray &loaded, DiaryFile::Result &r) {
    if (loaded.size() != Scheda::kSize)
        return true;
    // Compared as the program reads them, so blanks or bytes after a field's
    // text that another program left there are no change.
    QByteArray stored;
    if (f.readRaw(k, stored) && TScheda::fromBytes(stored.constData()).toBytes() ==
                                    TScheda::fromBytes(loaded.constData()).toBytes())
        return true;
    r.outcome = DiaryFile::Outcome::Changed;
    r.stored = stored; // empty when the card is gone
    return false;
}
} // namespace

DiaryFile::Result DiaryFile::save(const QString &path, qint64 k, const TScheda &card,
                                  const QByteArray &loaded) {
    DiaryFile f;
    Result r = openForChange(f, path);
    if (r.outcome != Outcome::Saved)
        return r;
    // Counting and writing under one lock: two appends never land on one place.
    const qint64 at = k < 0 ? f.count() : k;
    r.position = at + 1;
    if (k >= 0 && !stillLoaded(f, k, loaded, r))
        return r;
    if (!f.write(at, card))
        r.outcome = Outcome::Failed;
    return r;
}

DiaryFile::Result DiaryFile::removeCard(const QString &path, qint64 k, const QByteArray &loaded) {
    DiaryFile f;
    Result r = openForChange(f, path);
    if (r.outcome != Outcome::Saved)
        return r;
    r.position = k + 1;
    if (k < 0 || k >= f.count()) {
        r.outcome = Outcome::Changed;
        return r;
    }
    if (!stillLoaded(f, k, loaded, r))
        return r;
    // Read through the locked descriptor: the lock on the old file is held
    // until the new one is in place.
    QFile in;
    if (!in.open(f.fd_.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        r.outcome = Outcome::Failed;
        return r;
    }
    const Problem why =
        SafeIo::replace(path, [&](QIODevice &out) { return CardRemoval::copyWithout(in, k, out); });
    if (why != Problem::None)
        r.outcome = Outcome::Failed;
    return r;
}
