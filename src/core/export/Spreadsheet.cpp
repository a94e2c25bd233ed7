#include "export/Spreadsheet.h"

#include "export/ExportGrid.h"
#include "storage/SafeIo.h"
#include "storage/Win1252.h"

#include <QIODevice>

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
constexpr QByteArrayView kCellOpen = "<td style=\"text-align: left;\">";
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
            // The file is one line: a stored line feed or other control
            // character would break it.
            if (quint8(text[i]) >= 32 && text[i] != 127)
                continue;
            entity = " ";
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

bool Spreadsheet::write(QIODevice &out, const ExportGrid &grid) {
    QByteArray buf = headerPart();
    buf.reserve(kFlushAt + 64 * 1024);
    // Our own large buffer: one system call per megabyte, no second copy.
    auto flush = [&] {
        const bool ok = out.write(buf) == buf.size();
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
    return flush();
}

bool Spreadsheet::write(const QString &path, const ExportGrid &grid, QString *problem) {
    const SafeIo::Problem why =
        SafeIo::replace(path, [&](QIODevice &out) { return write(out, grid); });
    if (problem && (why == SafeIo::Problem::Link || why == SafeIo::Problem::NotRegular))
        *problem = SafeIo::message(why, path);
    return why == SafeIo::Problem::None;
}
