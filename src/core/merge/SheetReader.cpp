/*
 * Splits a saved table into rows of cell strings and hands each row to a callback. read looks at
 * the start of the bytes to choose between an HTML table and CSV. HTML is decoded by the charset
 * it declares and walked from "<" to "<": the td and th cells are collected, and rows end at tr or
 * at the table's close. Any other input is decoded by its mark, then by trying UTF-8, and
 * otherwise as Windows-1252. It is then cut into quoted or plain cells, with the separator guessed
 * from the first line. Both readers stop when the callback returns false.
 */
#include "merge/SheetReader.h"

#include "storage/Win1252.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace SheetReader {
namespace {
QString decodeText(const QByteArray &bytes) {
    // A UTF-16 or UTF-8 mark is stripped before decoding, so it never reaches the first header.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    // Stateless decoding of the whole array sets hasError on any invalid sequence anywhere. In
    // that case the whole file is read as Windows-1252, not only the bad part.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // Not UTF-8: the spreadsheet programs of Western systems write Windows-1252.
    return utf8.hasError() ? Win1252::decode(bytes) : text;
}

bool looksLikeHtml(const QByteArray &bytes) {
    // Only the first 4096 bytes are looked at, trimmed and lower-cased. Input counts as HTML when
    // it starts with "<" and mentions a table or html tag there.
    const QByteArray head = bytes.left(4096).trimmed().toLower();
    return head.startsWith('<') && (head.contains("<table") || head.contains("<html"));
}

QString decodeHtml(const QByteArray &bytes) {
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([-\\w]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.left(4096));
    // The declaration is searched in the first 4096 bytes, read as Latin-1. Anything other than
    // utf-8 or utf8, including no declaration, falls back to Windows-1252.
    const QString cs = charset.match(head).captured(1).toLower();
    if (cs == QLatin1String("utf-8") || cs == QLatin1String("utf8"))
        return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    return Win1252::decode(bytes);
}

// The text of a cell: line breaks and the few tags a cell may hold become
// blanks, entities the characters they stand for. Anything else, a "<" that
// starts no such tag included, is text.
QString cellText(QStringView raw) {
    // Only the listed inline tags are replaced by a blank. The \b stops "<big>" from being read as
    // "<b", so that text stays as it is.
    static const QRegularExpression tag(
        QStringLiteral("<\\s*/?\\s*(br|b|i|u|em|strong|span|font|p|div)\\b[^<>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression entity(QStringLiteral("&(#\\d{1,7}|#[xX][0-9a-fA-F]{1,6}|"
                                                          "lt|gt|amp|quot|apos|nbsp);"));
    QString t = raw.toString();
    if (t.contains(u'<'))
        t.replace(tag, QStringLiteral(" "));
    if (!t.contains(u'&'))
        return t;
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = entity.globalMatch(t); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(t).mid(from, m.capturedStart() - from);
        const QString name = m.captured(1);
        char32_t c = 0;
        // Numeric entities are decimal or hex. A value toUInt cannot read gives 0, which keeps the
        // entity's own text below.
        if (name.startsWith(u"#x", Qt::CaseInsensitive))
            c = name.mid(2).toUInt(nullptr, 16);
        else if (name.startsWith(u'#'))
            c = name.mid(1).toUInt();
        else
            c = name == u"lt"     ? U'<'
                : name == u"gt"   ? U'>'
                : name == u"amp"  ? U'&'
                : name == u"quot" ? U'"'
                : name == u"apos" ? U'\''
                                  : U' ';
        // Code points of 0 or beyond 0x10FFFF are left as the written entity; "&nbsp;" becomes a
        // plain blank.
        out += (c > 0 && c <= 0x10FFFF) ? QString::fromUcs4(&c, 1) : m.captured(0);
        from = m.capturedEnd();
    }
    out += QStringView(t).mid(from);
    return out;
}

// The name of the tag a "<" at i starts, and whether it closes one; an empty
// name for a "<" that starts no tag.
struct Tag {
    // A view into the string given to tagAt, so that string must outlive the Tag.
    QStringView name;
    bool closing = false;
    bool is(const char *n) const {
        return name.compare(QLatin1StringView(n), Qt::CaseInsensitive) == 0;
    }
    bool structural() const { return is("td") || is("th") || is("tr") || is("table"); }
};

// The name is the run of letters and digits right after "<" or "</". So "<td class=x>" gives "td",
// while "< td>" and "<!--" give an empty name that matches no tag.
Tag tagAt(const QString &t, qsizetype i) {
    Tag g;
    qsizetype j = i + 1;
    if (j < t.size() && t[j] == u'/') {
        g.closing = true;
        ++j;
    }
    qsizetype k = j;
    while (k < t.size() && t[k].isLetterOrNumber())
        ++k;
    g.name = QStringView(t).mid(j, k - j);
    return g;
}

// One pass over the "<" of the text: a cell's text runs up to the next tag of
// the table's own (td, th, tr, table), whatever it holds in between.
void readHtml(const QString &text, const std::function<bool(const QStringList &)> &row) {
    bool inRow = false;
    QStringList cells;
    // A row is handed over only if one is open. The callback's false is passed on so that the
    // caller can stop.
    const auto endRow = [&] {
        const bool go = !inRow || row(cells);
        cells.clear();
        inRow = false;
        return go;
    };
    for (qsizetype i = text.indexOf(u'<'); i >= 0;) {
        const Tag g = tagAt(text, i);
        // An opening or closing tr, or the table's close, ends the open row. So rows without
        // "</tr>" still end, and only an opening tr starts a new one.
        if (g.is("tr") || (g.is("table") && g.closing)) {
            if (!endRow())
                return;
            inRow = g.is("tr") && !g.closing;
        } else if (inRow && !g.closing && (g.is("td") || g.is("th"))) {
            const qsizetype body = text.indexOf(u'>', i);
            // A "<td" that is never closed by ">" ends the whole reading.
            if (body < 0)
                break;
            qsizetype e = text.indexOf(u'<', body + 1);
            while (e >= 0 && !tagAt(text, e).structural())
                e = text.indexOf(u'<', e + 1);
            const qsizetype close = e < 0 ? text.size() : e;
            cells << cellText(QStringView(text).mid(body + 1, close - body - 1));
            // Restarting at e makes that structural tag the next one examined. When e is -1, the
            // loop ends.
            i = e;
            continue;
        }
        i = text.indexOf(u'<', i + 1);
    }
    // Closes a last row left open by a table without "</tr>" or "</table>"; its result is not
    // needed.
    endRow();
}

QChar separatorOf(const QString &text) {
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    // Only the first line is counted, with quoted text skipped. A quoted header may therefore hold
    // line breaks and separators without affecting the guess.
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u'\t')
            ++tabs;
    }
    // Semicolons win ties, so "Data;Peso,5" gives ";". A tab is chosen only with strictly more
    // tabs than commas, and a line with none of the three gives ",".
    if (semicolons >= commas && semicolons >= tabs && semicolons > 0)
        return u';';
    return tabs > commas ? u'\t' : u',';
}

void readCsv(const QString &text, const std::function<bool(const QStringList &)> &row) {
    const QChar sep = separatorOf(text);
    QStringList cells;
    QString cell;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        // A quote opens a quoted part only at the start of a cell; a quote inside a cell is kept
        // as text. Text after the closing quote is added to the same cell until the next
        // separator.
        if (c == u'"' && cell.isEmpty()) {
            // A quoted cell: up to the quote that is not doubled.
            for (++i; i < n; ++i) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        cell += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text[i];
            }
            continue;
        }
        if (c == sep) {
            cells << cell;
            cell.clear();
            ++i;
            continue;
        }
        // CR, LF or CR LF ends a row. An empty line gives a row of one empty cell, which a reader
        // can treat as empty.
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            ++i;
            cells << cell;
            cell.clear();
            if (!row(cells))
                return;
            cells.clear();
            continue;
        }
        cell += c;
        ++i;
    }
    // A last line without a line break is still handed over. A text ending in a line break gives
    // no extra empty row.
    if (!cell.isEmpty() || !cells.isEmpty()) {
        cells << cell;
        row(cells);
    }
}
} // namespace

// The return value tells the caller which of the two readers was used.
Form read(const QByteArray &bytes, const std::function<bool(const QStringList &)> &row) {
    if (looksLikeHtml(bytes)) {
        readHtml(decodeHtml(bytes), row);
        return Form::Html;
    }
    readCsv(decodeText(bytes), row);
    return Form::Csv;
}
} // namespace SheetReader
