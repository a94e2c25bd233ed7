#include "export/Spreadsheet.h"

#include "export/ExportGrid.h"
#include "storage/SafeIo.h"
#include "storage/Win1252.h"

#include <QIODevice>

#include <array>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// Some pieces are one literal written over several lines on purpose.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
constexpr const char *kHeader[] = {
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
    "xmlns=\"http://www.w3.org/TR/REC-html40\">",
    "<head>",
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
    "<!--[if gte mso 9]><xml>",
    "<x:ExcelWorkbook>",
    "<x:ExcelWorksheets>",
    "<x:ExcelWorksheet>",
};
// Then the sheet's name, and after it:
constexpr const char *kHeaderAfterName[] = {
    "<x:WorksheetOptions>",
    "<x:Selected/>",
    "<x:Panes>",
    "<x:Pane>",
    "<x:Number>1</x:Number>",
    "<x:ActiveRow>3</x:ActiveRow>",
    "</x:Pane>",
    "</x:Panes>",
    "<x:ProtectContents>False</x:ProtectContents>",
    "<x:ProtectObjects>False</x:ProtectObjects>",
    "<x:ProtectScenarios>False</x:ProtectScenarios>",
    "</x:WorksheetOptions>",
    "</x:ExcelWorksheet>",
    "</x:ExcelWorksheets>",
    "</x:ExcelWorkbook>",
    "</xml><![endif]-->",
    "</head>",
    "<body>",
    "<table x:str>",
    "<tr>",
};
// NOLINTEND(bugprone-suspicious-missing-comma)
// Every cell is text: the table's x:str says so to Excel, the cell's text
// number format ("@", sdnum) to LibreOffice, which ignores x:str and would turn
// the telephone 0612345678 into the number 612345678.
constexpr QByteArrayView kCellOpen = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";
constexpr QByteArrayView kCellClose = "</td>";
constexpr qsizetype kFlushAt = 1 << 20;

// The three markup bytes, and the control bytes: the file is one line, so a
// stored line feed or other control character is written as a blank.
constexpr std::array<bool, 256> makeSpecial() {
    std::array<bool, 256> t{};
    t['<'] = t['>'] = t['&'] = true;
    for (int c = 0; c < 32; ++c)
        t[std::size_t(c)] = true;
    t[127] = true;
    return t;
}
constexpr auto kSpecial = makeSpecial();

// Writes a special byte's replacement at p; the end of what was written.
inline char *putEntity(char *p, char c) {
    const QByteArrayView entity = c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : " ";
    std::memcpy(p, entity.data(), std::size_t(entity.size()));
    return p + entity.size();
}

// Bytes a word copy may write past what it keeps.
constexpr qsizetype kOverrun = 16;

#ifdef __SSE2__
// One bit per special byte of the 16 at s.
inline unsigned specialMask(__m128i v) {
    const __m128i markup = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8('>'))),
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8(127))));
    // Unsigned c < 32 is min(c, 31) == c.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(31)), v);
    return unsigned(_mm_movemask_epi8(_mm_or_si128(markup, control)));
}
#else
// Whether any byte of the word is b: the classic zero-byte test on word ^ b.
constexpr bool hasByte(quint64 word, unsigned char b) {
    const quint64 x = word ^ (0x0101010101010101ULL * b);
    return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
}

// Whether some byte of the word is below 32; the byte loop then finds which.
constexpr bool hasControl(quint64 word) {
    return ((word - 0x2020202020202020ULL) & ~word & 0x8080808080808080ULL) != 0;
}
#endif

// Cell text is markup for the spreadsheet program: a typed "<" or "&" must
// reach the sheet as that character instead of starting a tag or an entity,
// and a note can then never add cells, formulas or links of its own. The text
// is copied a word at a time while the same word is checked, so the common
// cell without any of them costs one pass; p needs room for five bytes a
// byte plus kOverrun.
char *putText(char *p, QByteArrayView text) {
    const char *s = text.data();
    const char *const end = s + text.size();
#ifdef __SSE2__
    while (end - s >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
        const unsigned mask = specialMask(v);
        if (mask == 0) {
            s += 16;
            p += 16;
            continue;
        }
        const int k = __builtin_ctz(mask);
        p = putEntity(p + k, s[k]);
        s += k + 1;
    }
#else
    while (end - s >= 8) {
        quint64 w;
        std::memcpy(&w, s, 8);
        std::memcpy(p, s, 8);
        if (hasByte(w, '<') || hasByte(w, '>') || hasByte(w, '&') || hasByte(w, 127) ||
            hasControl(w))
            break; // the byte loop below finds it
        s += 8;
        p += 8;
    }
#endif
    for (; s < end; ++s) {
        if (kSpecial[static_cast<unsigned char>(*s)])
            p = putEntity(p, *s);
        else
            *p++ = *s;
    }
    return p;
}

// The rows go into one buffer written through a pointer, room made once a
// cell, and reach the device a megabyte a system call: no second copy.
class Sink {
public:
    Sink(QIODevice &out, QByteArray start) : out_(out), buf_(std::move(start)) {
        used_ = buf_.size();
        buf_.resize(qMax(used_, kFlushAt) + qsizetype(64) * 1024);
    }
    // Where n bytes can go; false when the device took fewer bytes.
    bool room(qsizetype n, char *&at) {
        if (used_ + n > buf_.size()) {
            if (!flush())
                return false;
            if (n > buf_.size())
                buf_.resize(n);
        }
        at = buf_.data() + used_;
        return true;
    }
    void advance(const char *to) { used_ = to - buf_.constData(); }
    bool full() const { return used_ >= kFlushAt; }
    bool flush() {
        const bool ok = out_.write(buf_.constData(), used_) == used_;
        used_ = 0;
        return ok;
    }

private:
    QIODevice &out_;
    QByteArray buf_;
    qsizetype used_ = 0;
};

inline char *copy(char *p, QByteArrayView bytes) {
    std::memcpy(p, bytes.data(), std::size_t(bytes.size()));
    return p + bytes.size();
}

void appendText(QByteArray &out, QByteArrayView text) {
    const qsizetype at = out.size();
    out.resize(at + text.size() * 5 + kOverrun);
    out.resize(putText(out.data() + at, text) - out.constData());
}

QByteArray headerPart(const QString &sheetName, const QList<Spreadsheet::Sheet::Column> &columns) {
    QByteArray out;
    for (const char *piece : kHeader)
        out.append(piece);
    out.append("<x:Name>");
    appendText(out, Win1252::encode(sheetName));
    out.append("</x:Name>");
    for (const char *piece : kHeaderAfterName)
        out.append(piece);
    for (const Spreadsheet::Sheet::Column &c : columns) {
        out.append("<td style=\"text-align: left; font-weight: bold;\" width=")
            .append(QByteArray::number(c.width))
            .append('>');
        appendText(out, Win1252::encode(c.header));
        out.append("</td>");
    }
    return out.append("</tr>");
}

// The rows and the end, after the header: cell(r, c, scratch) gives a cell's
// stored bytes.
template <typename Cell>
bool writeRows(QIODevice &out, QByteArray header, int rows, int cols, const Cell &cell,
               const Spreadsheet::Progress &progress) {
    constexpr QByteArrayView rowOpen = "<tr>", rowClose = "</tr>";
    constexpr qsizetype kMarkup = kCellOpen.size() + kCellClose.size() + kOverrun;
    Sink sink(out, std::move(header));
    QByteArray scratch;
    char *p = nullptr;
    for (int r = 0; r < rows; ++r) {
        if (progress && r % 64 == 0 && !progress(r, rows))
            return false;
        if (sink.full() && !sink.flush())
            return false;
        if (!sink.room(rowOpen.size(), p))
            return false;
        sink.advance(copy(p, rowOpen));
        for (int c = 0; c < cols; ++c) {
            const QByteArrayView text = cell(r, c, scratch);
            if (!sink.room(text.size() * 5 + kMarkup, p))
                return false;
            p = copy(p, kCellOpen);
            p = putText(p, text);
            sink.advance(copy(p, kCellClose));
        }
        if (!sink.room(rowClose.size(), p))
            return false;
        sink.advance(copy(p, rowClose));
    }
    constexpr QByteArrayView end = "</table></body></html>";
    if (!sink.room(end.size(), p))
        return false;
    sink.advance(copy(p, end));
    return sink.flush();
}

const QString kDiarySheet = QStringLiteral("Diario Alimentare");
} // namespace

bool Spreadsheet::write(QIODevice &out, const ExportGrid &grid, const Progress &progress) {
    // The card number (column 0) is not exported.
    QList<Sheet::Column> columns;
    for (std::size_t c = 1; c < ExportGrid::columns().size(); ++c)
        columns.append({QString::fromUtf8(ExportGrid::columns()[c].header),
                        ExportGrid::columns()[c].exportWidth});
    return writeRows(
        out, headerPart(kDiarySheet, columns), grid.rowCount(), ExportGrid::kColumns - 1,
        [&grid](int r, int c, QByteArray &scratch) { return grid.exportBytes(r, c + 1, scratch); },
        progress);
}

bool Spreadsheet::write(QIODevice &out, const Sheet &sheet) {
    const int cols = int(sheet.columns.size());
    return writeRows(out, headerPart(sheet.name, sheet.columns), int(sheet.rows.size()), cols,
                     [&sheet](int r, int c, QByteArray &scratch) {
                         const QStringList &row = sheet.rows[r];
                         scratch = c < row.size() ? Win1252::encode(row[c]) : QByteArray();
                         return QByteArrayView(scratch);
                     },
                     {});
}

bool Spreadsheet::write(const QString &path, const Sheet &sheet, QString *problem) {
    const SafeIo::Problem why =
        SafeIo::replace(path, [&](QIODevice &out) { return write(out, sheet); });
    if (problem && why != SafeIo::Problem::None)
        *problem = SafeIo::message(why, path);
    return why == SafeIo::Problem::None;
}

bool Spreadsheet::write(const QString &path, const ExportGrid &grid, QString *problem,
                        const Progress &progress) {
    const SafeIo::Problem why =
        SafeIo::replace(path, [&](QIODevice &out) { return write(out, grid, progress); });
    if (problem && (why == SafeIo::Problem::Link || why == SafeIo::Problem::NotRegular))
        *problem = SafeIo::message(why, path);
    return why == SafeIo::Problem::None;
}
