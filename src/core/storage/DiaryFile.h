#pragma once

#include "storage/FileStamp.h"
#include "storage/SafeIo.h"
#include "storage/Scheda.h"
#include "storage/Status.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <functional>

// A diary file opened for one command and closed again when the object goes
// away, so no file stays open between user actions. Every operation reports
// failure: opening and whole-diary reads with a Status that names the diary.
//
// Two workstations may share the diary: an open holds a lock on the file (shared
// for reading, exclusive for writing) until close. Overwriting a card first
// puts the old card in a journal beside the diary ("<diary>.journal", text:
//   NUTREVO-JOURNAL 2 / card=<0-based position> / old=<record in hex> /
//   inode=<the diary's inode number> / size=<the diary's size in bytes> /
//   sha256=<hex of the lines above>, each line ending in CR LF),
// synced before the diary is touched and removed after the diary is synced. An
// open that finds a journal puts the old card back, so a crash never leaves a
// torn card. The diary's own bytes stay plain records. A journal of version 1
// (the same without inode= and size=) is still applied. One that does not
// belong to this diary as it is (another file, another size, a card it does
// not hold), a damaged one, or anything but a regular file in its place is
// never applied: it is renamed beside the diary ("<diary>.journal.scartato-N")
// for a person to look at. A journal cut short by a crash never reached the
// diary and is removed.
class DiaryFile {
public:
    // ReadExisting reads as Read does but never creates a missing file: a
    // reader that only looks (an overview of the folder) must not bring back
    // a diary deleted meanwhile. WriteExisting locks as Write does, also
    // without creating it: for writers of the files beside the diary.
    enum class Mode { Read, Write, ReadExisting, WriteExisting };

    // A window that shows a whole diary reads one of up to this many cards
    // (about 22 MB, a few milliseconds) before it appears; of a longer one it
    // shows what this many give and reads the rest after its first paint.
    static constexpr qint64 kCardsBeforePaint = 10000;
    // Whether the diary at path is that short.
    static bool readBeforePaint(const QString &path);

    // Where a card stood when it was read: a later save or deletion finds it
    // there, or where other workstations' deletions moved it since.
    struct Place {
        qint64 position = -1; // 0-based; -1 for a card not in the diary
        QByteArray record;    // as stored then
        quint64 inode = 0;    // of the diary file then; 0 when not known
        qint64 size = 0;      // of the diary file then
        qint64 removals = -1; // the newest entry of its RemovalLog then; -1 when not known
    };

    ~DiaryFile() { close(); }

    // Opens and locks the file; a missing file is created empty. A journal left
    // by an interrupted save is applied first. Read falls back to a read-only
    // file.
    Status open(const QString &path, Mode mode = Mode::Write);
    // How the last open went.
    const Status &status() const { return status_; }
    // The card (1-based) this open put back from a journal; 0 for none.
    qint64 recovered() const { return recovered_; }
    // The new name of a journal this open set aside instead of applying; empty for none.
    QString setAside() const { return setAside_; }
    // The sentence that tells a person about it.
    static QString setAsideMessage(const QString &diaryPath, const QString &setAsidePath);
    // Whole cards in the file; trailing bytes of an incomplete record do not count.
    qint64 count() const;
    // The file's size in bytes, as seen under the lock.
    qint64 size() const;
    // The open file's size, time and identity, as seen under the lock.
    FileStamp stamp() const;
    // Reads card k (0-based). A card that is not complete in the file fails.
    bool read(qint64 k, TScheda &out);
    bool readRaw(qint64 k, QByteArray &out);
    // Reads card k with what a later save needs to find it again.
    bool readPlace(qint64 k, Place &out);
    // Writes card k, synced before it returns: k == count() appends, over any
    // trailing bytes (an append that fails leaves none); a smaller k goes
    // through the journal. Needs Mode::Write.
    bool write(qint64 k, const TScheda &card);
    void close();

    // Reads every whole card from the first on, in large blocks, under a shared
    // lock. The callback gets each raw record of Scheda::kSize bytes; returning
    // false stops early. A missing file is created empty, as every opener of the
    // diary does.
    static Status forEachRecord(const QString &path,
                                const std::function<bool(qint64 k, const char *record)> &fn);
    // The same for the cards from first up to end (or the last card, if fewer).
    static Status forEachRecord(const QString &path, qint64 first, qint64 end,
                                const std::function<bool(qint64 k, const char *record)> &fn);

    // forEachRecord on this open file, under the lock it holds.
    Status forEach(qint64 first, qint64 end,
                   const std::function<bool(qint64 k, const char *record)> &fn) const;
    // Reads the whole records from card first on into out (count at most),
    // under the lock held; how many were read.
    qint64 readRecords(qint64 first, qint64 count, char *out) const;

    static QString journalPath(const QString &diaryPath);

    // One save of the workspace, all under the exclusive lock.
    enum class Outcome {
        Saved,
        Changed, // the stored card is no longer the one loaded (or is gone)
        Locked,  // another workstation held the diary past the lock timeout
        Failed
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        qint64 position = 0; // 1-based card written or examined
        QByteArray stored;   // the stored record when Changed (empty when gone)
        // When gone: true when the diary says the card was deleted; false when
        // it may as well have been changed (the file was replaced in a way the
        // RemovalLog does not explain, and no card holds what was loaded).
        bool surelyDeleted = true;
        // The card written (Saved) or found changed (Changed), for the next save.
        Place place;
        qint64 recovered = 0;
        // Why the diary could not be opened (a folder or a link in its place).
        Status status;
        QString setAside;
        // The diary as this change found it under the lock, and as it left it
        // (for a deletion, the new file): a reader that knew the first knows
        // the second by this change alone.
        FileStamp before, after;
    };
    // Appends the card (loaded.position < 0), or overwrites the loaded card
    // wherever it now stands when it still holds loaded.record (any content when
    // that is empty). Cards of the same content are told apart by the
    // RemovalLog; without it, the one nearest the old position is taken.
    // whileLocked runs after a successful write, before the lock is let go: what
    // belongs to the card beside the diary is written in the same hold.
    static Result save(const QString &path, const Place &loaded, const TScheda &card,
                       const std::function<void(const DiaryFile &locked)> &whileLocked = {});
    // The same for card k with no file identity: card k is taken as it stands.
    static Result save(const QString &path, qint64 k, const TScheda &card,
                       const QByteArray &loaded = {});
    // Rewrites the diary without the loaded card (when it still holds its
    // record), as a new file renamed into place, noted in the RemovalLog.
    static Result removeCard(const QString &path, const Place &loaded);
    static Result removeCard(const QString &path, qint64 k, const QByteArray &loaded = {});

private:
    bool openWaiting(const QString &path, Mode mode);
    bool openOnce(const QString &path, Mode mode, QDeadlineTimer until, bool *retry);
    bool recover();
    bool putAside(const QString &journal);
    quint64 inode() const;
    // Where the loaded card stands now (-1: gone), under the exclusive lock.
    qint64 locate(const Place &loaded, bool *surelyDeleted);
    qint64 findRecord(const QByteArray &record, qint64 near) const;
    // Whether the loaded card is still there as loaded; r gets its position,
    // or what stands there instead.
    bool findLoaded(const Place &loaded, Result &r);
    Place placeOf(qint64 k, const QByteArray &record) const;

    QString path_;
    SafeIo::Fd fd_;
    SafeIo::Problem problem_ = SafeIo::Problem::None;
    Status status_;
    qint64 recovered_ = 0;
    QString setAside_;
    bool writable_ = false;
};
