#pragma once

#include "storage/SafeIo.h"
#include "storage/Scheda.h"

#include <QByteArray>
#include <QString>

#include <functional>

// A diary file opened for one command and closed again when the object goes
// away, so no file stays open between user actions. Every operation reports
// failure; the caller shows its own fixed message.
//
// Two workstations may share the diary: an open holds a lock on the file (shared
// for reading, exclusive for writing) until close. Overwriting a card first
// puts the old card in a journal beside the diary ("<diary>.journal", text:
//   NUTREVO-JOURNAL 1 / card=<0-based position> / old=<record in hex> /
//   sha256=<hex of the lines above>, each line ending in CR LF),
// synced before the diary is touched and removed after the diary is synced. An
// open that finds a journal puts the old card back, so a crash never leaves a
// torn card. The diary's own bytes stay plain records.
class DiaryFile {
public:
    // ReadExisting reads as Read does but never creates a missing file: a
    // reader that only looks (an overview of the folder) must not bring back
    // a diary deleted meanwhile.
    enum class Mode { Read, Write, ReadExisting };

    ~DiaryFile() { close(); }

    // Opens and locks the file; a missing file is created empty. A journal left
    // by an interrupted save is applied first. Read falls back to a read-only
    // file.
    bool open(const QString &path, Mode mode = Mode::Write);
    // Why the last open failed.
    SafeIo::Problem problem() const { return problem_; }
    // The card (1-based) this open put back from a journal; 0 for none.
    qint64 recovered() const { return recovered_; }
    // Whole cards in the file; trailing bytes of an incomplete record do not count.
    qint64 count() const;
    // The file's size in bytes, as seen under the lock.
    qint64 size() const;
    // Reads card k (0-based). A card that is not complete in the file fails.
    bool read(qint64 k, TScheda &out);
    bool readRaw(qint64 k, QByteArray &out);
    // Writes card k, synced before it returns: k == count() appends, over any
    // trailing bytes; a smaller k goes through the journal. Needs Mode::Write.
    bool write(qint64 k, const TScheda &card);
    void close();

    // Reads every whole card from the first on, in large blocks, under a shared
    // lock. The callback gets each raw record of Scheda::kSize bytes; returning
    // false stops early. A missing file is created empty, as every opener of the
    // diary does.
    static bool forEachRecord(const QString &path,
                              const std::function<bool(qint64 k, const char *record)> &fn);
    // The same for the cards from first up to end (or the last card, if fewer).
    static bool forEachRecord(const QString &path, qint64 first, qint64 end,
                              const std::function<bool(qint64 k, const char *record)> &fn);

    // forEachRecord on this open file, under the lock it holds.
    bool forEach(qint64 first, qint64 end,
                 const std::function<bool(qint64 k, const char *record)> &fn);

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
        qint64 recovered = 0;
        // Why the diary could not be opened (a folder or a link in its place).
        SafeIo::Problem problem = SafeIo::Problem::None;
    };
    // Appends the card (k < 0) or overwrites card k when it still holds `loaded`
    // (any content when `loaded` is empty).
    static Result save(const QString &path, qint64 k, const TScheda &card,
                       const QByteArray &loaded = {});
    // Rewrites the diary without card k (when it still holds `loaded`), as a
    // new file renamed into place.
    static Result removeCard(const QString &path, qint64 k, const QByteArray &loaded = {});

private:
    bool openOnce(const QString &path, Mode mode, bool *retry);
    bool recover();

    QString path_;
    SafeIo::Fd fd_;
    SafeIo::Problem problem_ = SafeIo::Problem::None;
    qint64 recovered_ = 0;
    bool writable_ = false;
};
