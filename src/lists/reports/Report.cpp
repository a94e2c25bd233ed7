// Finding objects and laying a template out into pages.
#include "lists/reports/Report.h"

#include "storage/Formats.h"

#include <QFontMetricsF>
#include <QImage>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace {
constexpr double kEps = 1e-4; // mm
constexpr double kMeasureDpi = 1200;

[[noreturn]] void missing(const QString &what, const QString &name) {
    throw std::logic_error(
        QStringLiteral("Oggetto di stampa mancante: %1 %2").arg(what, name).toStdString());
}

// Cuts memo lines at the memo's right edge, measured at printer resolution.
class TextCutter {
public:
    TextCutter() : ref_(1, 1, QImage::Format_ARGB32) {
        const int dpm = qRound(kMeasureDpi / 0.0254);
        ref_.setDotsPerMeterX(dpm);
        ref_.setDotsPerMeterY(dpm);
    }

    QString cut(const QString &line, const ReportFont &font, double widthMm) {
        const QFontMetricsF &fm = metrics(font);
        const double room = widthMm / 25.4 * kMeasureDpi + 0.5;
        // Cheap test first: no character is wider than the widest.
        if (line.size() * fm.maxWidth() <= room)
            return line;
        const double full = fm.horizontalAdvance(line);
        if (full <= room)
            return line;
        const auto fits = [&](qsizetype n) { return fm.horizontalAdvance(line.first(n)) <= room; };
        // Guess from the line's own mean width (exact for a monospaced face),
        // then narrow down.
        qsizetype lo = 0, hi = line.size(); // lo fits, hi does not
        const qsizetype guess = qBound<qsizetype>(1, room / (full / line.size()), hi - 1);
        if (fits(guess)) {
            lo = guess;
            if (!fits(guess + 1))
                hi = guess + 1;
        } else {
            hi = guess;
        }
        while (hi - lo > 1) {
            const qsizetype mid = (lo + hi) / 2;
            (fits(mid) ? lo : hi) = mid;
        }
        return line.first(lo);
    }

private:
    const QFontMetricsF &metrics(const ReportFont &font) {
        if (!fm_ || font != font_) {
            font_ = font;
            fm_.emplace(toQFont(font), &ref_);
        }
        return *fm_;
    }

    QImage ref_;
    ReportFont font_;
    std::optional<QFontMetricsF> fm_;
};

int visibleLines(const ReportObject &memo) {
    if (memo.lineHeight <= 0)
        return memo.lineCount();
    const int fit = static_cast<int>(std::floor(memo.rect.height() / memo.lineHeight + 1e-3));
    return qMin(memo.lineCount(), fit);
}

bool isSplitMemo(const ReportObject &o) {
    return o.kind == ReportObject::Kind::Memo && o.lineHeight > 0 && o.lineCount() > 0;
}

// Lays the bands of one template page out, one after the other, opening a new
// page when a band does not fit and splitting a band that may be split at
// memo line boundaries.
class Layout {
public:
    Layout(const ReportPage &page, std::vector<PreparedPage> &out)
        : page_(page), out_(out), top_(page.margins.top()),
          bottom_(page.size().height() - page.margins.bottom()), today_(Formats::today()) {}

    void run() {
        newPage();
        for (const ReportBand &band : page_.bands) {
            if (band.allowSplit)
                placeSplit(band);
            else
                placeWhole(band);
        }
    }

private:
    void newPage() {
        out_.push_back({page_.size(), page_.landscape, {}});
        y_ = top_;
        for (const ReportObject &o : page_.objects)
            place(o, o.rect.topLeft());
    }

    void placeWhole(const ReportBand &band) {
        if (y_ + band.height > bottom_ + kEps && y_ > top_ + kEps)
            newPage();
        emitPart(band, 0, band.height, true);
        y_ += band.height;
    }

    void placeSplit(const ReportBand &band) {
        for (double from = 0;;) {
            const double room = bottom_ - y_;
            if (band.height - from <= room + kEps) {
                emitPart(band, from, band.height, true);
                y_ += band.height - from;
                return;
            }
            double cut = from + room;
            for (const ReportObject &o : band.objects) {
                if (!isSplitMemo(o))
                    continue;
                const double end = o.rect.top() + visibleLines(o) * o.lineHeight;
                if (o.rect.top() < cut - kEps && end > cut + kEps) {
                    const double k = std::floor((cut - o.rect.top()) / o.lineHeight + 1e-6);
                    cut = qMin(cut, o.rect.top() + k * o.lineHeight);
                }
            }
            if (cut <= from + kEps) {
                if (y_ > top_ + kEps) { // nothing fits here: try a fresh page
                    newPage();
                    continue;
                }
                cut = from + room; // a line taller than a page: cut it
            }
            emitPart(band, from, cut, false);
            newPage();
            from = cut;
        }
    }

    // Emits the part [from, to) of the band at the current y.
    void emitPart(const ReportBand &band, double from, double to, bool last) {
        const QPointF origin(page_.margins.left(), y_ - from);
        for (const ReportObject &o : band.objects) {
            if (isSplitMemo(o)) {
                emitLines(o, from, to, origin);
                continue;
            }
            const double t = o.rect.top();
            if (t >= from - kEps && (t < to - kEps || (last && t <= to + kEps)))
                place(o, o.rect.topLeft() + origin);
        }
    }

    void emitLines(const ReportObject &memo, double from, double to, QPointF origin) {
        const int n = visibleLines(memo);
        const double lh = memo.lineHeight, top = memo.rect.top();
        // The lines whose whole slot lies in [from, to).
        const int first = qBound(0, static_cast<int>(std::ceil((from - top - kEps) / lh)), n);
        const int end = qBound(first, static_cast<int>(std::floor((to - top + kEps) / lh)), n);
        if (end <= first)
            return;
        ReportObject part = memo;
        part.lines = memo.lines.mid(first, end - first);
        part.rect.setTop(top + first * lh);
        part.rect.setHeight((end - first) * lh);
        place(part, part.rect.topLeft() + origin);
    }

    void place(ReportObject o, QPointF at) {
        o.rect.moveTopLeft(at);
        if (o.kind == ReportObject::Kind::Memo) {
            for (QString &line : o.lines) {
                if (o.expressions)
                    line.replace(QLatin1String("[DATE]"), today_);
                line = cutter_.cut(line, o.font, o.rect.width());
            }
        }
        out_.back().items.push_back(std::move(o));
    }

    const ReportPage &page_;
    std::vector<PreparedPage> &out_;
    const double top_, bottom_;
    const QString today_;
    double y_ = 0;
    TextCutter cutter_;
};
} // namespace

QFont toQFont(const ReportFont &font) {
    QFont f(font.family);
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

const ReportObject *PreparedPage::find(const QString &name) const {
    for (const ReportObject &o : items)
        if (o.name == name)
            return &o;
    return nullptr;
}

ReportObject &Report::memo(const QString &name) {
    for (ReportPage &p : pages_) {
        for (ReportObject &o : p.objects)
            if (o.name == name && o.kind == ReportObject::Kind::Memo)
                return o;
        for (ReportBand &b : p.bands)
            for (ReportObject &o : b.objects)
                if (o.name == name && o.kind == ReportObject::Kind::Memo)
                    return o;
    }
    missing(QStringLiteral("memo"), name);
}

ReportBand &Report::band(const QString &name) {
    for (ReportPage &p : pages_)
        for (ReportBand &b : p.bands)
            if (b.name == name)
                return b;
    missing(QStringLiteral("banda"), name);
}

ReportPage &Report::page(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size()))
        missing(QStringLiteral("pagina"), QString::number(index + 1));
    return pages_[index];
}

void Report::prepare() {
    prepared_.clear();
    for (const ReportPage &page : pages_)
        Layout(page, prepared_).run();
}
