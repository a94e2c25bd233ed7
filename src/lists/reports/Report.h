#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPrinter;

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

struct ReportObject {
    enum class Kind { Memo, Shape, Line, Picture };

    QString name;
    Kind kind = Kind::Memo;
    QRectF rect;  // mm, inside its band, or on the paper for page objects
    QColor fill;  // invalid: no fill
    QColor frame; // invalid: no visible outline
    double frameWidth = kMmPerUnit;

    // Memo. Text is printed literally, one line per entry of lines, and cut at
    // the right edge; only a memo with expressions has [DATE] put in.
    QStringList lines;
    ReportFont font;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    double lineHeight = 0; // mm from line to line; 0: the lines as one centred block
    bool expressions = false;

    QString picture; // resource of an SVG, drawn centred in rect

    void setText(const QString &text);
    QString text() const { return lines.join(QLatin1Char('\n')); }
    void clearLines() { lines.clear(); }
    void addLine(const QString &line) { lines.append(line); }
    int lineCount() const { return static_cast<int>(lines.size()); }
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
// to their memo's width and [DATE] put in.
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
