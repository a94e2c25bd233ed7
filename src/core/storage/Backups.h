#pragma once

#include <QDate>
#include <QFuture>
#include <QString>
#include <QStringList>

// Daily copies of a diary and the files beside it (DiaryCompanions: the subject
// file ".ini", the meals' foods ".pasti") in "Backup/<name>/" of the program
// folder: "<yyyy-mm-dd>.dia", ".ini", ".pasti" (a copy kept before a restore
// adds the time: "<yyyy-mm-dd>-<hhmmss>"). Names sort by date; the newest
// kKeep copies stay, and so do the two copies named in "ripristino.txt" beside
// them (text, CR LF lines "ripristinata=<copy put back>" and
// "conservata=<copy kept before>"), which each restore rewrites after it
// succeeded. Every copy is a new file renamed into place, the files beside the
// diary before the ".dia", so a day's copy is all its files or none. A restore
// puts back the files the copy holds; one the copy lacks (made before the diary
// had it) stays as it is. A "Backup" folder or a
// diary's folder in it that is a link (or no folder) is refused, never followed.
namespace Backups {
inline constexpr int kKeep = 14;

// The folder of one diary's copies.
QString folderOf(const QString &programFolder, const QString &name);

// Copies the diary (and the files beside it that there are) once per day:
// nothing when today's copy is there, or when the newest copy already holds
// the same bytes. The diary is read under its shared lock, so no half-saved
// card is copied; a file beside it larger than its reader takes is refused.
// Where the file system can clone a file, the copy shares its blocks and takes
// no time. Returns the Italian sentence of a failure, empty on success.
QString daily(const QString &programFolder, const QString &name, const QDate &today);
// The same on a worker thread: returns at once. While one runs for a diary,
// starting it again gives the running one.
QFuture<QString> startDaily(const QString &programFolder, const QString &name, const QDate &today);

// The copies there are, newest first, by their base name ("2024-05-01").
QStringList list(const QString &programFolder, const QString &name);

// Keeps the diary and the files beside it as they are now, as the copy
// "<yyyy-mm-dd>-<hhmmss>" of `now`, before the whole diary is rewritten (a
// merge). With lockHeld the caller holds the diary's lock already. Empty on
// success, else the sentence.
QString keep(const QString &programFolder, const QString &name, const QDateTime &now,
             bool lockHeld = false);

// Moves a file of the program folder into the diary's folder of copies under
// its own name (a number added when the name is taken there): a conflict copy
// a synchronisation tool left is kept there once merged. Empty on success,
// else the sentence.
QString putAside(const QString &programFolder, const QString &name, const QString &fileName);

// Puts a copy back as the diary (and the files beside it), after keeping the
// current files as a copy of their own. Empty on success, else the sentence.
QString restore(const QString &programFolder, const QString &name, const QString &copy,
                const QDateTime &now);
} // namespace Backups
