#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class SummaryList;

// Told how far a long job is (done of total); returning false cancels it.
using ReportProgress = std::function<bool(int done, int total)>;

// A small report layer: a template (pages, bands, named objects placed in
// millimetres) loaded from a data file, filled by code, laid out into pages and
// drawn on a printer or into a PDF file.

// Template units, in which memo heights are read and set: 1/96 inch.
inline constexpr double kMmPerUnit = 25.4 / 96.0;

struct ReportFont {
    QString family;
    double size = 10; // points
    bool bold = false;
    bool operator==(const ReportFont &) const = default;
};

// Lines a memo reads where they are kept instead of holding a copy: a long
// list is then held once. Read from two threads at once while laid out.
class ReportLines {
public:
    virtual ~ReportLines() = default;
    virtual int count() const = 0;
    virtual QString line(int i) const = 0;
};

// Lines shared by a memo and the pages laid out from it; equal when they
// hold the same lines, whoever keeps them.
struct SharedLines {
    std::shared_ptr<const ReportLines> from;

    explicit operator bool() const { return bool(from); }
    bool operator==(const SharedLines &other) const;
};

// The summary entries as a memo's lines. The list's text is shared, not
// copied, and stays whole for the report whatever the list does after.
std::shared_ptr<const ReportLines> linesOf(const SummaryList &entries);

struct ReportObject {
    enum class Kind { Memo, Shape, Line, Picture };

    QString name;
    Kind kind = Kind::Memo;
    QRectF rect;  // mm, inside its band, or on the paper for page objects
    QColor fill;  // invalid: no fill
    QColor frame; // invalid: no visible outline
    double frameWidth = kMmPerUnit;

    // Memo. Text is printed literally, one line per entry of lines, and cut at
    // the right edge; only a memo with expressions has [DATE] put in. Lines
    // shared from elsewhere take the place of lines.
    QStringList lines;
    SharedLines shared;
    ReportFont font;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    double lineHeight = 0; // mm from line to line; 0: the lines as one centred block
    bool expressions = false;

    QString picture; // resource of an SVG, drawn centred in rect

    void setText(const QString &text);
    QString text() const;
    void clearLines() {
        lines.clear();
        shared = {};
    }
    // Shared lines become the memo's own first.
    void addLine(const QString &line);
    void setLines(std::shared_ptr<const ReportLines> from) {
        lines.clear();
        shared = {std::move(from)};
    }
    int lineCount() const { return shared ? shared.from->count() : int(lines.size()); }
    QString line(int k) const { return shared ? shared.from->line(k) : lines.at(k); }
    double height() const { return rect.height() / kMmPerUnit; }
    void setHeight(double units) { rect.setHeight(units * kMmPerUnit); }

    bool operator==(const ReportObject &) const = default;
};

struct ReportBand {
    enum class Kind { Title, MasterData, Footer };

    QString name;
    Kind kind = Kind::MasterData;
    double height = 0; // mm
    bool allowSplit = false;
    std::vector<ReportObject> objects;

    void setHeight(double units) { height = units * kMmPerUnit; }
};

struct ReportPage {
    QString name;
    QSizeF paper{210, 297}; // mm, portrait
    bool landscape = false;
    QMarginsF margins; // mm
    // Bands are laid out in this order: a title band at the top of the first
    // page, a master data band printed once (split over pages if allowed), its
    // footer after it.
    std::vector<ReportBand> bands;
    // Objects placed on the paper itself, on every page.
    std::vector<ReportObject> objects;

    void setPortrait() { landscape = false; }
    QSizeF size() const { return landscape ? paper.transposed() : paper; }
};

// One page ready to print: every object placed on the paper, memo lines cut
// to their memo's width and [DATE] put in. The part of a memo with shared
// lines keeps only where its lines start and where each is cut.
struct PreparedPage {
    QSizeF size;
    bool landscape = false;
    std::vector<ReportObject> items;

    const ReportObject *find(const QString &name) const;
    bool operator==(const PreparedPage &) const = default;
};

// The font a report object names, as printed: without hinting, so that what
// is measured when preparing is what the printer draws.
QFont toQFont(const ReportFont &font);

class Report {
public:
    // Loads a template file (a JSON resource); a broken template throws.
    explicit Report(const QString &templateFile);

    // The caller relies on the object being there and of that kind; anything
    // else is a fault of the template and throws.
    ReportObject &memo(const QString &name);
    ReportBand &band(const QString &name);
    ReportPage &page(int index = 0);

    // Builds the printable pages from the template and the current values,
    // discarding pages prepared before. A cancelled layout leaves no pages and
    // returns false.
    bool prepare(const ReportProgress &progress = {});
    const std::vector<PreparedPage> &preparedPages() const { return prepared_; }

    // Paper and orientation of the first page, as the print dialog should show them.
    void setUpPrinter(QPrinter &printer) const;
    enum class Outcome { Printed, Failed, Cancelled };
    // Draws the prepared pages on a printer the user has set up (range, copies),
    // telling progress page by page. A PDF file is written under a temporary
    // name and put in place only when complete, so a cancelled or failed print
    // leaves no file and keeps the one it would have replaced.
    Outcome print(QPrinter &printer, const ReportProgress &progress) const;
    // False when the printer cannot be opened.
    bool print(QPrinter &printer) const { return print(printer, {}) == Outcome::Printed; }
    bool printToPdf(const QString &path) const;

private:
    std::vector<ReportPage> pages_;
    std::vector<PreparedPage> prepared_;
};
