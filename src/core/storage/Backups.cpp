#include "storage/Backups.h"

#include "storage/DiaryFile.h"
#include "storage/SafeIo.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
const QRegularExpression kCopyName(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}(-\\d{6})?\\.dia$"));

// A real folder, made when missing; never a link to somewhere else.
bool realFolder(const QString &path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 && !QDir().mkdir(path))
        return false;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Copies a regular file to a new file renamed into place. A missing source is
// no failure when `optional`.
SafeIo::Problem copyFile(const QString &from, const QString &to, bool optional) {
    SafeIo::Problem why;
    const SafeIo::Fd in = SafeIo::openRegular(from, O_RDONLY, &why);
    if (!in.valid())
        return optional && why == SafeIo::Problem::Missing ? SafeIo::Problem::None : why;
    return SafeIo::replace(to, [&](QIODevice &out) {
        QFile src;
        if (!src.open(in.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return false;
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 n = src.read(block.data(), block.size());
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (out.write(block.constData(), n) != n)
                return false;
        }
    });
}

QString failed(const QString &path) {
    return QStringLiteral("Impossibile fare la copia di sicurezza \"%1\".")
        .arg(QDir::toNativeSeparators(path));
}

// Copies the diary under its shared lock, so no half-saved card is copied.
QString copyPair(const QString &programFolder, const QString &name, const QString &base) {
    const QString dir = Backups::folderOf(programFolder, name);
    if (!realFolder(programFolder + QStringLiteral("Backup")) || !realFolder(dir))
        return failed(dir);
    const QString diary = programFolder + name + QStringLiteral(".dia");
    DiaryFile lock;
    if (!lock.open(diary, DiaryFile::Mode::Read))
        return SafeIo::message(lock.problem(), diary);
    const QString target = dir + base + QStringLiteral(".dia");
    if (copyFile(diary, target, false) != SafeIo::Problem::None)
        return failed(target);
    const QString ini = dir + base + QStringLiteral(".ini");
    if (copyFile(programFolder + name + QStringLiteral(".ini"), ini, true) != SafeIo::Problem::None)
        return failed(ini);
    return {};
}

const QString kLastRestore = QStringLiteral("ripristino.txt");

// The copies named by the last restore: the one put back and the one kept
// before it are what a user would go back to, whatever their age.
QStringList spared(const QString &dir) {
    QByteArray text;
    if (SafeIo::readCapped(dir + kLastRestore, 4096, text) != SafeIo::Problem::None)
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
    for (qsizetype i = Backups::kKeep; i < copies.size(); ++i)
        if (!keep.contains(copies[i]))
            for (const char *ext : {".dia", ".ini"})
                QFile::remove(dir + copies[i] + QLatin1String(ext));
}
} // namespace

QString Backups::folderOf(const QString &programFolder, const QString &name) {
    return programFolder + QStringLiteral("Backup/") + name + u'/';
}

QStringList Backups::list(const QString &programFolder, const QString &name) {
    QStringList out;
    const QDir dir(folderOf(programFolder, name));
    for (const QString &f : dir.entryList(QDir::Files, QDir::Name | QDir::Reversed))
        if (kCopyName.match(f).hasMatch())
            out << f.chopped(4);
    return out;
}

QString Backups::daily(const QString &programFolder, const QString &name, const QDate &today) {
    const QString base = today.toString(Qt::ISODate);
    if (QFile::exists(folderOf(programFolder, name) + base + QStringLiteral(".dia")))
        return {};
    QString problem = copyPair(programFolder, name, base);
    if (problem.isEmpty())
        rotate(programFolder, name);
    return problem;
}

QString Backups::restore(const QString &programFolder, const QString &name, const QString &copy,
                         const QDateTime &now) {
    const QString dir = folderOf(programFolder, name);
    if (!list(programFolder, name).contains(copy))
        return failed(dir + copy + QStringLiteral(".dia"));
    // The files in use now become a copy first, so a restore can be undone.
    const QString kept = now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString problem = copyPair(programFolder, name, kept);
    if (!problem.isEmpty())
        return problem;
    // Both are spared by every rotation until the next restore.
    const QByteArray note =
        "ripristinata=" + copy.toLatin1() + "\r\nconservata=" + kept.toLatin1() + "\r\n";
    if (SafeIo::replace(dir + kLastRestore, [&note](QIODevice &out) {
            return out.write(note) == note.size();
        }) != SafeIo::Problem::None)
        return failed(dir + kLastRestore);
    const QString diary = programFolder + name + QStringLiteral(".dia");
    {
        // Under the diary's lock: a writer elsewhere waits, then sees the new file.
        DiaryFile lock;
        if (!lock.open(diary, DiaryFile::Mode::Write))
            return SafeIo::message(lock.problem(), diary);
        if (copyFile(dir + copy + QStringLiteral(".dia"), diary, false) != SafeIo::Problem::None)
            return failed(diary);
    }
    const QString ini = programFolder + name + QStringLiteral(".ini");
    if (copyFile(dir + copy + QStringLiteral(".ini"), ini, true) != SafeIo::Problem::None)
        return failed(ini);
    rotate(programFolder, name);
    return {};
}
