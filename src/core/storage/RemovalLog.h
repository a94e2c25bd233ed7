#pragma once

#include <QList>
#include <QString>

// The card deletions of one diary, so a workstation that read a card before
// another one deleted an earlier card finds it again. A deletion writes a new
// diary file and renames it into place: the file's inode number changes and
// every later card moves up by one. The list beside the diary
// ("<diary>.removals") says which card each deletion took out of which file:
//
//   NUTREVO-REMOVALS 1
//   <number> <card> <inode before> <inode after>
//
// one line per deletion, oldest first, CR LF endings, <number> counting up
// from 1, <card> 0-based. Only the newest kKeep lines stay. It is written
// through SafeIo::replace under the diary's exclusive lock, before the new
// diary takes its name; a line whose new file never took the name is skipped
// by the next reader. Inode numbers rather than devices: on a network folder
// the device number is each workstation's own, the inode number the server's.
namespace RemovalLog {
inline constexpr int kKeep = 256;

struct Entry {
    qint64 number = 0;
    qint64 card = 0;
    quint64 from = 0;
    quint64 to = 0;
};

QString pathOf(const QString &diaryPath);

// The entries, oldest first; none when the list is missing or damaged.
QList<Entry> read(const QString &diaryPath);
// The number of the newest entry, 0 for none.
qint64 last(const QList<Entry> &entries);

// Adds the deletion of `card` from file `from` (leaving file `to`); its number
// comes back in *number. False when the list could not be written.
bool add(const QString &diaryPath, qint64 card, quint64 from, quint64 to, qint64 *number);
// Takes entry `number` out again, when its new file did not take the name.
void undo(const QString &diaryPath, qint64 number);

enum class Trace {
    Unknown, // the file was replaced by something the list does not explain
    Moved,   // *card is where the card stands now
    Removed, // a deletion took the card itself
};
// Follows card *card of file `from`, read when the list's newest entry was
// `since`, through the deletions up to file `to`.
Trace follow(const QList<Entry> &entries, qint64 since, quint64 from, quint64 to, qint64 *card);
} // namespace RemovalLog
