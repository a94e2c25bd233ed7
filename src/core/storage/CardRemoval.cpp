#include "storage/CardRemoval.h"

#include "storage/DiaryFile.h"

#include <QByteArray>
#include <QFileInfo>
#include <QIODevice>

namespace {
constexpr qint64 kBlock = 1 << 20;

bool copyRange(QIODevice &in, qint64 length, QIODevice &out, QByteArray &buffer) {
    while (length > 0) {
        const qint64 want = qMin(length, kBlock);
        const qint64 got = in.read(buffer.data(), want);
        if (got != want || out.write(buffer.constData(), got) != got)
            return false;
        length -= got;
    }
    return true;
}
} // namespace

bool CardRemoval::copyWithout(QIODevice &in, qint64 k, QIODevice &out) {
    const qint64 size = in.size();
    // Compared by division: k * kSize would overflow for a huge k.
    if (k < 0 || k >= size / Scheda::kSize || !in.seek(0))
        return false;
    QByteArray buffer(kBlock, Qt::Uninitialized);
    const qint64 before = k * Scheda::kSize;
    return copyRange(in, before, out, buffer) && in.seek(before + Scheda::kSize) &&
           copyRange(in, size - before - Scheda::kSize, out, buffer);
}

CardRemoval::Result CardRemoval::removeCard(const QString &path, qint64 k,
                                            const TScheda *expected) {
    // A diary that is not there has no card to remove (and must not be made).
    if (!QFileInfo(path).isFile())
        return Result::Failed;
    // Under the diary's lock, by a new file renamed into place.
    const DiaryFile::Result r =
        DiaryFile::removeCard(path, k, expected ? expected->toBytes() : QByteArray());
    switch (r.outcome) {
    case DiaryFile::Outcome::Saved:
        return Result::Removed;
    case DiaryFile::Outcome::Changed:
        return Result::Changed;
    default:
        return Result::Failed;
    }
}
