#include "storage/CardRemoval.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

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
    if (k < 0 || (k + 1) * Scheda::kSize > size || !in.seek(0))
        return false;
    QByteArray buffer(kBlock, Qt::Uninitialized);
    const qint64 before = k * Scheda::kSize;
    return copyRange(in, before, out, buffer) && in.seek(before + Scheda::kSize) &&
           copyRange(in, size - before - Scheda::kSize, out, buffer);
}

CardRemoval::Result CardRemoval::removeCard(const QString &path, qint64 k,
                                            const TScheda *expected) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return Result::Failed;
    if (expected) {
        if (k < 0 || (k + 1) * Scheda::kSize > in.size() || !in.seek(k * Scheda::kSize))
            return Result::Changed;
        const QByteArray stored = in.read(Scheda::kSize);
        if (stored.size() != Scheda::kSize)
            return Result::Failed;
        // Compared as the program would store them, so bytes left after a
        // field's text by another writer do not count as a change.
        if (TScheda::fromBytes(stored.constData()).toBytes() != expected->toBytes())
            return Result::Changed;
    }
    // The new file goes in the diary's own folder, so the rename cannot cross
    // file systems; it never falls back to writing the diary in place.
    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    // Unbuffered, so a short write (a full disk) is seen by the write that
    // made it: a failure of the final flush is not always reported by commit().
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !copyWithout(in, k, out) ||
        !out.flush())
        return Result::Failed; // QSaveFile drops its new file unless committed
    in.close();
    return out.commit() ? Result::Removed : Result::Failed;
}
