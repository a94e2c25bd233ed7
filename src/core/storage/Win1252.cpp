#include "storage/Win1252.h"

#include <array>
#include <cstring>

namespace {
// 0x80..0x9F differ from Latin-1. The five bytes Windows leaves undefined map to
// the C1 control of the same value, as the system's own conversion does.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

char Win1252::encodeChar(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

QByteArray Win1252::encode(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is one character: one '?' for it.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.append(encodeChar(c.unicode()));
    }
    return out;
}

QString Win1252::decode(QByteArrayView bytes) {
    // Latin-1 widening is vectorised; only 0x80..0x9F need their own
    // characters, and most text has none.
    const qsizetype n = bytes.size();
    if (n == 0)
        return QString(0, Qt::Uninitialized);
    QString out = QString::fromLatin1(bytes);
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    // Eight bytes a step: a byte is in 0x80..0x9F when its top three bits are 100.
    constexpr quint64 kOnes = 0x0101010101010101u, kTops = 0xE0E0E0E0E0E0E0E0u;
    bool high = false;
    qsizetype i = 0;
    for (; i + 8 <= n && !high; i += 8) {
        quint64 w;
        std::memcpy(&w, b + i, 8);
        const quint64 x = (w & kTops) ^ (kOnes * 0x80); // zero bytes where top bits are 100
        high = ((x - kOnes) & ~x & (kOnes * 0x80)) != 0;
    }
    for (; i < n && !high; ++i)
        high = (b[i] & 0xE0u) == 0x80u;
    if (high) {
        char16_t *d = reinterpret_cast<char16_t *>(out.data());
        for (i = 0; i < n; ++i)
            if ((b[i] & 0xE0u) == 0x80u)
                d[i] = kHigh[b[i] - 0x80u];
    }
    return out;
}
