#pragma once

#include <QString>
#include <QStringList>

// The folder that holds everything the program keeps: the executable's folder,
// so the whole folder can be copied or backed up. Where that folder cannot be
// written (a system install), the user's data folder takes its place; settle()
// decides this once at start-up. Paths always end in '/'.
namespace ProgramFolder {
// The data folder: diaries, subject files, the password store, the export.
QString path();
// Full path of a file in the data folder.
QString file(const QString &name);
// The executable's folder: what the installation brings (the manual, the
// initial password store).
QString installPath();
// Tests point the program at a temporary folder; an empty path restores the default.
void setOverride(const QString &folder);

enum class Place {
    Beside,     // the executable's folder, as carried on a USB stick
    DataHome,   // $XDG_DATA_HOME/Nutrevo, the executable's folder being read-only
    Unwritable, // neither can be written: the executable's folder, saving will fail
};
struct Decision {
    Place place = Place::Beside;
    QString folder; // ends in '/'
};

// Whether a new file can be made in the folder (tried, not guessed from the
// permission bits, which root and read-only mounts ignore).
bool isWritable(const QString &folder);

// Decides where the data lives for a program in programDir, with the given
// $XDG_DATA_HOME value (empty or relative: home + "/.local/share"). Creates the
// data folder when it is used and copies each of the carried files there from
// programDir the first time. Pure in its inputs, so tests need no environment.
Decision decide(const QString &programDir, const QString &xdgDataHome, const QString &home,
                const QStringList &carried);
// decide() for this process; path() answers with its folder from then on.
Decision settle(const QStringList &carried);
// The last settled decision (Beside in the executable's folder before any).
Decision current();
// One line for the user: where the diaries are kept.
QString whereDiaries(const Decision &d);
} // namespace ProgramFolder
