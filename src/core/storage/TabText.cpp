/*
 * Splits a tab-separated line into views over its bytes, and turns a text field into its escaped
 * UTF-8 form and back. escape works byte by byte on the UTF-8 encoding, which holds because the
 * four escaped characters are ASCII and never occur inside a multi-byte sequence; unescape
 * reverses it and refuses any other escape.
 */
#include "storage/TabText.h"

TabText::Fields TabText::split(QByteArrayView line) {
    Fields out;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = line.indexOf('\t', start);
        // A line without tabs, or an empty one, gives one piece; "a\t" gives "a" and an empty
        // piece.
        out.append(line.sliced(start, (end < 0 ? line.size() : end) - start));
        if (end < 0)
            return out;
        start = end + 1;
    }
}

QByteArray TabText::escape(const QString &text) {
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool TabText::unescape(QByteArrayView field, QString &out) {
    // Without a backslash there is nothing to undo, so the bytes are decoded without building a
    // copy.
    if (!field.contains('\\')) {
        out = QString::fromUtf8(field);
        return true;
    }
    QByteArray b;
    b.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            b += field[i];
            continue;
        }
        // A backslash at the very end of the field has nothing to escape and makes the field
        // malformed.
        if (++i == field.size())
            return false;
        switch (field[i]) {
        case '\\':
            b += '\\';
            break;
        case 't':
            b += '\t';
            break;
        case 'n':
            b += '\n';
            break;
        case 'r':
            b += '\r';
            break;
        default:
            return false;
        }
    }
    out = QString::fromUtf8(b);
    return true;
}
