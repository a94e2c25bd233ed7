#include "storage/Numbers.h"

#include "storage/Formats.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {
constexpr int kDigits = 15;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
} // namespace

QString Numbers::general(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0"); // also for -0

    // d.dddddddddddddde±x: the rounding to 15 digits is done once, here, so the
    // choice between fixed and scientific sees the rounded value (999999999999999,9
    // becomes 1E15).
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                 std::chars_format::scientific, kDigits - 1);
    const std::string s(buf, r.ptr);
    const auto e = s.find('e');
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
    const int exponent = std::stoi(s.substr(e + 1));
    // Near the largest double the rounding can go past it (1,79769313486232E308),
    // a form no reader takes back: such a value is cut instead of rounded.
    if (double back = 0;
        std::from_chars(s.data(), s.data() + s.size(), back).ec == std::errc::result_out_of_range) {
        std::size_t i = digits.size() - 1;
        while (digits[i] == '0')
            digits[i--] = '9';
        --digits[i];
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    QString out = value < 0 ? QStringLiteral("-") : QString();
    const QString d = QString::fromLatin1(digits);
    if (exponent >= kDigits || exponent < -5) {
        out += d.left(1);
        if (d.size() > 1)
            out += u',' + d.mid(1);
        return out + u'E' + QString::number(exponent);
    }
    if (exponent < 0)
        return out + QStringLiteral("0,") + QString(-exponent - 1, u'0') + d;
    if (d.size() <= exponent + 1)
        return out + d + QString(exponent + 1 - d.size(), u'0');
    return out + d.left(exponent + 1) + u',' + d.mid(exponent + 1);
}

std::optional<double> Numbers::read(QStringView text) {
    const QString t = Formats::trim(text);
    // Checked here by the program's own rules; from_chars then converts the
    // same text in its '.' form, exactly rounded and without the locale.
    std::string c;
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    int mantissaDigits = 0;
    for (; i < t.size() && isDigit(t[i]); ++i, ++mantissaDigits)
        c += char(t[i].unicode());
    if (i < t.size() && t[i] == u',') {
        c += '.';
        for (++i; i < t.size() && isDigit(t[i]); ++i, ++mantissaDigits)
            c += char(t[i].unicode());
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        c += 'e';
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            c += char(t[i++].unicode());
        int exponentDigits = 0;
        for (; i < t.size() && isDigit(t[i]); ++i, ++exponentDigits)
            c += char(t[i].unicode());
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(c.data(), c.data() + c.size(), v);
    if (r.ec != std::errc() || r.ptr != c.data() + c.size())
        return std::nullopt;
    return negative ? -v : v;
}

std::optional<double> Numbers::readLatin1(QByteArrayView b) {
    // The digits are an exact integer below 2^53 and the power of ten is
    // exact, so one division rounds as from_chars does in read().
    constexpr int kExactDigits = 15;
    static constexpr double kPow10[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    quint64 mantissa = 0;
    int digits = 0, decimals = 0;
    bool comma = false;
    qsizetype i = 0;
    const bool negative = !b.isEmpty() && b[0] == '-';
    if (!b.isEmpty() && (b[0] == '-' || b[0] == '+'))
        ++i;
    for (; i < b.size(); ++i) {
        if (b[i] >= '0' && b[i] <= '9' && digits < kExactDigits) {
            mantissa = mantissa * 10 + quint64(b[i] - '0');
            ++digits;
            decimals += comma;
        } else if (b[i] == ',' && !comma) {
            comma = true;
        } else {
            break;
        }
    }
    if (i == b.size() && digits > 0) {
        const double v = double(mantissa) / kPow10[decimals];
        return negative ? -v : v;
    }
    return read(QString::fromLatin1(b));
}
