// Finding objects and laying a template out into pages.
#include "lists/reports/Report.h"

#include "lists/InHalves.h"
#include "lists/SummaryList.h"
#include "storage/Formats.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {
constexpr double kEps = 1e-4; // mm
constexpr double kMeasureDpi = 1200;

[[noreturn]] void missing(const QString &what, const QString &name) {
    throw std::logic_error(
        QStringLiteral("Oggetto di stampa mancante: %1 %2").arg(what, name).toStdString());
}

// Cuts memo lines at the memo's right edge, measured at printer resolution:
// a line keeps its longest start whose shaped advance fits.
class TextCutter {
public:
    TextCutter() : ref_(1, 1, QImage::Format_ARGB32) {
        const int dpm = qRound(kMeasureDpi / 0.0254);
        ref_.setDotsPerMeterX(dpm);
        ref_.setDotsPerMeterY(dpm);
    }

    QString cut(const QString &line, const ReportFont &font, double widthMm) {
        const qsizetype n = cutLength(line, font, widthMm);
        return n >= line.size() ? line : line.first(n);
    }

    // How many characters of line the cut keeps.
    qsizetype cutLength(const QString &line, const ReportFont &font, double widthMm) {
        Face &face = faceOf(font);
        const double room = widthMm / 25.4 * kMeasureDpi + 0.5;
        // Cheap test first: no character is wider than the widest.
        if (line.size() * face.maxWidth <= room)
            return line.size();
        if (face.pitch > 0) {
            // While every character advances by the same measured amount, a
            // start's width is arithmetic. Characters past the first that does
            // not fit cannot change the cut, so they are not looked at.
            qsizetype n = qsizetype(room / face.pitch);
            while ((n + 1) * face.pitch <= room)
                ++n;
            while (n > 0 && n * face.pitch > room)
                --n;
            const qsizetype seen = qMin(line.size(), n + 1);
            if (allOnePitch(face, QStringView(line).first(seen)))
                return qMin(n, line.size());
        }
        return shapedLength(line, *face.fm, room);
    }

private:
    // A face measured once: the advance shared by its one-pitch characters
    // of the first 256 code points, which cover every stored character but
    // the few Windows-1252 additions (those are measured when met).
    struct Face {
        ReportFont font;
        std::optional<QFontMetricsF> fm;
        double maxWidth = 0;
        double pitch = 0;                        // 0: not a fixed-pitch face
        std::array<signed char, 0x10000> same{}; // 1 one pitch, -1 not, 0 unknown
        int latin = 0; // 1: every plainLatin1 character one pitch, -1 not, 0 unknown
    };

    static qsizetype shapedLength(const QString &line, const QFontMetricsF &fm, double room) {
        const double full = fm.horizontalAdvance(line);
        if (full <= room)
            return line.size();
        const auto fits = [&](qsizetype n) { return fm.horizontalAdvance(line.first(n)) <= room; };
        // Guess from the line's own mean width, then narrow down.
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
        return lo;
    }

    // Plain printable characters of the face's own pitch: a control character,
    // a tab or a character drawn from a fallback face is shaped instead.
    bool isOnePitch(Face &face, QChar c) {
        signed char &known = face.same[c.unicode()];
        if (known == 0) {
            const bool plain = c.isPrint() && !c.isSurrogate() && !c.isMark() &&
                               (c == u' ' || !c.isSpace()) && face.fm->inFontUcs4(c.unicode());
            known = plain && face.fm->horizontalAdvance(c) == face.pitch ? 1 : -1;
        }
        return known > 0;
    }

    // The Latin-1 characters with a glyph of their own: no control character,
    // no no-break space, no soft hyphen.
    static bool plainLatin1(char16_t c) {
        return c >= 0x20 && c <= 0xFF && (c < 0x7F || c > 0xA0) && c != 0xAD;
    }

    // Four characters a step: each one plainLatin1.
    static bool allPlainLatin1(QStringView text) {
        constexpr quint64 kLanes = 0x0001000100010001u, kTops = kLanes * 0x8000;
        const char16_t *p = text.utf16();
        const qsizetype n = text.size();
        qsizetype i = 0;
        for (; i + 4 <= n; i += 4) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            if (w & (kLanes * 0xFF00)) // above 0xFF
                return false;
            // No lane carries into the next: each holds at most 0xFF plus 0x7FE0.
            const quint64 from20 = (w + kLanes * (0x8000 - 0x20)) & kTops;
            const quint64 from7F = (w + kLanes * (0x8000 - 0x7F)) & kTops;
            const quint64 fromA1 = (w + kLanes * (0x8000 - 0xA1)) & kTops;
            const quint64 shy = w ^ (kLanes * 0xAD); // a lane of zero where 0xAD
            if (from20 != kTops || (from7F & ~fromA1) || ((shy - kLanes) & ~shy & kTops))
                return false;
        }
        for (; i < n; ++i)
            if (!plainLatin1(p[i]))
                return false;
        return true;
    }

    bool allOnePitch(Face &face, QStringView text) {
        if (face.latin == 0) {
            face.latin = 1;
            for (char16_t c = 0x20; c <= 0xFF && face.latin > 0; ++c)
                if (plainLatin1(c) && !isOnePitch(face, QChar(c)))
                    face.latin = -1;
        }
        if (face.latin > 0 && allPlainLatin1(text))
            return true;
        for (QChar c : text)
            if (face.same[c.unicode()] <= 0 && !isOnePitch(face, c))
                return false;
        return true;
    }

    // The few faces of a template are measured once each.
    Face &faceOf(const ReportFont &font) {
        for (const auto &known : faces_)
            if (known->font == font)
                return *known;
        Face &face = *faces_.emplace_back(std::make_unique<Face>());
        face.font = font;
        const QFont f = toQFont(font);
        const QFontMetricsF &fm = face.fm.emplace(f, &ref_);
        face.maxWidth = fm.maxWidth();
        if (QFontInfo(f).fixedPitch()) {
            face.pitch = fm.horizontalAdvance(QLatin1Char('0'));
            // Kerning or ligatures would make a pair differ from its parts.
            for (const char *pair : {"fi", "AV", "Te", "00", "\xe0\xe8"})
                if (fm.horizontalAdvance(QString::fromLatin1(pair)) != 2 * face.pitch)
                    face.pitch = 0;
        }
        return face;
    }

    QImage ref_;
    std::vector<std::unique_ptr<Face>> faces_;
};

// Where each shared line of a memo is cut, in characters.
using CutLengths = std::vector<qint32>;

// A laid-out part of a memo with shared lines: count lines of them from
// first, each cut where the layout measured it when read.
class CutLines : public ReportLines {
public:
    CutLines(std::shared_ptr<const ReportLines> all, std::shared_ptr<const CutLengths> cuts,
             int first, int count, QString today)
        : all_(std::move(all)), cuts_(std::move(cuts)), today_(std::move(today)), first_(first),
          count_(count) {}

    int count() const override { return count_; }
    QString line(int k) const override {
        QString text = all_->line(first_ + k);
        if (!today_.isEmpty())
            text.replace(QLatin1String("[DATE]"), today_);
        text.truncate((*cuts_)[std::size_t(first_) + std::size_t(k)]);
        return text;
    }

private:
    std::shared_ptr<const ReportLines> all_;
    std::shared_ptr<const CutLengths> cuts_;
    QString today_; // empty: no [DATE] put in
    int first_, count_;
};

// The summary entries as they are kept: a copy of the list shares its text.
class SummaryLines : public ReportLines {
public:
    explicit SummaryLines(const SummaryList &entries) : entries_(entries) {}
    int count() const override { return entries_.size(); }
    QString line(int i) const override { return entries_.text(i); }

private:
    const SummaryList entries_;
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
    Layout(const ReportPage &page, std::vector<PreparedPage> &out, const ReportProgress &progress)
        : page_(page), out_(out), progress_(progress), top_(page.margins.top()),
          bottom_(page.size().height() - page.margins.bottom()), today_(Formats::today()) {}

    // False when cancelled.
    bool run() {
        newPage();
        for (const ReportBand &band : page_.bands) {
            if (band.allowSplit) {
                if (!placeSplit(band))
                    return false;
            } else {
                placeWhole(band);
            }
        }
        return true;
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

    bool placeSplit(const ReportBand &band) {
        for (const ReportObject &o : band.objects)
            if (isSplitMemo(o) && !cutAll(o))
                return false;
        for (double from = 0;;) {
            if (progress_ && !progress_(int(from / band.height * kSteps), kSteps))
                return false;
            const double room = bottom_ - y_;
            if (band.height - from <= room + kEps) {
                emitPart(band, from, band.height, true);
                y_ += band.height - from;
                return true;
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
        part.rect.setTop(top + first * lh);
        part.rect.setHeight((end - first) * lh);
        const QPointF at = part.rect.topLeft() + origin;
        // Shared lines stay where they are kept; the part refers to them.
        if (const auto lengths = cutAt_.find(&memo); lengths != cutAt_.end()) {
            part.shared = {std::make_shared<CutLines>(memo.shared.from, lengths->second, first,
                                                      end - first,
                                                      memo.expressions ? today_ : QString())};
            place(std::move(part), at, false);
            return;
        }
        // A memo of a band laid out whole is cut as it is placed.
        const auto cut = cut_.find(&memo);
        if (cut != cut_.end()) {
            part.lines = cut->second.mid(first, end - first);
        } else {
            part.lines.clear();
            for (int k = first; k < end; ++k)
                part.lines.append(memo.line(k));
        }
        part.shared = {};
        place(std::move(part), at, cut == cut_.end());
    }

    // Runs each(cutter, i, end) over the lines [0, n) in two halves at once,
    // each half with its own measures and ending at end, a slice at a time so
    // that the progress can be told and Annulla heard.
    template <class Each> bool inSlices(qsizetype n, const Each &each) {
        constexpr qsizetype kSlice = 16384;
        for (qsizetype slice = 0; slice < n; slice += kSlice) {
            if (progress_ && !progress_(0, kSteps))
                return false;
            const qsizetype len = qMin(kSlice, n - slice);
            inHalves(len, [&](qsizetype from, qsizetype to) {
                TextCutter &cutter = from == 0 && to < len ? halfCutter_ : cutter_;
                for (qsizetype i = slice + from; i < slice + to; ++i)
                    each(cutter, i, slice + to);
            });
        }
        return true;
    }

    // The visible lines of a split memo, [DATE] put in and cut, before they
    // are laid out.
    bool cutAll(const ReportObject &memo) {
        if (memo.shared)
            return measureAll(memo);
        const qsizetype n = visibleLines(memo);
        QStringList &out = cut_[&memo];
        out.resize(n);
        QString *const d = out.data();
        return inSlices(n, [&](TextCutter &cutter, qsizetype i, qsizetype end) {
            // Each line is a block of its own, long out of the cache: its
            // start is asked for a few lines ahead.
            if (i + kAhead < end)
                prefetch(memo.lines[i + kAhead]);
            QString line = memo.lines[i];
            if (memo.expressions)
                line.replace(QLatin1String("[DATE]"), today_);
            d[i] = cutter.cut(line, memo.font, memo.rect.width());
        });
    }

    // The same for shared lines, keeping only where each is cut.
    bool measureAll(const ReportObject &memo) {
        const qsizetype n = visibleLines(memo);
        auto lengths = std::make_shared<CutLengths>(std::size_t(n));
        qint32 *const d = lengths->data();
        const ReportLines &lines = *memo.shared.from;
        const bool measured = inSlices(n, [&](TextCutter &cutter, qsizetype i, qsizetype) {
            QString line = lines.line(int(i));
            if (memo.expressions)
                line.replace(QLatin1String("[DATE]"), today_);
            d[i] = qint32(cutter.cutLength(line, memo.font, memo.rect.width()));
        });
        if (measured)
            cutAt_[&memo] = std::move(lengths);
        return measured;
    }

    static constexpr qsizetype kAhead = 4;
    static void prefetch(const QString &line) {
        const auto *p = reinterpret_cast<const char *>(line.constData());
        for (int k = 0; k < 384; k += 64) // about the characters a line is cut at
            __builtin_prefetch(p + k);
    }

    void place(ReportObject o, QPointF at, bool cut = true) {
        o.rect.moveTopLeft(at);
        if (o.kind == ReportObject::Kind::Memo && cut) {
            if (o.shared) { // a memo not split: small, held as its own lines
                QStringList own;
                for (int k = 0; k < o.lineCount(); ++k)
                    own.append(o.line(k));
                o.lines = std::move(own);
                o.shared = {};
            }
            for (QString &line : o.lines) {
                if (o.expressions)
                    line.replace(QLatin1String("[DATE]"), today_);
                line = cutter_.cut(line, o.font, o.rect.width());
            }
        }
        out_.back().items.push_back(std::move(o));
    }

    static constexpr int kSteps = 1000;
    const ReportPage &page_;
    std::vector<PreparedPage> &out_;
    const ReportProgress &progress_;
    const double top_, bottom_;
    const QString today_;
    double y_ = 0;
    TextCutter cutter_;
    TextCutter halfCutter_; // for the half cut on the second thread
    std::map<const ReportObject *, QStringList> cut_;
    std::map<const ReportObject *, std::shared_ptr<const CutLengths>> cutAt_;
};
} // namespace

QFont toQFont(const ReportFont &font) {
    QFont f(font.family);
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

bool SharedLines::operator==(const SharedLines &other) const {
    if (from == other.from)
        return true;
    if (!from || !other.from || from->count() != other.from->count())
        return false;
    for (int k = 0; k < from->count(); ++k)
        if (from->line(k) != other.from->line(k))
            return false;
    return true;
}

std::shared_ptr<const ReportLines> linesOf(const SummaryList &entries) {
    return std::make_shared<SummaryLines>(entries);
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

bool Report::prepare(const ReportProgress &progress) {
    // Pages laid out before hold a line apiece: let them go two halves at once.
    std::vector<PreparedPage> old;
    old.swap(prepared_);
    inHalves(
        qsizetype(old.size()),
        [&old](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i)
                old[std::size_t(i)] = PreparedPage{};
        },
        64);
    for (const ReportPage &page : pages_) {
        if (!Layout(page, prepared_, progress).run()) {
            prepared_.clear();
            return false;
        }
    }
    return true;
}
