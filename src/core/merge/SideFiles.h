#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

// Files beside a diary ("<name>.ini" and whatever a later feature adds) merge
// entry by entry, as the cards do: an entry only in theirs is added, one whose
// key ours holds with another value is a conflict, settled by keeping ours or
// taking theirs (one key holds one value). Ours' file keeps everything else as
// it is. Each kind of file plugs in through one small class.
namespace SideFiles {
struct Entry {
    QString key;    // what tells entries apart, compared without regard to case
    QString label;  // what the merge screen shows
    QString value;  // compared, and shown; one line a row
    QByteArray raw; // what write() sets, when the value shown is not enough
};

class Kind {
public:
    virtual ~Kind() = default;
    // The file is "<diary name><suffix>", beside the diary.
    virtual QString suffix() const = 0;
    // Its name on the merge screen.
    virtual QString title() const = 0;
    // The entries of a file of this kind; false with the Italian reason when
    // the content is not one.
    virtual bool read(const QByteArray &content, QList<Entry> &out, QString *why) const = 0;
    // Ours' content (empty when there is no file) with the entries given set:
    // changed where they are, added where they are not.
    virtual QByteArray write(const QByteArray &ours, const QList<Entry> &set) const = 0;
};

// The kinds merged with a diary: the subject file, the plan (one entry a
// prescription, by its date), the remembered meals (one entry a meal, by
// its card's date, the meal and the tie) and the end of the last report (one
// entry).
const std::vector<const Kind *> &kinds();

struct Item {
    Entry ours; // key empty: added
    Entry theirs;
    bool takeTheirs = false; // for a conflict; an added entry is always taken
    bool conflict() const { return !ours.key.isEmpty(); }
};

struct Diff {
    const Kind *kind = nullptr;
    QString oursPath;
    QString theirsPath;
    QByteArray oursContent; // as read, to see at writing time that nothing changed
    bool oursExists = false;
    QList<Item> items; // added and conflicts, in theirs' order
    qint64 identical = 0;
};

// Compares ours' file with theirs' (either may be missing). False with the
// Italian sentence naming the file when one is refused (a link, a FIFO, too
// large, not of its kind).
bool compare(const Kind &kind, const QString &oursPath, const QString &theirsPath, Diff &out,
             QString *problem);
bool changes(const Diff &d);
// Ours' file with the choices made.
QByteArray merged(const Diff &d);
} // namespace SideFiles
