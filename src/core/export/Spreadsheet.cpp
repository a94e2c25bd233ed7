#include "export/Spreadsheet.h"

#include "export/ExportGrid.h"
#include "storage/SafeIo.h"
#include "storage/Win1252.h"

#include <QIODevice>

#include <array>
#include <cstring>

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

// Appends bytes by copying them into the buffer's reserved room; a plain
// append goes through the general insert and costs more than the copy.
inline void put(QByteArray &out, QByteArrayView bytes) {
    if (bytes.isEmpty()) // an empty cell's view may have no data pointer at all
        return;
    const qsizetype at = out.size();
    out.resize(at + bytes.size());
    std::memcpy(out.data() + at, bytes.data(), std::size_t(bytes.size()));
}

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

// Whether any byte of the word is b: the classic zero-byte test on word ^ b.
constexpr bool hasByte(quint64 word, unsigned char b) {
    const quint64 x = word ^ (0x0101010101010101ULL * b);
    return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
}

// Whether some byte of the word is below 32; the byte loop then finds which.
constexpr bool hasControl(quint64 word) {
    return ((word - 0x2020202020202020ULL) & ~word & 0x8080808080808080ULL) != 0;
}

// Where the first special byte is, or n: eight bytes a step.
qsizetype firstSpecial(const char *s, qsizetype n) {
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, s + i, 8);
        if (hasByte(w, '<') || hasByte(w, '>') || hasByte(w, '&') || hasByte(w, 127) ||
            hasControl(w))
            break;
    }
    while (i < n && !kSpecial[static_cast<unsigned char>(s[i])])
        ++i;
    return i;
}

// Cell text is markup for the spreadsheet program: a typed "<" or "&" must
// reach the sheet as that character instead of starting a tag or an entity,
// and a note can then never add cells, formulas or links of its own. Most
// cells hold none of the three: they are found by one scan and copied whole.
void appendText(QByteArray &out, QByteArrayView text) {
    const char *s = text.data();
    const qsizetype n = text.size();
    const qsizetype i = firstSpecial(s, n);
    if (i == n) {
        put(out, text);
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + i + (n - i) * 5); // "&amp;" is the longest replacement
    char *const begin = out.data() + at;
    char *p = begin;
    qsizetype from = 0;
    for (qsizetype k = i; k < n; ++k) {
        const char c = s[k];
        if (!kSpecial[static_cast<unsigned char>(c)])
            continue;
        std::memcpy(p, s + from, std::size_t(k - from));
        p += k - from;
        const QByteArrayView entity = c == '<'   ? "&lt;"
                                      : c == '>' ? "&gt;"
                                      : c == '&' ? "&amp;"
                                                 : " ";
        std::memcpy(p, entity.data(), std::size_t(entity.size()));
        p += entity.size();
        from = k + 1;
    }
    std::memcpy(p, s + from, std::size_t(n - from));
    p += n - from;
    out.resize(at + (p - begin));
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
bool writeRows(QIODevice &out, QByteArray buf, int rows, int cols, const Cell &cell,
               const Spreadsheet::Progress &progress) {
    buf.reserve(kFlushAt + qsizetype(64) * 1024);
    // Our own large buffer: one system call per megabyte, no second copy.
    auto flush = [&] {
        const bool ok = out.write(buf) == buf.size();
        buf.resize(0);
        return ok;
    };
    QByteArray scratch;
    for (int r = 0; r < rows; ++r) {
        if (progress && r % 64 == 0 && !progress(r, rows))
            return false;
        put(buf, "<tr>");
        for (int c = 0; c < cols; ++c) {
            put(buf, kCellOpen);
            appendText(buf, cell(r, c, scratch));
            put(buf, kCellClose);
        }
        put(buf, "</tr>");
        if (buf.size() >= kFlushAt && !flush())
            return false;
    }
    buf.append("</table></body></html>");
    return flush();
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
