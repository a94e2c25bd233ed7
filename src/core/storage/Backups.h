#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Daily copies of a diary and its subject file in "Backup/<name>/" of the
// program folder: "<yyyy-mm-dd>.dia" and ".ini" (a copy kept before a restore
// adds the time: "<yyyy-mm-dd>-<hhmmss>"). Names sort by date; the newest
// kKeep copies stay, and so do the two copies named in "ripristino.txt" beside
// them (text, CR LF lines "ripristinata=<copy put back>" and
// "conservata=<copy kept before>"), which each restore rewrites. Every copy
// is a new file renamed into place.
namespace Backups {
inline constexpr int kKeep = 14;

// The folder of one diary's copies.
QString folderOf(const QString &programFolder, const QString &name);

// Copies the diary (and its subject file, when there is one) once per day:
// nothing when today's copy is there. Returns the Italian sentence of a
// failure, empty on success.
QString daily(const QString &programFolder, const QString &name, const QDate &today);

// The copies there are, newest first, by their base name ("2024-05-01").
QStringList list(const QString &programFolder, const QString &name);

// Puts a copy back as the diary (and its subject file), after keeping the
// current files as a copy of their own. Empty on success, else the sentence.
QString restore(const QString &programFolder, const QString &name, const QString &copy,
                const QDateTime &now);
} // namespace Backups
