// Drawing prepared pages on a printer or into a PDF file.
#include "lists/reports/Report.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QSvgRenderer>
#include <QTemporaryFile>

#include <cstdio>

namespace {
void drawFrame(QPainter &p, const ReportObject &o, const QRectF &r, double scale) {
    if (o.fill.isValid())
        p.fillRect(r, o.fill);
    if (o.frame.isValid()) {
        p.setPen(QPen(o.frame, o.frameWidth * scale));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
}

void drawMemo(QPainter &p, const ReportObject &o, const QRectF &r, double scale) {
    drawFrame(p, o, r, scale);
    if (o.lineCount() == 0)
        return;
    p.save();
    // Memos do not wrap: what runs past the right edge is not printed.
    p.setClipRect(r);
    p.setFont(toQFont(o.font));
    p.setPen(o.color);
    const int flags = static_cast<int>(o.align) | Qt::TextSingleLine;
    if (o.lineHeight > 0) {
        const double lh = o.lineHeight * scale;
        for (int k = 0; k < o.lineCount(); ++k)
            p.drawText(QRectF(r.left(), r.top() + k * lh, r.width(), lh), flags, o.line(k));
    } else {
        p.drawText(r, static_cast<int>(o.align), o.text());
    }
    p.restore();
}

void drawPicture(QPainter &p, const ReportObject &o, const QRectF &r) {
    QSvgRenderer svg(o.picture);
    if (!svg.isValid())
        return;
    // Centred in its frame, keeping its proportions.
    QSizeF s = svg.defaultSize();
    s.scale(r.size(), Qt::KeepAspectRatio);
    svg.render(&p, QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s));
}

void drawPage(QPainter &p, const PreparedPage &page, double scale) {
    for (const ReportObject &o : page.items) {
        const QRectF r(o.rect.left() * scale, o.rect.top() * scale, o.rect.width() * scale,
                       o.rect.height() * scale);
        switch (o.kind) {
        case ReportObject::Kind::Memo:
            drawMemo(p, o, r, scale);
            break;
        case ReportObject::Kind::Shape:
            drawFrame(p, o, r, scale);
            break;
        case ReportObject::Kind::Line:
            p.setPen(QPen(o.frame, o.frameWidth * scale));
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ReportObject::Kind::Picture:
            drawPicture(p, o, r);
            break;
        }
    }
}
} // namespace

void Report::setUpPrinter(QPrinter &printer) const {
    const ReportPage &page = pages_.front();
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(page.paper, QPageSize::Millimeter),
                    page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                    QPageLayout::Millimeter));
}

namespace {
// Sends a PDF print to a temporary file beside the chosen one for as long as
// the print runs; only a complete file takes the chosen name.
class PdfTarget {
public:
    explicit PdfTarget(QPrinter &printer) : printer_(printer) {
        if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
            return;
        final_ = printer.outputFileName();
        temp_.setFileTemplate(final_ + QStringLiteral(".XXXXXX"));
        if (!temp_.open()) {
            failed_ = true;
            return;
        }
        // The permissions a new file gets, or those of the file it replaces.
        temp_.setPermissions(QFile::exists(final_) ? QFile::permissions(final_)
                                                   : QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ReadGroup | QFile::ReadOther);
        temp_.close();
        printer.setOutputFileName(temp_.fileName());
    }
    ~PdfTarget() {
        if (!final_.isEmpty())
            printer_.setOutputFileName(final_);
    }
    bool failed() const { return failed_; }
    // The finished file replaces the chosen one in one step.
    bool commit() {
        if (final_.isEmpty())
            return true;
        if (std::rename(QFile::encodeName(temp_.fileName()).constData(),
                        QFile::encodeName(final_).constData()) != 0)
            return false;
        temp_.setAutoRemove(false);
        return true;
    }

private:
    QPrinter &printer_;
    QString final_;
    QTemporaryFile temp_; // removed unless committed
    bool failed_ = false;
};
} // namespace

Report::Outcome Report::print(QPrinter &printer, const ReportProgress &progress) const {
    if (prepared_.empty())
        return Outcome::Printed;
    int first = 1, last = static_cast<int>(prepared_.size());
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = qMax(first, printer.fromPage());
        last = qMin(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    if (first > last)
        return Outcome::Printed;
    printer.setFullPage(true);
    PdfTarget pdf(printer);
    if (pdf.failed())
        return Outcome::Failed;
    QPainter painter;
    if (!painter.begin(&printer))
        return Outcome::Failed;
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale =
        printer.paperRect(QPrinter::DevicePixel).width() / prepared_.front().size.width();
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    const int total = copies * (last - first + 1);
    int done = 0;
    for (int c = 0; c < copies; ++c) {
        for (int i = first; i <= last; ++i, ++done) {
            if (progress && !progress(done, total)) {
                // Engines that cannot abort still get the pages drawn so far.
                printer.abort();
                painter.end();
                return Outcome::Cancelled;
            }
            if (done > 0 && !printer.newPage()) {
                painter.end();
                return Outcome::Failed;
            }
            drawPage(painter, prepared_[i - 1], scale);
        }
    }
    if (progress)
        progress(total, total);
    if (!painter.end() || !pdf.commit())
        return Outcome::Failed;
    return Outcome::Printed;
}

bool Report::printToPdf(const QString &path) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUpPrinter(printer);
    return print(printer);
}
