#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Files that file-synchronisation tools leave beside a file changed on two
// devices at once, each under its own documented name:
//   Syncthing                 <stem>.sync-conflict-<yyyymmdd>-<hhmmss>-<device>.<ext>
//                             (older versions without "-<device>")
//   Nextcloud, ownCloud       <stem> (conflicted copy [<user> ]<yyyy-mm-dd> <hhmmss>).<ext>
//   their clients before 2.5  <stem>_conflict-<yyyymmdd>-<hhmmss>.<ext>
//   Dropbox                   <stem> (<device>'s conflicted copy <yyyy-mm-dd>[ (<n>)]).<ext>
// Such a copy of "<name>.dia" (or of a file beside it) is never a diary of its
// own: it is merged into its diary and then kept with the diary's copies.
namespace ConflictCopies {
struct Name {
    QString stem;   // the name of the file it is a copy of, less its extension
    QString ext;    // ".dia", ".ini", ...
    QString marker; // the rest of its name: what tells one copy from another
    QString tool;   // "Syncthing", "Nextcloud o ownCloud", "Dropbox"
    QString when;   // as the name gives it, "2024-05-01 14:30:22" (Dropbox: the day)
};
std::optional<Name> parse(const QString &fileName);

// One conflict of a diary: the copies sharing one marker, the diary's copy
// (".dia") and those of the files beside it.
struct Copy {
    QString diary; // the diary's name, less ".dia"
    QString marker;
    QString tool;
    QString when;
    QStringList files; // file names in the folder, the ".dia" first when there is one
    // The copy of the diary itself, or empty when only files beside it conflicted.
    QString diaryFile() const;
    // The file name the copy of a file of this suffix has ("<stem><marker><suffix>").
    QString fileFor(const QString &suffix) const;
    // "Syncthing, 2024-05-01 14:30:22": how a person tells the copies apart.
    QString description() const;
};

// The conflict copies of the folder's diaries (those whose "<name>.dia" is
// there), oldest first. Links and FIFOs are listed as well, for the merge to
// refuse them by name.
QList<Copy> inFolder(const QString &folder);
QList<Copy> ofDiary(const QString &folder, const QString &name);
} // namespace ConflictCopies
