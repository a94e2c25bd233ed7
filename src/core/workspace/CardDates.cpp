/*
 * Keeps a hash from each stored date to the number of cards that hold it, so "is there a card of
 * this day" costs no read of the diary. update compares the diary's stamp with the one the index
 * was built at. An unchanged file is kept as it is. A file that only grew, with the same inode,
 * has just its new records read. Anything else is read again whole. has relies on update first,
 * while changed applies this program's own writes, but only when they start from the stamp the
 * index already knows.
 */
#include "workspace/CardDates.h"

#include "storage/DiaryFile.h"
#include "storage/Formats.h"
#include "storage/Win1252.h"

#include <cstring>
#include <limits>

size_t qHash(const CardDates::Key &k, size_t seed) noexcept {
    // Hashes all 16 bytes, including the zero padding, so equal keys always hash alike.
    return qHashBits(k.bytes.data(), k.bytes.size(), seed);
}

CardDates::Key CardDates::keyOf(QByteArrayView date) {
    Key k;
    // Only the first 16 bytes are kept; the rest of the key stays zero.
    std::memcpy(k.bytes.data(), date.data(), size_t(qMin<qsizetype>(date.size(), 16)));
    return k;
}

CardDates CardDates::read(const QString &diaryPath) {
    CardDates d;
    d.update(diaryPath);
    return d;
}

qint64 CardDates::firstWithDate(const QString &diaryPath, const QString &date) {
    const QString wanted = Formats::trim(date);
    if (wanted.isEmpty())
        return 0;
    qint64 found = 0;
    DiaryFile::forEachRecord(diaryPath, [&](qint64 k, const char *record) {
        if (Scheda::readField(record, Scheda::Data) != wanted)
            return true;
        // k counts from 0, so the first card gives 1. Returning false stops the reading at the
        // first match.
        found = k + 1;
        return false;
    });
    return found;
}

void CardDates::add(const char *record) {
    ++counts_[keyOf(Scheda::fieldBytes(record, Scheda::Data))];
}

void CardDates::remove(const char *record) {
    const auto it = counts_.find(keyOf(Scheda::fieldBytes(record, Scheda::Data)));
    // A count that falls to zero is erased, so a key that is present always means at least one
    // card.
    if (it != counts_.end() && --*it <= 0)
        counts_.erase(it);
}

bool CardDates::update(const QString &diaryPath) {
    // The usual case, without waiting for a lock: nothing changed since.
    if (known_ && FileStamp::of(diaryPath) == stamp_)
        return true;
    DiaryFile f;
    if (!f.open(diaryPath, DiaryFile::Mode::ReadExisting)) {
        counts_.clear();
        known_ = false;
        return false;
    }
    const FileStamp now = f.stamp();
    // Checked again with the file open, since the first look may have raced a writer.
    if (known_ && now == stamp_)
        return true;
    // Only cards added at the end of the same file are read; anything else
    // could have changed any card.
    const bool appended = known_ && now.inode == stamp_.inode && now.size > stamp_.size;
    if (!appended)
        counts_.clear();
    // For example, an old size of 3 records starts the reading at record 3, the fourth card, which
    // is the first new one.
    const qint64 first = appended ? stamp_.size / Scheda::kSize : 0;
    known_ = f.forEach(first, std::numeric_limits<qint64>::max(), [this](qint64, const char *r) {
                  add(r);
                  return true;
              }).ok();
    stamp_ = now;
    // A reading that stopped partway leaves nothing behind, not a partial index.
    if (!known_)
        counts_.clear();
    return known_;
}

bool CardDates::has(const QString &diaryPath, const QString &date) {
    const QByteArray wanted = Win1252::encode(Formats::trim(date));
    if (wanted.isEmpty() || !update(diaryPath))
        return false;
    // As stored: a date longer than the field is cut, as saving it would.
    return counts_.contains(keyOf(QByteArrayView(wanted).first(
        qMin<qsizetype>(wanted.size(), Scheda::fields()[Scheda::Data].width))));
}

void CardDates::changed(const FileStamp &before, const FileStamp &after, const QByteArray &gone,
                        const QByteArray &added) {
    // If the stamps differ, this change is skipped; the next update sees a new stamp and reads the
    // diary.
    if (!known_ || before != stamp_)
        return;
    if (gone.size() == Scheda::kSize)
        remove(gone.constData());
    if (added.size() == Scheda::kSize)
        add(added.constData());
    stamp_ = after;
}
