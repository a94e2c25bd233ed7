// Build tool: lays out the manual's HTML source on A4 pages and writes the PDF
// that is installed beside the program, and the same text as one HTML file.
//
//   mkmanual <source.html> <icons folder> <shots folder> <output.pdf> <output.html>
//
// Pictures named "icons/<name>.svg" in the source are drawn from the icons
// folder at print resolution, so they stay sharp in the PDF; "shots/<name>.png"
// are the windows drawn at build time. The pages are cut by this tool, not by
// the text layout: a shaded box, a table row and a heading with the line after
// it stay on one page, a table continued on a new page repeats its header row,
// nothing is drawn over the page number, and "<!-- indice -->" in the source
// becomes a table of contents with page numbers. "<!-- generato: <name> -->"
// takes in the HTML piece <name> that mkshots wrote into the shots folder (the
// tables made from the program's own command table).

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
class ManualDocument : public QTextDocument {
public:
    ManualDocument(QString iconsDir, QString shotsDir)
        : iconsDir_(std::move(iconsDir)), shotsDir_(std::move(shotsDir)) {}

    QString missing;

protected:
    QVariant loadResource(int type, const QUrl &name) override {
        const QString path = name.toString();
        if (type != QTextDocument::ImageResource)
            return QTextDocument::loadResource(type, name);
        if (path.startsWith(QLatin1String("shots/"))) {
            QImage shot(shotsDir_ + path.mid(6));
            if (shot.isNull())
                missing = path;
            return shot;
        }
        if (!path.startsWith(QLatin1String("icons/")))
            return QTextDocument::loadResource(type, name);
        QSvgRenderer svg(iconsDir_ + path.mid(6));
        if (!svg.isValid()) {
            missing = path;
            return {};
        }
        QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
        return image;
    }

private:
    QString iconsDir_;
    QString shotsDir_;
};

// Second-level headings: the chapters the table of contents lists.
QStringList chapterTitles(const QString &html) {
    static const QRegularExpression h2(QStringLiteral("<h2[^>]*>(.*?)</h2>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList titles;
    for (auto it = h2.globalMatch(html); it.hasNext();)
        titles << it.next().captured(1).remove(tag).simplified();
    return titles;
}

// The source with its table of contents and with each table's first row of
// header cells marked as its header, which the pages then repeat.
QString prepared(QString html, const QStringList &titles, const std::vector<int> &pages,
                 bool links) {
    QString toc = QStringLiteral("<h2>Indice</h2>\n<table class=\"indice\" width=\"100%\" "
                                 "cellspacing=\"0\" cellpadding=\"2\">\n");
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString title = titles[i].toHtmlEscaped();
        toc += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>\n")
                   .arg(links ? QStringLiteral("<a href=\"#cap%1\">%2</a>").arg(i + 1).arg(title)
                              : title,
                        pages.empty() ? QString() : QString::number(pages[size_t(i)]));
    }
    toc += QStringLiteral("</table>\n");
    html.replace(QStringLiteral("<!-- indice -->"), toc);
    if (links) {
        int n = 0;
        static const QRegularExpression h2(QStringLiteral("<h2>(?!Indice)"));
        for (qsizetype at = html.indexOf(h2); at >= 0; at = html.indexOf(h2, at + 1))
            html.replace(at, 4, QStringLiteral("<h2 id=\"cap%1\">").arg(++n));
    }
    static const QRegularExpression headerRow(
        QStringLiteral("(<table[^>]*>\\s*)(<tr>\\s*<th.*?</tr>)"),
        QRegularExpression::DotMatchesEverythingOption);
    html.replace(headerRow, QStringLiteral("\\1<thead>\\2</thead>"));
    return html;
}

// Where a page may end, in document units, and what must stay together.
struct Cuts {
    std::vector<qreal> good;  // between blocks, rows, lines of plain paragraphs
    std::vector<qreal> lines; // between any two lines: when nothing good fits
    struct Table {
        qreal top, headerBottom, bottom;
    };
    std::vector<Table> tables; // with a header row to repeat
};

QRectF blockRect(QTextDocument &doc, const QTextBlock &b) {
    return doc.documentLayout()->blockBoundingRect(b);
}

void lineCuts(QTextDocument &doc, const QTextBlock &b, std::vector<qreal> &into) {
    const QRectF r = blockRect(doc, b);
    const QTextLayout *l = b.layout();
    for (int i = 1; i < l->lineCount(); ++i)
        into.push_back(r.top() + l->lineAt(i).y());
}

void addTable(QTextDocument &doc, QTextTable *table, qreal scale, Cuts &cuts) {
    const QTextTableFormat f = table->format();
    const qreal pad = (f.cellPadding() + f.border() + f.cellSpacing()) * scale;
    std::vector<qreal> tops, bottoms;
    for (int r = 0; r < table->rows(); ++r) {
        qreal top = 1e12, bottom = -1e12;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                const QTextBlock b = it.currentBlock();
                if (!b.isValid())
                    continue;
                const QRectF br = blockRect(doc, b);
                top = std::min(top, br.top());
                bottom = std::max(bottom, br.bottom());
                lineCuts(doc, b, cuts.lines);
            }
        }
        tops.push_back(top - pad);
        bottoms.push_back(bottom + pad);
    }
    if (tops.empty())
        return;
    // Never right under the header: it would stand alone at the foot of a page.
    const int header = f.headerRowCount();
    for (size_t r = 1; r < tops.size(); ++r)
        if (r != size_t(header))
            cuts.good.push_back((bottoms[r - 1] + tops[r]) / 2);
    if (header > 0 && size_t(header) < tops.size())
        cuts.tables.push_back({tops.front(),
                               (bottoms[size_t(header) - 1] + tops[size_t(header)]) / 2,
                               bottoms.back()});
}

Cuts findCuts(QTextDocument &doc, qreal scale) {
    Cuts cuts;
    // Items of the main flow: blocks and tables, in order, with their extent.
    struct Item {
        qreal top, bottom;
        bool keepWithNext;
    };
    std::vector<Item> items;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *frame = it.currentFrame()) {
            auto *table = qobject_cast<QTextTable *>(frame);
            if (!table)
                continue;
            addTable(doc, table, scale, cuts);
            const QRectF first = blockRect(doc, table->cellAt(0, 0).firstCursorPosition().block());
            const QRectF last =
                blockRect(doc, table->cellAt(table->rows() - 1, 0).lastCursorPosition().block());
            items.push_back({first.top(), last.bottom(), false});
            continue;
        }
        const QTextBlock b = it.currentBlock();
        if (!b.isValid() || !b.isVisible())
            continue;
        const QRectF r = blockRect(doc, b);
        const QTextBlockFormat bf = b.blockFormat();
        // A shaded box stays whole; a paragraph may end a page between lines.
        if (bf.background().style() == Qt::NoBrush && bf.headingLevel() == 0)
            lineCuts(doc, b, cuts.good);
        else
            lineCuts(doc, b, cuts.lines);
        items.push_back({r.top(), r.bottom(), bf.headingLevel() > 0});
    }
    for (size_t i = 1; i < items.size(); ++i)
        if (!items[i - 1].keepWithNext)
            cuts.good.push_back((items[i - 1].bottom + items[i].top) / 2);
    std::sort(cuts.good.begin(), cuts.good.end());
    std::sort(cuts.lines.begin(), cuts.lines.end());
    return cuts;
}

struct Page {
    qreal from, to;            // the slice of the document on this page
    const Cuts::Table *header; // repeated at the top, or null
};

// The last cut after `from` that fits, preferring a good one.
qreal cutBefore(const Cuts &cuts, qreal from, qreal limit) {
    for (const std::vector<qreal> *list : {&cuts.good, &cuts.lines}) {
        auto it = std::upper_bound(list->begin(), list->end(), limit);
        while (it != list->begin()) {
            --it;
            if (*it > from + 1)
                return *it;
            break;
        }
    }
    return limit; // a single line taller than a page
}

std::vector<Page> paginate(const Cuts &cuts, qreal end, qreal bodyHeight) {
    std::vector<Page> pages;
    qreal from = 0;
    const Cuts::Table *header = nullptr;
    while (from < end - 1) {
        const qreal room = bodyHeight - (header ? header->headerBottom - header->top : 0);
        const qreal to = from + room >= end ? end : cutBefore(cuts, from, from + room);
        pages.push_back({from, to, header});
        from = to;
        header = nullptr;
        for (const Cuts::Table &t : cuts.tables)
            if (from > t.headerBottom + 1 && from < t.bottom - 1)
                header = &t;
    }
    return pages;
}

int pageOf(const std::vector<Page> &pages, qreal y) {
    for (size_t i = 0; i < pages.size(); ++i)
        if (y < pages[i].to)
            return int(i) + 1;
    return int(pages.size());
}

std::vector<int> chapterPages(QTextDocument &doc, const std::vector<Page> &pages) {
    std::vector<int> result;
    bool pastIndex = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() != 2)
            continue;
        if (!pastIndex) { // the table of contents' own heading
            pastIndex = true;
            continue;
        }
        result.push_back(pageOf(pages, blockRect(doc, b).top()));
    }
    return result;
}

void drawSlice(QPainter &p, QTextDocument &doc, qreal from, qreal to, QPointF at) {
    p.save();
    p.translate(at.x(), at.y() - from);
    // Inside the slice by a hair: a line that ends exactly at the cut belongs
    // to one page only, also in the text a reader copies.
    const QRectF clip(0, from + 0.5, doc.textWidth(), to - from - 1);
    p.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
}

// The source with each generated piece in its place; a missing piece is named
// in *missing.
QString withGenerated(const QString &html, const QString &shotsDir, QString *missing) {
    static const QRegularExpression marker(QStringLiteral("<!-- generato: ([\\w.-]+) -->"));
    QString out;
    qsizetype last = 0;
    for (auto it = marker.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QFile piece(shotsDir + m.captured(1));
        if (!piece.open(QIODevice::ReadOnly))
            *missing = m.captured(1);
        out += html.mid(last, m.capturedStart() - last) + QString::fromUtf8(piece.readAll());
        last = m.capturedEnd();
    }
    return out + html.mid(last);
}

// Every picture of the HTML file inside it, so the one file is the whole manual.
QString selfContained(QString html, const QString &iconsDir, const QString &shotsDir,
                      QString *missing) {
    static const QRegularExpression src(QStringLiteral("src=\"(icons|shots)/([^\"]+)\""));
    QString out;
    qsizetype last = 0;
    for (auto it = src.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const bool icon = m.captured(1) == QLatin1String("icons");
        QFile f((icon ? iconsDir : shotsDir) + m.captured(2));
        if (!f.open(QIODevice::ReadOnly))
            *missing = m.captured(1) + '/' + m.captured(2);
        out += html.mid(last, m.capturedStart() - last);
        out += QStringLiteral("src=\"data:%1;base64,%2\"")
                   .arg(icon ? QStringLiteral("image/svg+xml") : QStringLiteral("image/png"),
                        QString::fromLatin1(f.readAll().toBase64()));
        last = m.capturedEnd();
    }
    return out + html.mid(last);
}
} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: mkmanual <source.html> <icons folder> <shots folder> "
                             "<output.pdf> <output.html>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkmanual: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString icons = QString::fromLocal8Bit(argv[2]);
    const QString shots = QString::fromLocal8Bit(argv[3]);
    QString piece;
    const QString html = withGenerated(QString::fromUtf8(source.readAll()), shots, &piece);
    if (!piece.isEmpty()) {
        std::fprintf(stderr, "mkmanual: missing generated piece %s\n", qPrintable(piece));
        return 1;
    }
    const QStringList titles = chapterTitles(html);

    // A manual left from an earlier build must not pass for this one.
    const QString out = QString::fromLocal8Bit(argv[4]);
    const QString outHtml = QString::fromLocal8Bit(argv[5]);
    QFile::remove(out);
    QFile::remove(outHtml);
    QPdfWriter pdf(out);
    pdf.setTitle(QStringLiteral("Guida all'utilizzo di Nutrevo"));
    pdf.setCreator(QStringLiteral("Nutrevo"));
    pdf.setResolution(600);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(18, 14, 18, 10), QPageLayout::Millimeter));
    const QRect paper = pdf.pageLayout().paintRectPixels(pdf.resolution());
    const qreal scale = pdf.resolution() / 96.0;
    const qreal footer = 12 / 25.4 * pdf.resolution(); // the page number's own strip
    const qreal bodyHeight = paper.height() - footer;

    ManualDocument doc(icons, shots);
    doc.documentLayout()->setPaintDevice(&pdf);
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    // Any letter spacing turns the typographic ligatures off: "fi" and "ff"
    // stay two letters in the text a reader copies or searches.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);

    // The chapters' pages move the table of contents' numbers, which may move
    // the pages: lay out again until they agree.
    std::vector<int> pages;
    std::vector<Page> layout;
    Cuts cuts;
    for (int pass = 0; pass < 4; ++pass) {
        doc.setHtml(prepared(html, titles, pages, false));
        doc.setTextWidth(paper.width());
        cuts = findCuts(doc, scale);
        layout = paginate(cuts, doc.size().height(), bodyHeight);
        const std::vector<int> found = chapterPages(doc, layout);
        if (found == pages)
            break;
        pages = found;
    }

    QPainter p(&pdf);
    QFont number(QStringLiteral("DejaVu Sans"), 9);
    number.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    for (size_t i = 0; i < layout.size(); ++i) {
        if (i > 0)
            pdf.newPage();
        const Page &page = layout[i];
        qreal y = 0;
        if (page.header) {
            drawSlice(p, doc, page.header->top, page.header->headerBottom, {0, 0});
            y = page.header->headerBottom - page.header->top;
        }
        drawSlice(p, doc, page.from, page.to, {0, y});
        p.setFont(number);
        p.setPen(QColor(0x55, 0x55, 0x55));
        p.drawText(QRectF(0, bodyHeight, paper.width(), footer), Qt::AlignHCenter | Qt::AlignBottom,
                   QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(layout.size()));
    }
    p.end();
    // Pictures are loaded while the pages are laid out, so a missing one is only
    // known now.
    if (!doc.missing.isEmpty()) {
        std::fprintf(stderr, "mkmanual: missing picture %s\n", qPrintable(doc.missing));
        QFile::remove(out);
        return 1;
    }
    if (QFileInfo(out).size() == 0) {
        std::fprintf(stderr, "mkmanual: cannot write %s\n", qPrintable(out));
        return 1;
    }

    QString missing;
    const QString page = selfContained(prepared(html, titles, {}, true), icons, shots, &missing);
    QFile h(outHtml);
    if (!missing.isEmpty() || !h.open(QIODevice::WriteOnly) || h.write(page.toUtf8()) < 0 ||
        !h.flush()) {
        std::fprintf(stderr, "mkmanual: cannot write %s %s\n", qPrintable(outHtml),
                     qPrintable(missing));
        h.remove();
        QFile::remove(out);
        return 1;
    }
    return 0;
}
