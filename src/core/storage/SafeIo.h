#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <functional>

class QIODevice;

// The one way files of the program folder are opened, read, locked and
// rewritten. The folder may be shared on a network and may hold anything a
// person or another program put there, so:
// - only regular files are opened, never through a symbolic link, and a FIFO
//   or device is refused before anything could block on it;
// - reads of small files are capped;
// - a whole-file rewrite goes to a new file in the same folder, synced, then
//   renamed over the old name (the rename replaces a link, never follows it);
// - writers of one file exclude each other with an open-file-description
//   byte-range lock, which network file systems honour, waited for a bounded time.
namespace SafeIo {
// Why a file could not be used; Invalid: what was read or typed is not what it
// must be (a mistyped number).
enum class Problem { None, Missing, Link, NotRegular, TooLarge, Locked, Io, Invalid };

// An open descriptor, closed when the object goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd &&o) noexcept : fd_(o.release()) {}
    Fd &operator=(Fd &&o) noexcept;
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        const int f = fd_;
        fd_ = -1;
        return f;
    }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// Opens a regular file. `flags` are open(2) flags (O_RDONLY, O_RDWR, O_CREAT ...);
// O_NOFOLLOW, O_NONBLOCK (taken off again once the file is known to be regular)
// and O_CLOEXEC are added. An invalid Fd comes back with the reason in *why.
Fd openRegular(const QString &path, int flags, Problem *why);

// Positioned reads and writes of all `size` bytes (a short transfer goes on).
bool preadAll(int fd, char *buf, qint64 size, qint64 at);
bool pwriteAll(int fd, const char *buf, qint64 size, qint64 at);

// Reads the whole regular file, refusing one larger than maxBytes.
Problem readCapped(const QString &path, qint64 maxBytes, QByteArray &out);

// The cap on the subject file and the password store.
inline constexpr qint64 kSmallFileCap = 1 << 20;

// A new file written beside its target and synced, renamed over the target by
// commit() and removed when dropped before: a caller can prepare several files
// and put them in place only when all of them were written.
class Staged {
public:
    Staged() = default;
    Staged(Staged &&o) noexcept;
    Staged &operator=(Staged &&o) noexcept;
    Staged(const Staged &) = delete;
    Staged &operator=(const Staged &) = delete;
    ~Staged() { drop(); }
    bool valid() const { return fd_.valid(); }
    // The new file, open: its identity is known before it takes the name.
    int fd() const { return fd_.get(); }
    Problem commit();
    void drop();

private:
    friend Staged stage(const QString &, const std::function<bool(QIODevice &)> &, Problem *, int);
    Fd fd_;
    QByteArray temp_, target_;
};

// The first half of replace(): the new file written and synced, not yet in place.
// Something at `path` that is not a regular file is refused.
Staged stage(const QString &path, const std::function<bool(QIODevice &)> &write, Problem *why,
             int newFileMode = -1);

// Writes a new file beside `path` with `write`, syncs it and renames it over
// `path`; on any failure the old file is left whole and the new one removed.
// Something at `path` that is not a regular file is refused. With inPlace, a
// folder that takes no new file but holds a writable file still gets the
// content written into that file (not atomic, but the user can save). A file
// that did not exist gets newFileMode (by default what the umask allows).
// A large old file is freed in the background after the rename, so its size
// does not lengthen the wait; the bytes written reach the disk while later
// ones are still being made.
Problem replace(const QString &path, const std::function<bool(QIODevice &)> &write,
                bool inPlace = false, int newFileMode = -1);

// For tests of the windows: every whole-file rewrite takes at most `bytes`
// bytes and then fails, as on a full disk; a negative value lifts the limit.
void setWriteLimit(qint64 bytes);

// Exclusive (or shared) lock over the whole file, retried until the lock
// timeout. Open-file-description locks: two opens in one process exclude each
// other too, and closing one descriptor never drops another's lock.
bool lock(int fd, bool exclusive);
// The same, given up at `until` (several steps sharing one wait).
bool lock(int fd, bool exclusive, QDeadlineTimer until);
void unlock(int fd);
// Few seconds by default; tests shorten it.
void setLockTimeout(int milliseconds);
int lockTimeout();

// Syncs the folder that holds `path`, so a rename or removal survives a crash.
void syncFolder(const QString &path);

// Names of temporary files this module makes beside `path`.
bool isTempName(const QString &fileName);

// Removes temporary copies in `folder` left by a crash: ours (not locked by a
// live writer and older than minAgeSeconds) and the copies earlier versions left
// beside the store, the subject files and the export. Returns how many.
int removeStrayTemps(const QString &folder, int minAgeSeconds = 60);

// Start of the program: a file-size limit or quota gives a failed write (and
// the normal message) instead of killing the process; stray copies go.
void startUp(const QString &folder);

// The Italian sentence for a problem, naming the file.
QString message(Problem p, const QString &path);
} // namespace SafeIo
