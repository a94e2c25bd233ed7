#include "storage/ProgramFolder.h"

#include "storage/SafeIo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace {
QString &overridePath() {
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

// The diaries are personal: a folder made for them is the user's alone.
bool makeDataFolder(const QString &folder) {
    if (QDir(folder).exists())
        return true;
    const QString parent = QDir::cleanPath(folder + QStringLiteral("/.."));
    if (!QDir().mkpath(parent))
        return false;
    return QDir().mkdir(folder,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
} // namespace

QString ProgramFolder::installPath() {
    return withSlash(overridePath().isEmpty() ? QCoreApplication::applicationDirPath()
                                              : overridePath());
}

QString ProgramFolder::path() {
    if (!overridePath().isEmpty())
        return withSlash(overridePath());
    return settled().folder.isEmpty() ? installPath() : settled().folder;
}

QString ProgramFolder::file(const QString &name) { return path() + name; }

void ProgramFolder::setOverride(const QString &folder) { overridePath() = folder; }

bool ProgramFolder::isWritable(const QString &folder) {
    QTemporaryFile probe(withSlash(folder) + QStringLiteral(".nutrevo-probe-XXXXXX"));
    return probe.open();
}

ProgramFolder::Decision ProgramFolder::decide(const QString &programDir, const QString &xdgDataHome,
                                              const QString &home, const QStringList &carried) {
    const QString program = withSlash(programDir);
    if (isWritable(program))
        return {Place::Beside, program};
    const QString data = withSlash(dataHome(xdgDataHome, home) + QStringLiteral("/Nutrevo"));
    if (!makeDataFolder(data) || !isWritable(data))
        return {Place::Unwritable, program};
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
    return QStringLiteral("Attenzione: la cartella del programma %1 non è scrivibile e non è "
                          "stato possibile creare la cartella dei dati: i diari non potranno "
                          "essere salvati.")
        .arg(folder);
}
