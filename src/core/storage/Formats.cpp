/*
 * Locale-free text helpers: trimming by character code, and dates zero-padded as dd/MM/yyyy.
 */
#include "storage/Formats.h"

QString Formats::trim(QStringView text) {
    qsizetype b = 0, e = text.size();
    // Tab, CR and other control characters count as blank too; an all-blank text gives an empty
    // string.
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    return text.mid(b, e - b).toString();
}

QString Formats::date(const QDate &d) {
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QChar('0'))
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.year(), 4, 10, QChar('0'));
}

QString Formats::today() { return date(QDate::currentDate()); }
