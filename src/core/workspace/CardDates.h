#pragma once

#include "storage/FileStamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <array>

// The measurement dates of a diary's cards, read once and then kept up to date,
// so the question about a second card of one day costs no read of the diary.
// The index knows the diary as it was at its stamp (size, time and identity,
// taken under the diary's lock). Before it answers it looks at the diary again:
// cards added at the end since are read and added; a diary replaced (a card
// deleted elsewhere, a copy put back), shortened or written over in place is
// read again whole. The program's own changes move the stamp on without a read.
// A card written over elsewhere while cards were also added there goes unseen
// until the diary is read again: the index only decides whether to ask.
class CardDates {
public:
    // Reads the date of every card, under the diary's shared lock. A diary
    // that is not there is not made: it is known as empty.
    static CardDates read(const QString &diaryPath);
    // The 1-based position of the first card whose measurement date is date
    // (both trimmed), or 0 when none has it or the diary cannot be read. Reads
    // the diary: for a single question, where no index is kept.
    static qint64 firstWithDate(const QString &diaryPath, const QString &date);

    // Whether a card of the diary has this measurement date (both trimmed),
    // once the index is brought up to date; false for an empty date and for a
    // diary that cannot be read.
    bool has(const QString &diaryPath, const QString &date);

    // A change this program made under the diary's lock, which found the diary
    // at `before` and left it at `after`: the record `gone` went, the record
    // `added` came (each empty for none). Taken in only if the index knew the
    // diary at `before`; otherwise the next look reads what changed.
    void changed(const FileStamp &before, const FileStamp &after, const QByteArray &gone,
                 const QByteArray &added);
    // A change whose replaced card is not known: the next look reads the diary again.
    void forget() { known_ = false; }

private:
    // A stored date: at most 10 bytes, zeros after its text (a trimmed text
    // never ends in a zero byte, so no two texts share a key).
    struct Key {
        std::array<char, 16> bytes{};
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &k, size_t seed) noexcept;
    static Key keyOf(QByteArrayView date);

    // Up to date with the diary as it is under its lock; false when it cannot be read.
    bool update(const QString &diaryPath);
    void add(const char *record);
    void remove(const char *record);

    QHash<Key, qint64> counts_;
    FileStamp stamp_;
    bool known_ = false;
};
