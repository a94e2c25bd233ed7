#include "storage/DiaryFile.h"

#include <QByteArray>

bool DiaryFile::open(const QString &path) {
    file_.setFileName(path);
    // ReadWrite keeps an existing file as it is and creates a missing one.
    return file_.open(QIODevice::ReadWrite);
}

qint64 DiaryFile::count() const { return file_.isOpen() ? file_.size() / Scheda::kSize : 0; }

bool DiaryFile::read(qint64 k, TScheda &out) {
    if (k < 0 || k >= count() || !file_.seek(k * Scheda::kSize))
        return false;
    const QByteArray raw = file_.read(Scheda::kSize);
    if (raw.size() != Scheda::kSize)
        return false;
    out = TScheda::fromBytes(raw.constData());
    return true;
}

bool DiaryFile::write(qint64 k, const TScheda &card) {
    if (k < 0 || k > count() || !file_.seek(k * Scheda::kSize))
        return false;
    const QByteArray raw = card.toBytes();
    return file_.write(raw) == raw.size() && file_.flush();
}

bool DiaryFile::forEachRecord(const QString &path,
                              const std::function<bool(qint64, const char *)> &fn) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) && !f.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kBlockCards = 512; // about 1 MB a read
    QByteArray block(kBlockCards * Scheda::kSize, Qt::Uninitialized);
    const qint64 total = f.size() / Scheda::kSize;
    for (qint64 k = 0; k < total;) {
        const qint64 n = qMin(kBlockCards, total - k);
        const qint64 want = n * Scheda::kSize;
        if (f.read(block.data(), want) != want)
            return false;
        for (qint64 i = 0; i < n; ++i, ++k)
            if (!fn(k, block.constData() + i * Scheda::kSize))
                return true;
    }
    return true;
}
