#include "storage/SafeIo.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {
int &timeoutMs() {
    static int ms = 5000;
    return ms;
}

qint64 &writeLimit() {
    static qint64 bytes = -1;
    return bytes;
}

// Passes writes on to another device up to the write limit.
class LimitedDevice : public QIODevice {
public:
    LimitedDevice(QIODevice &inner, qint64 limit) : inner_(inner), room_(limit) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override {
        if (room_ <= 0)
            return -1;
        const qint64 n = inner_.write(data, qMin(len, room_));
        room_ -= qMax<qint64>(n, 0);
        return n;
    }

private:
    QIODevice &inner_;
    qint64 room_;
};

QByteArray native(const QString &path) { return QFile::encodeName(path); }

SafeIo::Problem problemOf(int err) {
    switch (err) {
    case ENOENT:
        return SafeIo::Problem::Missing;
    case ELOOP:
        return SafeIo::Problem::Link;
    case EISDIR:
    case ENXIO: // a FIFO without a reader, opened for writing
        return SafeIo::Problem::NotRegular;
    default:
        return SafeIo::Problem::Io;
    }
}

// Writes straight to a descriptor and has the kernel start putting each
// finished stretch on the disk while the next one is being made, so the sync
// at the end waits for the last stretch only instead of the whole file.
class WriteBehind : public QIODevice {
public:
    explicit WriteBehind(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    // A failed write, even one whose writer did not look at what write returned.
    bool failed() const { return failed_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override {
        for (qint64 left = len; left > 0;) {
            const ssize_t n = ::write(fd_, data, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failed_ = true;
                return -1;
            }
            data += n;
            left -= n;
        }
        written_ += len;
#ifdef __linux__
        // Only a start: sync_file_range(2) without its waits neither blocks
        // for the disk nor makes anything durable; the fsync still does that.
        constexpr qint64 kStretch = 8 << 20;
        if (written_ - started_ >= kStretch) {
            ::sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
            started_ = written_;
        }
#endif
        return len;
    }

private:
    int fd_;
    qint64 written_ = 0, started_ = 0;
    bool failed_ = false;
};

// Writes to the descriptor through a QIODevice, so writers stay testable.
bool writeThrough(int fd, const std::function<bool(QIODevice &)> &write) {
    WriteBehind out(fd);
    if (writeLimit() >= 0) {
        LimitedDevice limited(out, writeLimit());
        return write(limited) && !out.failed();
    }
    return write(out) && !out.failed();
}

const QString kTempMark = QStringLiteral(".nutrevo-tmp-");
} // namespace

SafeIo::Fd &SafeIo::Fd::operator=(Fd &&o) noexcept {
    if (this != &o)
        reset(o.release());
    return *this;
}

void SafeIo::Fd::reset(int fd) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

SafeIo::Fd SafeIo::openRegular(const QString &path, int flags, Problem *why) {
    *why = Problem::None;
    // O_NONBLOCK: opening a FIFO must not wait for a writer before fstat can refuse it.
    Fd fd(::open(native(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        *why = problemOf(errno);
        return {};
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        *why = Problem::Io;
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        *why = Problem::NotRegular;
        return {};
    }
    const int fl = ::fcntl(fd.get(), F_GETFL);
    if (fl < 0 || ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK) != 0) {
        *why = Problem::Io;
        return {};
    }
    return fd;
}

namespace {
// Goes on until every byte is through, as a short transfer is allowed to stop early.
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
} // namespace

bool SafeIo::preadAll(int fd, char *buf, qint64 size, qint64 at) {
    return transferAll(::pread, fd, buf, size, at);
}

bool SafeIo::pwriteAll(int fd, const char *buf, qint64 size, qint64 at) {
    return transferAll(::pwrite, fd, buf, size, at);
}

SafeIo::Problem SafeIo::readCapped(const QString &path, qint64 maxBytes, QByteArray &out) {
    out.clear();
    Problem why;
    const Fd fd = openRegular(path, O_RDONLY, &why);
    if (!fd.valid())
        return why;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return Problem::Io;
    if (st.st_size > maxBytes)
        return Problem::TooLarge;
    // The size may grow while reading (a file written meanwhile): read one byte
    // past the cap at most, and refuse if it is there.
    out.resize(qMin<qint64>(st.st_size, maxBytes) + 1);
    qint64 got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd.get(), out.data() + got, size_t(out.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Problem::Io;
        if (n == 0)
            break;
        got += n;
        if (got > maxBytes)
            return Problem::TooLarge;
        if (got == out.size())
            out.resize(qMin(out.size() * 2, maxBytes + 1));
    }
    out.resize(got);
    return Problem::None;
}

SafeIo::Staged::Staged(Staged &&o) noexcept
    : fd_(std::move(o.fd_)), temp_(std::exchange(o.temp_, {})), target_(std::move(o.target_)) {}

SafeIo::Staged &SafeIo::Staged::operator=(Staged &&o) noexcept {
    if (this != &o) {
        drop();
        fd_ = std::move(o.fd_);
        temp_ = std::exchange(o.temp_, {});
        target_ = std::move(o.target_);
    }
    return *this;
}

SafeIo::Problem SafeIo::Staged::commit() {
    if (!fd_.valid())
        return Problem::Io;
    if (::rename(temp_.constData(), target_.constData()) != 0) {
        drop();
        return Problem::Io;
    }
    temp_.clear();
    fd_.reset();
    syncFolder(QFile::decodeName(target_));
    return Problem::None;
}

void SafeIo::Staged::drop() {
    if (!temp_.isEmpty())
        ::unlink(temp_.constData());
    temp_.clear();
    fd_.reset();
}

namespace {
// What stands at the target of a rewrite: a link or anything but a regular file is refused.
SafeIo::Problem checkTarget(const QByteArray &target, struct stat *old, bool *exists) {
    *exists = ::lstat(target.constData(), old) == 0;
    if (*exists && S_ISLNK(old->st_mode))
        return SafeIo::Problem::Link;
    if (*exists && !S_ISREG(old->st_mode))
        return SafeIo::Problem::NotRegular;
    return SafeIo::Problem::None;
}

QByteArray tempTemplate(const QString &path) {
    const QFileInfo fi(path);
    return native(fi.absolutePath() + u'/' + u'.' + fi.fileName() + kTempMark) + "XXXXXX";
}

// Writes into a new temporary file made from `tmpl` (which gets its name).
SafeIo::Problem writeTemp(SafeIo::Fd &fd, QByteArray &tmpl, const struct stat &old, bool exists,
                          int newFileMode, const std::function<bool(QIODevice &)> &write) {
    // Held while the copy is written, so a start-up cleanup elsewhere leaves it alone.
    SafeIo::lock(fd.get(), true);
    mode_t mode = mode_t(newFileMode);
    if (exists) {
        mode = old.st_mode & 07777;
    } else if (newFileMode < 0) {
        mode = ::umask(0);
        ::umask(mode);
        mode = 0666 & ~mode;
    }
    if (::fchmod(fd.get(), mode) == 0 && writeThrough(fd.get(), write) && ::fsync(fd.get()) == 0)
        return SafeIo::Problem::None;
    ::unlink(tmpl.constData());
    fd.reset();
    return SafeIo::Problem::Io;
}
} // namespace

SafeIo::Staged SafeIo::stage(const QString &path, const std::function<bool(QIODevice &)> &write,
                             Problem *why, int newFileMode) {
    Staged s;
    const QByteArray target = native(path);
    struct stat old {};
    bool exists = false;
    if ((*why = checkTarget(target, &old, &exists)) != Problem::None)
        return s;
    QByteArray tmpl = tempTemplate(path);
    Fd fd(::mkostemp(tmpl.data(), O_CLOEXEC));
    if (!fd.valid()) {
        *why = problemOf(errno);
        return s;
    }
    if ((*why = writeTemp(fd, tmpl, old, exists, newFileMode, write)) != Problem::None)
        return s;
    s.fd_ = std::move(fd);
    s.temp_ = tmpl;
    s.target_ = target;
    return s;
}

SafeIo::Problem SafeIo::replace(const QString &path, const std::function<bool(QIODevice &)> &write,
                                bool inPlace, int newFileMode) {
    const QByteArray target = native(path);
    struct stat old {};
    bool exists = false;
    if (const Problem p = checkTarget(target, &old, &exists); p != Problem::None)
        return p;
    QByteArray tmpl = tempTemplate(path);
    Fd fd(::mkostemp(tmpl.data(), O_CLOEXEC));
    if (!fd.valid()) {
        const int err = errno;
        if (!(inPlace && exists && (err == EACCES || err == EPERM)))
            return problemOf(err);
        // The folder takes no new file: write into the existing one, then cut it.
        Problem why;
        const Fd in = openRegular(path, O_WRONLY, &why);
        if (!in.valid())
            return why;
        off_t end = 0;
        const bool ok = writeThrough(in.get(), [&](QIODevice &d) {
            if (!write(d))
                return false;
            end = off_t(d.pos());
            return true;
        });
        if (!ok || ::ftruncate(in.get(), end) != 0 || ::fsync(in.get()) != 0)
            return Problem::Io;
        return Problem::None;
    }
    if (const Problem p = writeTemp(fd, tmpl, old, exists, newFileMode, write); p != Problem::None)
        return p;
    // A rename over a large file frees its blocks before it returns, a wait of
    // tenths of a second for a few hundred MB. A second name keeps the old file
    // alive through the rename, and dropping that name in the background frees
    // it off the user's wait. The name is a temporary one: left by a crash, the
    // start-up cleanup removes it. Where no hard link can be made, the rename
    // pays as before.
    constexpr qint64 kFreeLaterFrom = 4 << 20;
    QByteArray aside;
    if (exists && old.st_size >= kFreeLaterFrom) {
        aside = tmpl + "-old";
        if (::link(target.constData(), aside.constData()) != 0)
            aside.clear();
    }
    if (::rename(tmpl.constData(), target.constData()) != 0) {
        ::unlink(tmpl.constData());
        if (!aside.isEmpty())
            ::unlink(aside.constData());
        return Problem::Io;
    }
    syncFolder(path);
    if (!aside.isEmpty())
        QThreadPool::globalInstance()->start([aside] { ::unlink(aside.constData()); });
    return Problem::None;
}

bool SafeIo::lock(int fd, bool exclusive) {
    // A steady clock: a step of the wall clock must not cut the wait short or stretch it.
    return lock(fd, exclusive, QDeadlineTimer(timeoutMs()));
}

bool SafeIo::lock(int fd, bool exclusive, QDeadlineTimer until) {
    struct flock fl {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET; // whole file: start 0, length 0
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return false;
        if (until.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

void SafeIo::unlock(int fd) {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

void SafeIo::setWriteLimit(qint64 bytes) { writeLimit() = bytes; }

void SafeIo::setLockTimeout(int milliseconds) { timeoutMs() = milliseconds; }
int SafeIo::lockTimeout() { return timeoutMs(); }

void SafeIo::syncFolder(const QString &path) {
    const Fd dir(::open(native(QFileInfo(path).absolutePath()).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

bool SafeIo::isTempName(const QString &fileName) { return fileName.contains(kTempMark); }

int SafeIo::removeStrayTemps(const QString &folder, int minAgeSeconds) {
    // Earlier versions left "<file>.XXXXXX" beside the store, subject files and export.
    static const QRegularExpression oldCopy(
        QStringLiteral("^(unins000\\.dll|.*\\.ini|Diario_Alimentare\\.xls)\\.[A-Za-z0-9]{6}$"),
        QRegularExpression::CaseInsensitiveOption);
    const QDir dir(folder);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-minAgeSeconds);
    int removed = 0;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isTempName(name) && !oldCopy.match(name).hasMatch())
            continue;
        const QString p = dir.filePath(name);
        Problem why;
        const Fd fd = openRegular(p, O_RDWR, &why);
        if (!fd.valid())
            continue; // a link or anything else is not ours to remove
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0 ||
            QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec, Qt::UTC) > before)
            continue;
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        if (::fcntl(fd.get(), F_OFD_SETLK, &fl) != 0)
            continue; // a writer on another workstation is still at work
        if (::unlink(native(p).constData()) == 0)
            ++removed;
    }
    if (removed)
        syncFolder(dir.filePath(QStringLiteral(".")));
    return removed;
}

void SafeIo::startUp(const QString &folder) {
    std::signal(SIGXFSZ, SIG_IGN);
    removeStrayTemps(folder);
}

QString SafeIo::message(Problem p, const QString &path) {
    const QString name = QDir::toNativeSeparators(path);
    switch (p) {
    case Problem::None:
        return {};
    case Problem::Missing:
        return QStringLiteral("Il file \"%1\" non esiste.").arg(name);
    case Problem::Link:
        return QStringLiteral("Il file \"%1\" è un collegamento simbolico: per sicurezza il "
                              "programma non lo apre.")
            .arg(name);
    case Problem::NotRegular:
        return QStringLiteral("\"%1\" non è un file ordinario (è una cartella, una coda FIFO o "
                              "un dispositivo): il programma non lo apre.")
            .arg(name);
    case Problem::TooLarge:
        return QStringLiteral("Il file \"%1\" è troppo grande per essere letto.").arg(name);
    case Problem::Locked:
        return QStringLiteral("Il file \"%1\" è in uso da un'altra postazione: riprovare fra "
                              "qualche istante. Nulla è stato scritto.")
            .arg(name);
    case Problem::Invalid:
        return QStringLiteral("Il contenuto del file \"%1\" non è valido.").arg(name);
    case Problem::Io:
        break;
    }
    return QStringLiteral("Impossibile leggere o scrivere il file \"%1\".").arg(name);
}
