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
// Tests point the program at a temporary folder; an empty path restores the
// default. A separate installFolder stands for a read-only program folder
// whose data went to `folder`.
void setOverride(const QString &folder, const QString &installFolder = {});

enum class Place {
    Beside,     // the executable's folder, as carried on a USB stick
    DataHome,   // $XDG_DATA_HOME/Nutrevo, the executable's folder being read-only
    Unwritable, // neither can be written: the program cannot keep anything
};
struct Decision {
    Place place = Place::Beside;
    QString folder; // ends in '/'
    // Where the executable's folder could not be written: the data folder
    // tried, and in Italian why each of the two could not be used.
    QString dataFolder{};
    QString programWhy{}, dataWhy{};
};

// Whether a new file can be made in the folder (tried, not guessed from the
// permission bits, which root and read-only mounts ignore); *why gets the
// reason in Italian when not.
bool isWritable(const QString &folder, QString *why = nullptr);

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
// What the program says before it ends when no folder can be written: both
// folders and why.
QString cannotStart(const Decision &d);
} // namespace ProgramFolder
