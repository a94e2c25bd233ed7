#include "export/Spreadsheet.h"

#include "export/ExportGrid.h"
#include "storage/Win1252.h"

#include <QFile>

namespace {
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
    "<x:Name>Diario Alimentare</x:Name>",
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
// Every cell is text: the table's x:str says so to Excel, the cell's text
// number format ("@", sdnum) to LibreOffice, which ignores x:str and would turn
// the telephone 0612345678 into the number 612345678.
constexpr QByteArrayView kCellOpen = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";
constexpr QByteArrayView kCellClose = "</td>";
constexpr qsizetype kFlushAt = 1 << 20;

// Cell text is markup for the spreadsheet program: a typed "<" or "&" must
// reach the sheet as that character instead of starting a tag or an entity,
// and a note can then never add cells, formulas or links of its own.
void appendText(QByteArray &out, QByteArrayView text) {
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char *entity = nullptr;
        switch (text[i]) {
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '&':
            entity = "&amp;";
            break;
        default:
            continue;
        }
        out.append(text.sliced(from, i - from)).append(entity);
        from = i + 1;
    }
    out.append(text.sliced(from));
}

QByteArray headerPart() {
    QByteArray out;
    for (const char *piece : kHeader)
        out.append(piece);
    const auto &columns = ExportGrid::columns();
    for (std::size_t c = 1; c < columns.size(); ++c) {
        out.append("<td style=\"text-align: left; font-weight: bold;\" width=")
            .append(QByteArray::number(columns[c].exportWidth))
            .append('>')
            .append(Win1252::encode(QString::fromUtf8(columns[c].header)))
            .append("</td>");
    }
    return out.append("</tr>");
}
} // namespace

bool Spreadsheet::write(const QString &path, const ExportGrid &grid) {
    QFile file(path);
    // Our own large buffer: one system call per megabyte, no second copy.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    QByteArray buf = headerPart();
    buf.reserve(kFlushAt + 64 * 1024);
    auto flush = [&] {
        const bool ok = file.write(buf) == buf.size();
        buf.resize(0);
        return ok;
    };
    QByteArray scratch;
    const int rows = grid.rowCount();
    for (int r = 0; r < rows; ++r) {
        buf.append("<tr>");
        for (int c = 1; c < ExportGrid::kColumns; ++c) {
            buf.append(kCellOpen);
            appendText(buf, grid.exportBytes(r, c, scratch));
            buf.append(kCellClose);
        }
        buf.append("</tr>");
        if (buf.size() >= kFlushAt && !flush())
            return false;
    }
    buf.append("</table></body></html>");
    if (!flush())
        return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}
