#include "access/Crypt.h"

namespace {
quint16 advance(quint16 k, quint8 c, const Crypt::Keys &keys) {
    // Unsigned, so the product wraps as 16-bit arithmetic asks instead of
    // overflowing a signed int.
    return quint16((quint32(k) + c) * quint32(keys.multiplier) + keys.addend);
}

int hexDigit(QChar ch) {
    const char16_t u = ch.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}
} // namespace

QString Crypt::EncryptToHex(const QString &plain, const Keys &keys) {
    static const char kDigits[] = "0123456789ABCDEF";
    const int count = int(plain.size() % 256);
    QString out;
    out.reserve(qsizetype(count) * 2);
    quint16 k = keys.seed;
    for (int i = 0; i < count; ++i) {
        const quint8 c = quint8(plain[i].unicode() & 0xFF) ^ quint8(k >> 8);
        out += QLatin1Char(kDigits[c >> 4]);
        out += QLatin1Char(kDigits[c & 0xF]);
        k = advance(k, c, keys);
    }
    return out;
}

QString Crypt::DecryptFromHex(const QString &hex, const Keys &keys) {
    const qsizetype n = hex.size() / 2;
    // No password within the limits gives more; such a value is not a stored password.
    if (n > kMaxLength)
        throw ConversionError("stored value longer than 510 digits");
    QByteArray bytes(n, '\0');
    for (qsizetype i = 0; i < n; ++i) {
        const int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            throw ConversionError("stored value is not valid hexadecimal");
        bytes[i] = char(hi << 4 | lo);
    }
    QString out(n, QChar());
    quint16 k = keys.seed;
    for (qsizetype i = 0; i < n; ++i) {
        const quint8 c = quint8(bytes[i]);
        out[i] = QChar(char16_t(c ^ quint8(k >> 8)));
        k = advance(k, c, keys);
    }
    return out;
}
