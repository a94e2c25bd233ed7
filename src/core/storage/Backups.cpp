#include "storage/Backups.h"

#include "storage/DiaryCompanions.h"
#include "storage/DiaryFile.h"
#include "storage/SafeIo.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QMutex>
#include <QPromise>
#include <QRegularExpression>
#include <QThreadPool>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using SafeIo::Problem;

namespace {
const QRegularExpression kCopyName(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}(-\\d{6})?\\.dia$"));
const QString kLastRestore = QStringLiteral("ripristino.txt");
constexpr qint64 kNoCap = std::numeric_limits<qint64>::max();

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// A real folder, made when missing (and `make`); never a link to somewhere else.
Problem realFolder(QString path, bool make) {
    // "name/" would make lstat follow a link called name.
    while (path.endsWith(u'/'))
        path.chop(1);
    const QByteArray p = native(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0) {
        if (errno != ENOENT)
            return Problem::Io;
        if (!make)
            return Problem::Missing;
        if ((::mkdir(p.constData(), 0777) != 0 && errno != EEXIST) ||
            ::lstat(p.constData(), &st) != 0)
            return Problem::Io;
    }
    if (S_ISLNK(st.st_mode))
        return Problem::Link;
    return S_ISDIR(st.st_mode) ? Problem::None : Problem::NotRegular;
}

// The "Backup" folder and the diary's folder in it; *bad names the one refused.
Problem copiesFolder(const QString &programFolder, const QString &name, bool make, QString *bad) {
    for (const QString &f :
         {programFolder + QStringLiteral("Backup"), Backups::folderOf(programFolder, name)}) {
        const Problem p = realFolder(f, make);
        if (p != Problem::None) {
            *bad = f;
            return p;
        }
    }
    return Problem::None;
}

QString folderProblem(Problem p, QString path, const QString &diary) {
    while (path.endsWith(u'/'))
        path.chop(1);
    const QString name = QDir::toNativeSeparators(path);
    QString why;
    switch (p) {
    case Problem::Link:
        why = QStringLiteral("la cartella \"%1\" è un collegamento simbolico, e per sicurezza il "
                             "programma non la segue.")
                  .arg(name);
        break;
    case Problem::NotRegular:
        why = QStringLiteral("\"%1\" non è una cartella.").arg(name);
        break;
    default:
        why = QStringLiteral("impossibile creare la cartella \"%1\".").arg(name);
        break;
    }
    return QStringLiteral("Nessuna copia di sicurezza del diario \"%1\": ").arg(diary) + why;
}

QString failed(const QString &path) {
    return QStringLiteral("Impossibile fare la copia di sicurezza \"%1\".")
        .arg(QDir::toNativeSeparators(path));
}

QString notRestored(const QString &path) {
    return QStringLiteral("Impossibile rimettere il file \"%1\" com'era nella copia di sicurezza.")
        .arg(QDir::toNativeSeparators(path));
}

// A file its reader would refuse, named.
QString refused(Problem p, const QString &path) {
    return SafeIo::message(p, path) +
           QStringLiteral("\n\nLa copia di sicurezza non è stata fatta e nessun file è stato "
                          "cambiato.");
}

// A file to copy, opened as its reader opens it: a regular file, not larger
// than its reader takes. `problem` is Missing when there is none.
struct Source {
    SafeIo::Fd fd;
    qint64 size = 0;
    Problem problem = Problem::None;
};

Source openSource(const QString &path, qint64 cap) {
    Source s;
    s.fd = SafeIo::openRegular(path, O_RDONLY, &s.problem);
    struct stat st {};
    if (s.fd.valid() && ::fstat(s.fd.get(), &st) != 0)
        s.problem = Problem::Io;
    else if (s.fd.valid() && (s.size = st.st_size) > cap)
        s.problem = Problem::TooLarge;
    if (s.problem != Problem::None)
        s.fd.reset();
    return s;
}

using DiaryCompanions::kAll;
constexpr std::size_t kBeside = std::size(kAll);
using Beside = std::array<Source, kBeside>;

QString dia(const QString &stem) { return stem + QStringLiteral(".dia"); }
QString besidePath(const QString &stem, std::size_t i) {
    return stem + QLatin1String(kAll[i].suffix);
}

// A diary's file (at stem + ".dia") and the files beside it, opened as their
// readers open them (those beside may be missing); the sentence naming the one
// refused.
QString openSet(const QString &stem, Source *d, Beside *beside) {
    *d = openSource(dia(stem), kNoCap);
    if (d->problem != Problem::None)
        return refused(d->problem, dia(stem));
    // Refused as their readers refuse them: a huge file is not copied either.
    for (std::size_t i = 0; i < kBeside; ++i) {
        Source &s = (*beside)[i] = openSource(besidePath(stem, i), kAll[i].cap);
        if (s.problem != Problem::None && s.problem != Problem::Missing)
            return refused(s.problem, besidePath(stem, i));
    }
    return {};
}

// Copies the source into a new file: as a clone sharing its blocks where the
// file system offers one, else inside the kernel (or the file server), else
// through a buffer (also whenever `out` is not a plain file).
bool copyInto(const Source &in, QIODevice &out) {
    const auto *file = qobject_cast<QFile *>(&out);
    if (const int o = file ? file->handle() : -1; o >= 0) {
        if (::ioctl(o, FICLONE, in.fd.get()) == 0)
            return true;
        off_t from = 0;
        while (from < in.size) {
            const ssize_t n = ::copy_file_range(in.fd.get(), &from, o, nullptr,
                                                size_t(qMin<qint64>(in.size - from, 1 << 30)), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
        }
        if (from == in.size)
            return true;
        if (from != 0)
            return false; // a real failure part way, such as a full disk
    }
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 at = 0; at < in.size;) {
        const qint64 n = qMin<qint64>(block.size(), in.size - at);
        if (!SafeIo::preadAll(in.fd.get(), block.data(), n, at) ||
            out.write(block.constData(), n) != n)
            return false;
        at += n;
    }
    return true;
}

SafeIo::Staged stageCopy(const Source &in, const QString &to) {
    Problem why;
    return SafeIo::stage(
        to, [&in](QIODevice &out) { return copyInto(in, out); }, &why);
}

// Whether the copy at `path` holds the same bytes as the source (both missing counts).
bool sameBytes(const Source &src, const QString &path) {
    const Source copy = openSource(path, kNoCap);
    if (src.problem == Problem::Missing || copy.problem != Problem::None)
        return src.problem == Problem::Missing && copy.problem == Problem::Missing;
    if (copy.size != src.size)
        return false;
    QByteArray a(1 << 20, Qt::Uninitialized), b(1 << 20, Qt::Uninitialized);
    for (qint64 at = 0; at < src.size;) {
        const qint64 n = qMin<qint64>(a.size(), src.size - at);
        if (!SafeIo::preadAll(src.fd.get(), a.data(), n, at) ||
            !SafeIo::preadAll(copy.fd.get(), b.data(), n, at) ||
            std::memcmp(a.constData(), b.constData(), size_t(n)) != 0)
            return false;
        at += n;
    }
    return true;
}

bool removeIfThere(const QString &path) {
    return ::unlink(native(path).constData()) == 0 || errno == ENOENT;
}

// Copies the diary under its shared lock, so no half-saved card is copied, and
// the files beside it with it: all or none. With unlessSame, nothing is copied
// when the newest copy holds the same bytes. With lockHeld, the caller holds
// the diary's lock already (a second lock of this process would wait for it).
QString copySet(const QString &programFolder, const QString &name, const QString &base,
                bool unlessSame, bool lockHeld = false) {
    QString bad;
    if (const Problem p = copiesFolder(programFolder, name, true, &bad); p != Problem::None)
        return folderProblem(p, bad, name);
    const QString dir = Backups::folderOf(programFolder, name);
    const QString stem = programFolder + name;
    // The copy runs while the user works: a diary deleted meanwhile is not
    // brought back empty, and there is nothing to copy.
    DiaryFile lock;
    if (!lockHeld && !lock.open(dia(stem), DiaryFile::Mode::ReadExisting))
        return lock.status().problem() == Problem::Missing
                   ? QString()
                   : refused(lock.status().problem(), dia(stem));
    Source diary;
    Beside beside;
    if (QString problem = openSet(stem, &diary, &beside); !problem.isEmpty())
        return problem;
    if (unlessSame) {
        const QStringList copies = Backups::list(programFolder, name);
        bool same = !copies.isEmpty() && sameBytes(diary, dia(dir + copies[0]));
        for (std::size_t i = 0; same && i < kBeside; ++i)
            same = sameBytes(beside[i], besidePath(dir + copies[0], i));
        if (same)
            return {};
    }
    const QString to = dir + base;
    std::array<SafeIo::Staged, kBeside> staged;
    for (std::size_t i = 0; i < kBeside; ++i)
        if (beside[i].fd.valid() && !(staged[i] = stageCopy(beside[i], besidePath(to, i))).valid())
            return failed(besidePath(to, i));
    SafeIo::Staged newDia = stageCopy(diary, dia(to));
    if (!newDia.valid())
        return failed(dia(to));
    // A day's copy counts from its .dia: the files beside it are in place before it.
    for (std::size_t i = 0; i < kBeside; ++i)
        if (staged[i].valid() ? staged[i].commit() != Problem::None
                              : !removeIfThere(besidePath(to, i)))
            return failed(besidePath(to, i));
    if (newDia.commit() != Problem::None) {
        for (std::size_t i = 0; i < kBeside; ++i)
            if (beside[i].fd.valid())
                removeIfThere(besidePath(to, i));
        return failed(dia(to));
    }
    return {};
}

// The copies named by the last restore: the one put back and the one kept
// before it are what a user would go back to, whatever their age.
QStringList spared(const QString &dir) {
    QByteArray text;
    if (SafeIo::readCapped(dir + kLastRestore, 4096, text) != Problem::None)
        return {};
    QStringList names;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            names << QString::fromLatin1(line.mid(eq + 1).trimmed());
    }
    return names;
}

void rotate(const QString &programFolder, const QString &name) {
    const QString dir = Backups::folderOf(programFolder, name);
    const QStringList copies = Backups::list(programFolder, name);
    const QStringList keep = spared(dir);
    for (qsizetype i = Backups::kKeep; i < copies.size(); ++i) {
        if (keep.contains(copies[i]))
            continue;
        QFile::remove(dia(dir + copies[i]));
        for (std::size_t b = 0; b < kBeside; ++b)
            QFile::remove(besidePath(dir + copies[i], b));
    }
}
} // namespace

QString Backups::folderOf(const QString &programFolder, const QString &name) {
    return programFolder + QStringLiteral("Backup/") + name + u'/';
}

QStringList Backups::list(const QString &programFolder, const QString &name) {
    QString bad;
    if (copiesFolder(programFolder, name, false, &bad) != Problem::None)
        return {};
    QStringList out;
    const QDir dir(folderOf(programFolder, name));
    for (const QString &f :
         dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::Reversed))
        if (kCopyName.match(f).hasMatch())
            out << f.chopped(4);
    return out;
}

QString Backups::daily(const QString &programFolder, const QString &name, const QDate &today) {
    QString bad;
    if (const Problem p = copiesFolder(programFolder, name, true, &bad); p != Problem::None)
        return folderProblem(p, bad, name);
    const QString base = today.toString(Qt::ISODate);
    struct stat st {};
    if (::lstat(native(folderOf(programFolder, name) + base + QStringLiteral(".dia")).constData(),
                &st) == 0 &&
        S_ISREG(st.st_mode))
        return {};
    QString problem = copySet(programFolder, name, base, true);
    if (problem.isEmpty())
        rotate(programFolder, name);
    return problem;
}

QFuture<QString> Backups::startDaily(const QString &programFolder, const QString &name,
                                     const QDate &today) {
    static QMutex mutex;
    static QHash<QString, QFuture<QString>> running;
    const QMutexLocker locked(&mutex);
    QFuture<QString> &slot = running[programFolder + name];
    if (slot.isValid() && !slot.isFinished())
        return slot;
    auto promise = std::make_shared<QPromise<QString>>();
    slot = promise->future();
    promise->start();
    // The global pool is waited for when the program ends: a copy is never cut off.
    QThreadPool::globalInstance()->start([promise, programFolder, name, today] {
        promise->addResult(daily(programFolder, name, today));
        promise->finish();
    });
    return slot;
}

QString Backups::restore(const QString &programFolder, const QString &name, const QString &copy,
                         const QDateTime &now) {
    const QString dir = folderOf(programFolder, name);
    if (!list(programFolder, name).contains(copy))
        return failed(dia(dir + copy));
    // All files of the copy are opened first: one that is refused changes nothing.
    Source diary;
    Beside beside;
    if (QString problem = openSet(dir + copy, &diary, &beside); !problem.isEmpty())
        return problem;
    // The files in use now become a copy first, so a restore can be undone.
    const QString kept = now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    if (QString problem = copySet(programFolder, name, kept, false); !problem.isEmpty())
        return problem;
    const QString stem = programFolder + name;
    {
        // Under the diary's lock: a writer elsewhere waits, then sees the new files.
        DiaryFile lock;
        if (!lock.open(dia(stem), DiaryFile::Mode::Write))
            return SafeIo::message(lock.status().problem(), dia(stem));
        std::array<SafeIo::Staged, kBeside> staged;
        for (std::size_t i = 0; i < kBeside; ++i)
            if (beside[i].fd.valid() &&
                !(staged[i] = stageCopy(beside[i], besidePath(stem, i))).valid())
                return notRestored(besidePath(stem, i));
        SafeIo::Staged newDia = stageCopy(diary, dia(stem));
        if (!newDia.valid() || newDia.commit() != Problem::None)
            return notRestored(dia(stem));
        for (std::size_t i = 0; i < kBeside; ++i)
            if (staged[i].valid() && staged[i].commit() != Problem::None)
                return notRestored(besidePath(stem, i));
    }
    // Recorded only once the copy is back: both are spared by every rotation
    // until the next restore.
    const QByteArray note =
        "ripristinata=" + copy.toLatin1() + "\r\nconservata=" + kept.toLatin1() + "\r\n";
    if (SafeIo::replace(dir + kLastRestore, [&note](QIODevice &out) {
            return out.write(note) == note.size();
        }) != Problem::None)
        return failed(dir + kLastRestore);
    rotate(programFolder, name);
    return {};
}

QString Backups::keep(const QString &programFolder, const QString &name, const QDateTime &now,
                      bool lockHeld) {
    const QString kept = now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString problem = copySet(programFolder, name, kept, false, lockHeld);
    if (problem.isEmpty())
        rotate(programFolder, name);
    return problem;
}

QString Backups::putAside(const QString &programFolder, const QString &name,
                          const QString &fileName) {
    QString bad;
    if (const Problem p = copiesFolder(programFolder, name, true, &bad); p != Problem::None)
        return folderProblem(p, bad, name);
    const QString from = programFolder + fileName;
    const QString dir = folderOf(programFolder, name);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString ext = dot > 0 ? fileName.mid(dot) : QString();
    for (int n = 1; n <= 1000; ++n) {
        const QString to =
            dir + (n == 1 ? fileName : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext));
        // Never over a file already kept there; the entry moves as it is, a
        // link is never followed.
        int rc = ::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(),
                             RENAME_NOREPLACE);
        if (rc != 0 && errno == EINVAL) { // a file system without the flag
            struct stat st {};
            if (::lstat(native(to).constData(), &st) == 0)
                continue;
            rc = ::rename(native(from).constData(), native(to).constData());
        }
        if (rc == 0) {
            SafeIo::syncFolder(to);
            SafeIo::syncFolder(from);
            return {};
        }
        if (errno != EEXIST)
            break;
    }
    return QStringLiteral("Impossibile spostare il file \"%1\" nella cartella \"%2\".")
        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(dir));
}
