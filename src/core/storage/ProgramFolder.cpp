#include "storage/ProgramFolder.h"

#include "storage/SafeIo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString &overridePath() {
    static QString p;
    return p;
}

QString &overrideInstall() {
    static QString p;
    return p;
}

ProgramFolder::Decision &settled() {
    static ProgramFolder::Decision d;
    return d;
}

QString withSlash(QString p) {
    if (!p.endsWith('/'))
        p += '/';
    return p;
}

// The XDG base directory rules: an unset, empty or relative value is ignored.
QString dataHome(const QString &xdgDataHome, const QString &home) {
    if (!xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome))
        return xdgDataHome;
    return withSlash(home) + QStringLiteral(".local/share");
}

// Why a folder could not be used, in the words of the message that names it.
QString reason(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
        return QStringLiteral("permesso negato");
    case EROFS:
        return QStringLiteral("il disco è di sola lettura");
    case ENOSPC:
        return QStringLiteral("il disco è pieno");
    case EDQUOT:
        return QStringLiteral("lo spazio concesso all'utente è esaurito");
    case ENOENT:
        return QStringLiteral("la cartella non esiste");
    case ENOTDIR:
        return QStringLiteral("al posto di una cartella c'è un file");
    case ENAMETOOLONG:
        return QStringLiteral("il percorso è troppo lungo");
    default:
        return QStringLiteral("errore di sistema: %1").arg(qt_error_string(err));
    }
}

// Makes the folder and those missing above it, keeping the reason of the
// first that fails.
bool makeFolder(const QByteArray &path, mode_t mode, QString *why) {
    struct stat st {};
    if (::stat(path.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        *why = reason(ENOTDIR);
        return false;
    }
    if (errno != ENOENT) {
        *why = reason(errno);
        return false;
    }
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0 && !makeFolder(path.left(slash), 0777, why))
        return false;
    if (::mkdir(path.constData(), mode) != 0 && errno != EEXIST) {
        *why = reason(errno);
        return false;
    }
    return true;
}

// The diaries are personal: a folder made for them is the user's alone.
bool makeDataFolder(const QString &folder, QString *why) {
    return makeFolder(QFile::encodeName(QDir::cleanPath(folder)), 0700, why);
}
} // namespace

QString ProgramFolder::installPath() {
    if (!overrideInstall().isEmpty())
        return withSlash(overrideInstall());
    return withSlash(overridePath().isEmpty() ? QCoreApplication::applicationDirPath()
                                              : overridePath());
}

QString ProgramFolder::path() {
    if (!overridePath().isEmpty())
        return withSlash(overridePath());
    return settled().folder.isEmpty() ? installPath() : settled().folder;
}

QString ProgramFolder::file(const QString &name) { return path() + name; }

void ProgramFolder::setOverride(const QString &folder, const QString &installFolder) {
    overridePath() = folder;
    overrideInstall() = folder.isEmpty() ? QString() : installFolder;
}

bool ProgramFolder::isWritable(const QString &folder, QString *why) {
    QByteArray probe =
        QFile::encodeName(withSlash(folder) + QStringLiteral(".nutrevo-probe-XXXXXX"));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        if (why)
            *why = reason(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

ProgramFolder::Decision ProgramFolder::decide(const QString &programDir, const QString &xdgDataHome,
                                              const QString &home, const QStringList &carried) {
    const QString program = withSlash(programDir);
    QString programWhy;
    if (isWritable(program, &programWhy))
        return {Place::Beside, program};
    const QString data = withSlash(dataHome(xdgDataHome, home) + QStringLiteral("/Nutrevo"));
    QString dataWhy;
    if (!makeDataFolder(data, &dataWhy) || !isWritable(data, &dataWhy))
        return {Place::Unwritable, program, data, programWhy, dataWhy};
    for (const QString &name : carried) {
        if (QFile::exists(data + name) || !QFile::exists(program + name))
            continue;
        // Only a small regular file is carried, never through a link; it goes
        // to a new file renamed into place, so a half copy is never taken for
        // the store, and it is the user's alone from the start.
        QByteArray bytes;
        if (SafeIo::readCapped(program + name, SafeIo::kSmallFileCap, bytes) !=
            SafeIo::Problem::None)
            continue;
        SafeIo::replace(
            data + name, [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); },
            false, 0600);
    }
    return {Place::DataHome, data};
}

ProgramFolder::Decision ProgramFolder::settle(const QStringList &carried) {
    settled() =
        decide(installPath(), qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath(), carried);
    return settled();
}

ProgramFolder::Decision ProgramFolder::current() {
    if (settled().folder.isEmpty())
        return {Place::Beside, installPath()};
    return settled();
}

QString ProgramFolder::whereDiaries(const Decision &d) {
    const QString folder = QDir::toNativeSeparators(d.folder);
    switch (d.place) {
    case Place::Beside:
        return QStringLiteral("I diari sono conservati nella cartella del programma: %1")
            .arg(folder);
    case Place::DataHome:
        return QStringLiteral("La cartella del programma non è scrivibile: i diari sono "
                              "conservati in %1")
            .arg(folder);
    case Place::Unwritable:
        break;
    }
    return cannotStart(d);
}

QString ProgramFolder::cannotStart(const Decision &d) {
    return QStringLiteral("Nutrevo non può essere avviato: la cartella del programma %1 non è "
                          "scrivibile (%2) e la cartella dei dati %3 non può essere usata (%4). "
                          "Controllare i permessi di queste cartelle o la variabile "
                          "XDG_DATA_HOME.")
        .arg(QDir::toNativeSeparators(d.folder), d.programWhy,
             QDir::toNativeSeparators(d.dataFolder), d.dataWhy);
}
