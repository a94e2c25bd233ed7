/*
 * Prints onto a QPrinter either one prescription's meal plan, as tables by meal on a single page,
 * or the visit report, with a weight chart and, when there are notes, a second page of them. Each
 * entry point begins a QPainter on the printer and scales it with toUnits, so all drawing uses the
 * fixed page units. It draws a heading, then its content. It returns Failed when begin, newPage or
 * end fails. setUp sets A4 portrait and the document name, and reportPages gives the page count
 * that report produces.
 */
#include "plan/PlanPrint.h"

#include "plan/PlanTable.h"
#include "storage/Formats.h"
#include "ui/Look.h"

#include <QPainter>
#include <QPainterPath>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace PlanPrint {
namespace {
using Trend::has;

// Pages are laid out in these units, then scaled to the paper: A4 portrait.
constexpr int kWidth = 1000;
// 1414 / 1000 is about 1.414, the A4 side ratio, so the unit page has the paper's shape.
constexpr int kHeight = 1414;

// The pixel size replaces the point size of 10. Text is then sized in page units and scales with
// the page instead of following the printer's resolution.
QFont pageFont(int pixels, bool bold = false) {
    QFont f = Look::font("Verdana", 10, bold);
    f.setPixelSize(pixels);
    return f;
}

// Scales the painter so the page is kWidth x kHeight units.
void toUnits(QPainter &p, QPrinter &printer) {
    // The smaller of the two ratios lets the whole page fit with its shape kept. For a paint rect
    // of 4760 x 6730 pixels, the ratios are 4.76 and about 4.7595, so the second is used.
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const qreal scale = std::min(paint.width() / qreal(kWidth), paint.height() / qreal(kHeight));
    // Resetting first means a second call replaces the scale instead of multiplying it.
    p.resetTransform();
    p.scale(scale, scale);
}

// Draws the title, the name and a rule at 92, then returns 110, the first free y below them.
int heading(QPainter &p, const QString &title, const QString &name) {
    p.setPen(Look::kMediumBlue);
    p.setFont(pageFont(34, true));
    p.drawText(QRect(0, 0, kWidth, 50), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setPen(Qt::black);
    p.setFont(pageFont(20));
    p.drawText(QRect(0, 54, kWidth, 30), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.setPen(QPen(Look::kMediumBlue, 2));
    p.drawLine(0, 92, kWidth, 92);
    p.setPen(Qt::black);
    return 110;
}

// An empty optional prints "-", which the plan's footnote explains as not prescribed.
QString grams(const std::optional<double> &g) {
    return g ? MealPlan::shown(*g) + QStringLiteral(" g") : QStringLiteral("-");
}

// One table by meal from y; where it ends.
int drawTable(QPainter &p, const PlanTable::Table &t, int y, int rowHeight, bool caption) {
    // Cell c spans cols[c] to cols[c + 1], inset by 8 on each side. Six cells need these seven
    // edges, so a row must never have more than six cells.
    const int cols[] = {0, 230, 350, 490, 660, 830, kWidth};
    const QStringList head{QStringLiteral("Pasto"),  QStringLiteral("Quota"),
                           QStringLiteral("kcal"),   QStringLiteral("Proteine"),
                           QStringLiteral("Grassi"), QStringLiteral("Carboidrati")};
    // Text is 55% of the row height, never below 12 pixels. A 40-unit row gives 22, and an 18-unit
    // row gives 9, which is raised to 12.
    const int text = std::max(12, rowHeight * 55 / 100);
    if (caption) {
        p.setPen(Look::kMediumBlue);
        p.setFont(pageFont(text + 2, true));
        p.drawText(QRect(0, y, kWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   PlanTable::daysText(t));
        y += rowHeight;
    }
    // The row lambda captures y by reference and advances it, so the final y returned below counts
    // every row drawn.
    const auto row = [&](const QStringList &cells, bool bold, const QColor &fill) {
        p.fillRect(QRect(0, y, kWidth, rowHeight), fill);
        p.setPen(Qt::black);
        p.setFont(pageFont(text, bold));
        for (int c = 0; c < cells.size(); ++c)
            p.drawText(QRect(cols[c] + 8, y, cols[c + 1] - cols[c] - 16, rowHeight),
                       (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cells[c]);
        p.setPen(QPen(Look::kDimGray, 1));
        p.drawLine(0, y + rowHeight, kWidth, y + rowHeight);
        y += rowHeight;
    };
    row(head, true, Look::kAliceBlue);
    const auto cells = [](const PlanTable::Row &r) {
        return QStringList{r.name,
                           MealPlan::shown(r.share, 1) + QStringLiteral(" %"),
                           MealPlan::shown(r.kcal),
                           grams(r.grams[MealPlan::Proteine]),
                           grams(r.grams[MealPlan::Grassi]),
                           grams(r.grams[MealPlan::Carboidrati])};
    };
    for (const PlanTable::Row &r : t.rows)
        row(cells(r), false, Qt::white);
    row(cells(t.total), true, Look::kAliceBlue);
    return y;
}

// The weight, its moving average and the target over the period's days.
void drawChart(QPainter &p, const QRect &box, const VisitReport::Figures &f) {
    p.setPen(QPen(Look::kDimGray, 1));
    p.drawRect(box);
    // These sentinels stay crossed (lo > hi) when no day has any value, and the check below relies
    // on that.
    double lo = 1e9, hi = -1e9;
    for (const Trend::Day &d : f.chart)
        for (double v : {d.weight, d.average, d.target})
            if (has(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    p.setFont(pageFont(14));
    if (lo > hi) {
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("Nessuna pesata nel periodo"));
        return;
    }
    // Padding by half a kilogram and rounding outward gives whole-kilogram bounds with hi always
    // above lo. For values 71.2 to 73.9, the bounds become 70 and 75, and a single value of 72
    // gives 71 and 73.
    lo = std::floor(lo - 0.5);
    hi = std::ceil(hi + 0.5);
    const QRect plot = box.adjusted(70, 40, -20, -40);
    // A period of zero days still gets a span of 1, so x never divides by zero.
    const qint64 span = std::max<qint64>(1, f.from.daysTo(f.to));
    const auto x = [&](const QDate &d) {
        return plot.left() + plot.width() * double(f.from.daysTo(d)) / double(span);
    };
    // Larger values go higher because page y grows downward from plot.bottom().
    const auto y = [&](double v) { return plot.bottom() - plot.height() * (v - lo) / (hi - lo); };
    // Grid and scale: five steps of whole kilograms at least.
    const double step = std::max(1.0, std::ceil((hi - lo) / 5));
    // The small tolerance keeps hi itself from being dropped by rounding in the repeated
    // additions.
    for (double v = lo; v <= hi + 1e-9; v += step) {
        p.setPen(QPen(Look::kAliceBlue.darker(115), 1));
        p.drawLine(QPointF(plot.left(), y(v)), QPointF(plot.right(), y(v)));
        p.setPen(Qt::black);
        p.drawText(QRectF(box.left(), y(v) - 10, 62, 20), Qt::AlignRight | Qt::AlignVCenter,
                   Trend::kg(v));
    }
    p.drawText(QRect(plot.left(), plot.bottom() + 6, 200, 24), Qt::AlignLeft | Qt::AlignTop,
               Formats::date(f.from));
    p.drawText(QRect(plot.right() - 200, plot.bottom() + 6, 200, 24), Qt::AlignRight | Qt::AlignTop,
               Formats::date(f.to));
    p.setRenderHint(QPainter::Antialiasing);
    // The member pointer lets one loop draw any of the three series. Days without a value are
    // skipped, so the line joins straight across gaps, and the first point found starts the path.
    const auto line = [&](double Trend::Day::*field, const QPen &pen) {
        QPainterPath path;
        for (const Trend::Day &d : f.chart) {
            const double v = d.*field;
            if (!has(v))
                continue;
            const QPointF at(x(d.date), y(v));
            path.elementCount() ? path.lineTo(at) : path.moveTo(at);
        }
        p.strokePath(path, pen);
    };
    // Order sets stacking: the target lies underneath and the moving average is drawn on top.
    line(&Trend::Day::target, QPen(Look::kGreen, 2, Qt::DashLine));
    line(&Trend::Day::weight, QPen(Look::kSkyBlue, 1.5));
    line(&Trend::Day::average, QPen(Look::kDarkBlue, 3));
    // Dots mark only the days that have a real weighing.
    p.setBrush(Look::kSkyBlue);
    p.setPen(QPen(Look::kMediumBlue, 1));
    for (const Trend::Day &d : f.chart)
        if (has(d.weight))
            p.drawEllipse(QPointF(x(d.date), y(d.weight)), 4, 4);
    p.setBrush(Qt::NoBrush);
    // The legend, in words beside each colour.
    int lx = plot.left();
    // Each legend entry moves right by its text width plus 60: a 30-unit line, an 8-unit gap and
    // spacing.
    for (const auto &[pen, name] :
         {std::pair{QPen(Look::kSkyBlue, 3), QStringLiteral("Peso")},
          std::pair{QPen(Look::kDarkBlue, 3), QStringLiteral("Media mobile di 7 giorni")},
          std::pair{QPen(Look::kGreen, 2, Qt::DashLine), QStringLiteral("Obiettivo")}}) {
        p.setPen(pen);
        p.drawLine(lx, box.top() + 20, lx + 30, box.top() + 20);
        p.setPen(Qt::black);
        p.drawText(QRect(lx + 38, box.top() + 8, 260, 24), Qt::AlignLeft | Qt::AlignVCenter, name);
        lx += 60 + p.fontMetrics().horizontalAdvance(name);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}
} // namespace

void setUp(QPrinter &printer, const QString &title) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(title);
}

PrintResult plan(QPrinter &printer, const QString &diaryName, const MealPlan::Prescription &pr,
                 const QDate &printed) {
    QPainter p;
    // A printer that cannot be opened gets nothing drawn.
    if (!p.begin(&printer))
        return PrintResult::Failed;
    toUnits(p, printer);
    int y = heading(p, QStringLiteral("Piano alimentare"), Formats::trim(diaryName));
    p.setFont(pageFont(20, true));
    p.drawText(QRect(0, y, kWidth, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Valido dal %1").arg(Formats::date(pr.from)));
    y += 50;
    const QList<PlanTable::Table> tables = PlanTable::tables(pr);
    // Day captions are drawn only when the plan splits into more than one table.
    const bool captions = tables.size() > 1;
    // Seven rows a table and its caption, all on the one page.
    const int rows = int(tables.size()) * (7 + (captions ? 1 : 0));
    const int gaps = int(tables.size()) * 16;
    // Rows share the height left above the 100 units kept for the footnote. Starting from y = 160,
    // one table gives 1138 / 7 = 162, clamped to 40. Seven captioned tables give 1042 / 56 = 18.
    const int rowHeight = std::clamp((kHeight - 100 - y - gaps) / rows, 18, 40);
    for (const PlanTable::Table &t : tables)
        y = drawTable(p, t, y, rowHeight, captions) + 16;
    p.setPen(Qt::black);
    p.setFont(pageFont(14));
    p.drawText(QRect(0, kHeight - 80, kWidth, 80),
               Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
               QStringLiteral("Grammi calcolati con 4 kcal per grammo di proteine e di "
                              "carboidrati, 9 kcal per grammo di grassi; \"-\": non prescritto.\n"
                              "Stampato il %1.")
                   .arg(Formats::date(printed)));
    return p.end() ? PrintResult::Printed : PrintResult::Failed;
}

// Matches report, which adds a page only for notes.
int reportPages(const VisitReport::Figures &f) { return f.notes.isEmpty() ? 1 : 2; }

PrintResult report(QPrinter &printer, const QString &diaryName, const VisitReport::Figures &f) {
    QPainter p;
    if (!p.begin(&printer))
        return PrintResult::Failed;
    toUnits(p, printer);
    int y = heading(p, QStringLiteral("Resoconto"), Formats::trim(diaryName));
    const QStringList lines = VisitReport::lines(f);
    // The period and the weight above the chart, the meals below it.
    qsizetype split = 0;
    // If no line starts with "Media al giorno", split reaches the end, all lines go above the
    // chart and none below.
    while (split < lines.size() && !lines[split].startsWith(QStringLiteral("Media al giorno")))
        ++split;
    p.setPen(Qt::black);
    p.setFont(pageFont(19));
    const auto write = [&](const QString &line, bool bold = false) {
        p.setFont(pageFont(19, bold));
        p.drawText(QRect(0, y, kWidth, 30), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 32;
    };
    for (qsizetype i = 0; i < split; ++i)
        write(lines[i], i == 0);
    y += 10;
    // The chart is 520 units high, and the 540 added next leaves 20 below it.
    drawChart(p, QRect(0, y, kWidth, 520), f);
    y += 540;
    for (qsizetype i = split; i < lines.size(); ++i)
        write(lines[i], i == split || i + 1 == lines.size());
    if (!f.notes.isEmpty()) {
        p.setFont(pageFont(15));
        p.drawText(QRect(0, kHeight - 30, kWidth, 30), Qt::AlignLeft | Qt::AlignBottom,
                   QStringLiteral("Le note delle schede sono nella pagina seguente."));
        // The painter is ended before returning so the printer is not left mid-job.
        if (!printer.newPage()) {
            p.end();
            return PrintResult::Failed;
        }
        y = heading(p, QStringLiteral("Note delle schede"), Formats::trim(diaryName));
        p.setPen(Qt::black);
        const QFont body = pageFont(16);
        qsizetype shown = 0;
        for (const VisitReport::Note &n : f.notes) {
            // The text column starts at 150, after the date column, and reaches 40 units above the
            // bottom. boundingRect measures its wrapped height there.
            const QRect place(150, y, kWidth - 150, kHeight - 40 - y);
            p.setFont(body);
            const QRect need =
                p.boundingRect(place, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, n.text);
            // Printing stops at the first note that would pass the bottom margin, even if a later,
            // shorter one would fit.
            if (need.bottom() > kHeight - 40)
                break;
            p.setFont(pageFont(16, true));
            p.drawText(QRect(0, y, 150, need.height()), Qt::AlignLeft | Qt::AlignTop,
                       Formats::date(n.date));
            p.setFont(body);
            p.drawText(place, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, n.text);
            y += need.height() + 8;
            ++shown;
        }
        // Only the count of notes left out is printed, at the foot of the notes page.
        if (shown < f.notes.size()) {
            p.setFont(pageFont(15, true));
            p.drawText(QRect(0, kHeight - 30, kWidth, 30), Qt::AlignLeft | Qt::AlignBottom,
                       QStringLiteral("Altre %1 note non stampate: si leggono nelle schede del "
                                      "diario.")
                           .arg(f.notes.size() - shown));
        }
    }
    return p.end() ? PrintResult::Printed : PrintResult::Failed;
}
} // namespace PlanPrint
