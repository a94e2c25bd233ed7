/*
 * Shows a diary's weight and daily kilocalories over a chosen period as two charts, as a table of
 * the same days, and as a text summary, and can print or save that view. The series is read from
 * the diary either in the constructor or on a worker thread (readLater, then seriesRead). Either
 * way, refresh then summarises the chosen period and collects the weighed days in drawn_. refresh
 * also resets the table model, fills both charts when there is enough data, and lets
 * btnTabellaClick choose what the shared panel shows. Hovering or double-clicking a point maps its
 * x back to a day through dayNear, and openDay closes the window and hands that card's position to
 * the source. paintPage lays out one A4 landscape page used by both printing and PDF saving.
 */
#include "trend/Andamento.h"

#include "lists/PdfFileName.h"
#include "plan/PlanJudgement.h"
#include "plan/PlanStore.h"
#include "storage/DiaryFile.h"
#include "storage/Formats.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeIo.h"
#include "trend/ChartPoints.h"
#include "ui/CentredPanel.h"
#include "ui/DialogParts.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/ReportPrint.h"
#include "ui/SafeConnect.h"

#include <QAbstractTableModel>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableView>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <initializer_list>
#include <system_error>

namespace {
using namespace DialogParts;
using Trend::chartX;
using Trend::kDayMs;
// Markers only while they stay apart enough to be hovered one by one.
constexpr std::size_t kMaxMarkers = 400;

// The client size for which every place in kRows is given.
const QSize kClient(1100, 720);
// What the charts may give up on a small screen before the panel scrolls.
const QSize kMaxShrink(200, 200);
// Passed by address as a row colour, so it needs storage that lasts as long as the table does.
const QColor kWhite{Qt::white};
// Used as the text of the Box rows, which here carries a style sheet.
const char *const kWhitePanel = "background: white; border-radius: 8px;";

// clang-format off
const Row kRows[] = {
    {.kind = Kind::Banner, .name = "imgLogo", .place = {14, 10, 1072, 52}, .follow = ShrinksX},
    {.kind = Kind::Gradient, .name = "shpComandi", .place = {14, 70, 1072, 46}, .follow = ShrinksX},
    {.kind = Kind::Label, .name = "lblPeriodo", .place = {26, 78, 80, 30}, .text = "&Periodo:",
     .face = {"Verdana", 10, true}, .buddy = "cboPeriodo"},
    {.kind = Kind::Combo, .name = "cboPeriodo", .place = {106, 78, 190, 30},
     .face = {"Verdana", 10}, .accessible = "Periodo"},
    {.kind = Kind::Button, .name = "btnTabella", .place = {560, 76, 110, 34}, .text = "Tabella",
     .tip = "Mostra gli stessi punti come tabella", .follow = MovesX},
    {.kind = Kind::Button, .name = "btnSalvaImmagine", .place = {680, 76, 150, 34},
     .text = "Salva immagine", .tip = "Salva i grafici come immagine PNG o documento PDF",
     .follow = MovesX},
    {.kind = Kind::Button, .name = "btnStampa", .place = {840, 76, 110, 34}, .text = "Stampa",
     .tip = "Stampa grafici e riepilogo su una pagina A4 orizzontale", .follow = MovesX},
    {.kind = Kind::Button, .name = "btnChiudi", .place = {960, 76, 114, 34}, .text = "Chiudi",
     .follow = MovesX},
    // Charts, the empty-diary line and the table share one white panel; one
    // of them is shown at a time.
    {.kind = Kind::Box, .name = "shpGrafici", .place = {14, 124, 760, 536}, .text = kWhitePanel,
     .follow = ShrinksX | ShrinksY},
    {.kind = Kind::Panel, .name = "panGrafici", .place = {18, 128, 752, 528},
     .follow = ShrinksX | ShrinksY},
    {.kind = Kind::Label, .name = "lblVuoto", .place = {58, 128, 672, 528},
     .face = {"Verdana", 13, true}, .colour = &Look::kMediumBlue, .align = Qt::AlignCenter,
     .wrap = true, .follow = ShrinksX | ShrinksY},
    {.kind = Kind::Table, .name = "tblPunti", .place = {18, 128, 752, 528},
     .accessible = "Tabella dei punti", .follow = ShrinksX | ShrinksY},
    {.kind = Kind::Box, .name = "shpRiepilogo", .place = {786, 124, 300, 536},
     .text = kWhitePanel, .follow = MovesX | ShrinksY},
    {.kind = Kind::Label, .name = "lblRiepilogo", .place = {798, 130, 276, 28},
     .text = "&Riepilogo", .face = {"Verdana", 12, true}, .colour = &Look::kMediumBlue,
     .buddy = "txtRiepilogo", .follow = MovesX},
    {.kind = Kind::PlainText, .name = "txtRiepilogo", .place = {794, 160, 284, 492},
     .face = {"Verdana", 10}, .accessible = "Riepilogo", .follow = MovesX | ShrinksY},
    {.kind = Kind::Box, .name = "shpInfo", .place = {14, 668, 1072, 40},
     .text = "background: %1; border-radius: 6px;", .colour = &Look::kMediumBlue,
     .follow = MovesY | ShrinksX},
    {.kind = Kind::Label, .name = "panInfo", .place = {12, 0, 1048, 40}, .face = {"Tahoma", 11},
     .colour = &kWhite, .accessible = "Suggerimento", .in = "shpInfo", .follow = ShrinksX},
};
// clang-format on

QString orNone(double v, const QString &unit = {}) {
    // A missing value gives an empty string, so a table cell stays blank. The unit is appended
    // only when there is a value.
    return Trend::has(v) ? Trend::kg(v) + unit : QString();
}

QLocale chartLocale() {
    QLocale l(QLocale::Italian, QLocale::Italy);
    // Numbers as the program writes them: "," and no thousands separator.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// Fonts of the printed page, sized in its own units whatever the device.
QFont pageFont(int pixels, bool bold = false) {
    // The pixel size replaces the point size, so the text follows the painter's scale in paintPage
    // rather than the printer's resolution.
    QFont f = Look::font("Verdana", 10, bold);
    f.setPixelSize(pixels);
    return f;
}

QChartView *makeChartView(QWidget *parent, const char *name, const QString &title,
                          const QString &accessible, const QRect &place) {
    // Created without a parent: the view made below takes ownership of the chart.
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(Look::font("Verdana", 11, true));
    chart->setLocale(chartLocale());
    chart->setLocalizeNumbers(true);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(Look::font("Verdana", 9));
    auto *view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setGeometry(place);
    view->setRenderHint(QPainter::Antialiasing);
    view->setBackgroundBrush(Qt::white);
    // The charts stay out of the tab order, which parts.tabOrder sets for the other controls.
    view->setFocusPolicy(Qt::NoFocus);
    view->setAccessibleName(accessible);
    return view;
}
} // namespace

// The days of the period that the charts draw (a weight, kilocalories or
// both) as rows, with the same values, and the fibre, sugars, saturated fat
// and salt of the days with meals composed with "Alimenti".
class TrendTableModel : public QAbstractTableModel {
public:
    // Columns 0 to 4 are date, weight, target, 7-day average and kcal. The four nutrient columns
    // start here, making nine in all, which matches the nine header names.
    static constexpr int kNutrientColumn = 5;

    TrendTableModel(const QHash<QDate, DayNutrients> &nutrients, QObject *parent)
        : QAbstractTableModel(parent), nutrients_(nutrients) {}

    // Keeps a pointer to the window's series, not a copy, so that vector must not change until the
    // next show. Rows are the indices in [begin, end) that have a weight or kcal. For example,
    // with begin 10 and end 15, where days 11 and 13 have neither, the rows are 10, 12 and 14.
    void show(const std::vector<Trend::Day> *days, int begin, int end) {
        beginResetModel();
        days_ = days;
        rows_.clear();
        for (int i = begin; i < end; ++i) {
            const Trend::Day &d = (*days)[std::size_t(i)];
            if (Trend::has(d.weight) || Trend::has(d.kcal))
                rows_.push_back(i);
        }
        endResetModel();
    }
    // The day of the series a row shows.
    int dayAt(int row) const {
        // Gives -1 for a row out of range; openDay ignores it.
        return row >= 0 && std::size_t(row) < rows_.size() ? rows_[std::size_t(row)] : -1;
    }
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : kNutrientColumn + 4;
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid())
            return {};
        // Alignment is returned before any other check, so it also applies to blank cells.
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // A valid index has a row below rows_.size(), so dayAt never gives -1 here.
        const Trend::Day &d = (*days_)[std::size_t(dayAt(index.row()))];
        // Nutrient columns answer both the display and the tooltip roles; the other columns answer
        // display only.
        if (index.column() >= kNutrientColumn)
            return nutrient(d.date, index.column() - kNutrientColumn, role);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return Formats::date(d.date);
        case 1:
            return orNone(d.weight);
        case 2:
            return orNone(d.target);
        case 3:
            return orNone(d.average);
        default:
            // Column 4, kcal, is rounded to a whole number: 1849.6 shows as "1850".
            return Trend::has(d.kcal) ? QString::number(qRound64(d.kcal)) : QString();
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, o, role);
        // Two lines where one would not fit the column.
        static const char *const names[] = {
            "Data",    "Peso (kg)", "Obiettivo\n(kg)", "Media 7\ngiorni (kg)",
            "kcal",    "Fibre (g)", "Zuccheri (g)",    "Grassi\nsaturi (g)",
            "Sale (g)"};
        // The section stays below nine because columnCount gives nine columns.
        return QString::fromUtf8(names[section]);
    }

private:
    // Empty on a day without remembered meals; a figure that leaves out part
    // of the day carries a star, and its tip says what is left out.
    QVariant nutrient(const QDate &date, int which, int role) const {
        // The hash stays empty until the table is first shown, so until then these cells are
        // blank.
        const auto it = nutrients_.constFind(date);
        if (it == nutrients_.constEnd() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        if (role == Qt::ToolTipRole)
            return it->text();
        // The order follows the header: fibre, sugars, saturated fat, salt. Salt is marked as
        // partial through the sodium bit.
        const double values[] = {it->sum.fibre, it->sum.zuccheri, it->sum.saturi, it->sum.sale()};
        const unsigned bits[] = {Nutrients::Fibre, Nutrients::Zuccheri, Nutrients::Saturi,
                                 Nutrients::Sodio};
        // A star is added either when the day has a typed meal or when this nutrient is unknown
        // for some food in it.
        const bool partial =
            (it->gaps & DayNutrients::TypedMeal) || (it->sum.unknown & bits[which]);
        return NutrientMath::oneDecimal(values[which]) +
               (partial ? QStringLiteral(" *") : QString());
    }

    // A reference to the window's hash: btnTabellaClick replaces its contents, and show must then
    // reset the model.
    const QHash<QDate, DayNutrients> &nutrients_;
    const std::vector<Trend::Day> *days_ = nullptr;
    std::vector<int> rows_;
};

TfrmAndamento::TfrmAndamento(TrendSource source, QWidget *parent, const QDate &today)
    : FixedDialog(parent, "frmAndamento", " Andamento del peso e delle calorie", kClient),
      source_(std::move(source)), today_(today) {
    // On a small screen (1280 x 720 with a panel) the charts give up width and
    // height so that the whole window shows; only below that does it scroll.
    const QSize fitted = fitOnScreen(this, kClient);
    // The client may shrink to kClient minus kMaxShrink, 900 x 520, and no further. A window
    // fitted at 1000 x 650 uses that as its client. One fitted at 850 x 500 still gets a 900 x 520
    // client, which then scrolls.
    const QSize client = fitted.expandedTo(kClient - kMaxShrink);
    setFixedSize(fitted);
    // The rows are built in the centred panel and told how far the client falls short of the
    // design size.
    const Parts parts(centrePanel(client), kRows, kClient - client);
    parts.get<QLabel>("imgLogo")->setText(
        QStringLiteral("ANDAMENTO - %1").arg(Formats::trim(source_.diaryName)));
    cboPeriodo = parts.get<QComboBox>("cboPeriodo");
    btnTabella = parts.get<QPushButton>("btnTabella");
    btnSalvaImmagine = parts.get<QPushButton>("btnSalvaImmagine");
    btnStampa = parts.get<QPushButton>("btnStampa");
    btnChiudi = parts.get<QPushButton>("btnChiudi");
    panGrafici = parts.get("panGrafici");
    lblVuoto = parts.get<QLabel>("lblVuoto");
    tblPunti = parts.get<QTableView>("tblPunti");
    txtRiepilogo = parts.get<QPlainTextEdit>("txtRiepilogo");
    panInfo = parts.get<QLabel>("panInfo");

    cboPeriodo->addItems({"Ultimi 30 giorni", "Ultimi 90 giorni", "Ultimo anno", "Tutto"});
    // The index is cast from Trend::Period, and refresh casts it back, so the items must stay in
    // the enum's order.
    cboPeriodo->setCurrentIndex(int(Trend::Period::Days90));
    btnTabella->setCheckable(true);
    buildCharts(panGrafici);
    // Built on the nutrients_ hash while it is still empty; it is read later, in btnTabellaClick.
    model_ = new TrendTableModel(nutrients_, this);
    tblPunti->setModel(model_);
    tblPunti->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblPunti->setSelectionMode(QAbstractItemView::SingleSelection);
    tblPunti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblPunti->verticalHeader()->hide();
    tblPunti->verticalHeader()->setDefaultSectionSize(24);
    tblPunti->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tblPunti->hide();
    txtRiepilogo->setReadOnly(true);
    txtRiepilogo->setTabChangesFocus(true);
    txtRiepilogo->setFrameShape(QFrame::NoFrame);
    parts.tabOrder({"cboPeriodo", "btnTabella", "btnSalvaImmagine", "btnStampa", "btnChiudi",
                    "tblPunti", "txtRiepilogo"});

    Safe::connect(cboPeriodo, &QComboBox::currentIndexChanged, this,
                  &TfrmAndamento::cboPeriodoChange);
    Safe::connect(btnTabella, &QPushButton::clicked, this, &TfrmAndamento::btnTabellaClick);
    Safe::connect(btnSalvaImmagine, &QPushButton::clicked, this,
                  &TfrmAndamento::btnSalvaImmagineClick);
    Safe::connect(btnStampa, &QPushButton::clicked, this, &TfrmAndamento::btnStampaClick);
    Safe::connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // Enter or a double click on a row opens that row's day; -1 from a bad row is ignored by
    // openDay.
    Safe::connect(tblPunti, &QTableView::activated, this,
                  [this](const QModelIndex &i) { openDay(model_->dayAt(i.row())); });

    // A plan file that cannot be used was named when the diary was opened:
    // here it only leaves the plan out.
    plan_ = PlanStore::load(source_.diaryPath).history;
    centreOnScreen(this);
    // When readBeforePaint refuses, the series is read on a thread and the window shows at once
    // with its controls disabled.
    if (!DiaryFile::readBeforePaint(source_.diaryPath)) {
        readLater();
        return;
    }
    series_ = Trend::load(source_.diaryPath);
    refresh();
    cboPeriodo->setFocus();
}

// Setting stop_ lets the load end early. The thread is joined before the members it writes (read_,
// this) are destroyed.
TfrmAndamento::~TfrmAndamento() {
    if (reader_.joinable()) {
        stop_ = true;
        reader_.join();
    }
}

// While reading, the controls that depend on the series are disabled and focus goes to Chiudi, the
// only one left enabled.
void TfrmAndamento::readLater() {
    const QString reading = QStringLiteral("Lettura del diario in corso…");
    lblVuoto->setText(reading);
    lblVuoto->show();
    panGrafici->hide();
    txtRiepilogo->clear();
    showHint(reading);
    for (QWidget *w :
         std::initializer_list<QWidget *>{cboPeriodo, btnTabella, btnSalvaImmagine, btnStampa})
        w->setEnabled(false);
    btnChiudi->setFocus();
    try {
        // The worker fills read_ and then queues seriesRead onto the window's thread. It does not
        // touch series_ itself.
        reader_ = std::thread([this] {
            read_ = Trend::load(source_.diaryPath, &stop_);
            // Dropped unread if the window is gone: it joins the thread first.
            QMetaObject::invokeMethod(this, &TfrmAndamento::seriesRead, Qt::QueuedConnection);
        });
    } catch (const std::system_error &) {
        read_ = Trend::load(source_.diaryPath);
        seriesRead();
    }
}

void TfrmAndamento::seriesRead() {
    // The join makes sure the worker is done with read_ before it is moved into series_.
    if (reader_.joinable())
        reader_.join();
    series_ = std::move(read_);
    // btnSalvaImmagine is left out here: refresh enables it only when there is something to draw.
    for (QWidget *w : std::initializer_list<QWidget *>{cboPeriodo, btnTabella, btnStampa})
        w->setEnabled(true);
    refresh();
    // Focus returns to the period only when the user has not moved it from Chiudi in the meantime.
    if (btnChiudi->hasFocus())
        cboPeriodo->setFocus();
}

// The weight chart takes three fifths of the panel height and the kcal chart the rest. For a
// height of 528 that gives 316 and 212.
void TfrmAndamento::buildCharts(QWidget *parent) {
    const int w = parent->width(), h = parent->height();
    grfPeso =
        makeChartView(parent, "grfPeso", "Peso (kg)", "Grafico del peso", {0, 0, w, h * 3 / 5});
    grfKcal = makeChartView(parent, "grfKcal", "Chilocalorie del giorno",
                            "Grafico delle chilocalorie", {0, h * 3 / 5, w, h - h * 3 / 5});

    QChart *c = grfPeso->chart();
    axPesoX = new QDateTimeAxis;
    axPesoY = new QValueAxis;
    axPesoY->setLabelFormat("%.1f");
    c->addAxis(axPesoX, Qt::AlignBottom);
    c->addAxis(axPesoY, Qt::AlignLeft);
    const auto add = [&](QChart *chart, QXYSeries *s, const QString &name, const QColor &colour,
                         qreal width, QDateTimeAxis *x, QValueAxis *y) {
        s->setName(name);
        QPen pen(colour, width);
        s->setPen(pen);
        s->setColor(colour);
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    };
    serPeso = new QLineSeries(c);
    add(c, serPeso, "Peso", Look::kMediumBlue, 2, axPesoX, axPesoY);
    serMedia = new QLineSeries(c);
    add(c, serMedia, "Media 7 giorni", Look::kOrange, 2.5, axPesoX, axPesoY);
    // Markers on the same points as the weight line. Their legend marker is hidden so "Peso"
    // appears only once.
    serPunti = new QScatterSeries(c);
    serPunti->setMarkerSize(8);
    serPunti->setBorderColor(Qt::white);
    add(c, serPunti, "Peso", Look::kMediumBlue, 1, axPesoX, axPesoY);
    serPunti->setBorderColor(Qt::white);
    c->legend()->markers(serPunti).first()->setVisible(false);

    // Both the line and its markers answer hover and double click, so a point can be reached
    // whether or not its marker is drawn.
    for (QXYSeries *s : {static_cast<QXYSeries *>(serPeso), static_cast<QXYSeries *>(serPunti)}) {
        Safe::connect(s, &QXYSeries::hovered, this, &TfrmAndamento::pointHovered);
        Safe::connect(s, &QXYSeries::doubleClicked, this,
                      [this](const QPointF &p) { openDay(dayNear(p.x())); });
    }

    QChart *k = grfKcal->chart();
    axKcalX = new QDateTimeAxis;
    axKcalY = new QValueAxis;
    axKcalY->setLabelFormat("%.0f");
    k->addAxis(axKcalX, Qt::AlignBottom);
    k->addAxis(axKcalY, Qt::AlignLeft);
    // Bars on the same date axis as the weight: a category axis (what a bar
    // series needs) could not line them up day by day with the chart above.
    auto *upper = new QLineSeries(k);
    serKcal = new QAreaSeries(upper);
    serKcal->setName("kcal del giorno");
    serKcal->setColor(Look::kSkyBlue);
    serKcal->setBorderColor(Look::kMediumBlue);
    k->addSeries(serKcal);
    serKcal->attachAxis(axKcalX);
    serKcal->attachAxis(axKcalY);
    serKcalMedia = new QLineSeries(k);
    add(k, serKcalMedia, "Media del periodo", Look::kBrown, 2, axKcalX, axKcalY);
    serPiano = new QLineSeries(k);
    add(k, serPiano, "Piano", Look::kGreen, 2, axKcalX, axKcalY);
}

void TfrmAndamento::setPeriod(Trend::Period period) { cboPeriodo->setCurrentIndex(int(period)); }

void TfrmAndamento::cboPeriodoChange() { refresh(); }

// The checks go from the whole diary down to the chosen period. An empty result means the charts
// can be drawn, and callers test for exactly that.
QString TfrmAndamento::emptyReason() const {
    if (series_.cards == 0)
        return QStringLiteral("Il diario non contiene nessuna scheda: non c'è ancora un "
                              "andamento da mostrare.");
    const qint64 weighed = series_.weighings();
    if (weighed == 0)
        return QStringLiteral("Nessuna scheda del diario ha una data valida e un peso: non c'è "
                              "un andamento da mostrare.");
    if (weighed == 1)
        return QStringLiteral("Il diario ha un peso in un solo giorno: per un andamento "
                              "servono almeno due giorni con un peso.");
    if (summary_.weighings < 2)
        return QStringLiteral("Nel periodo scelto ci sono meno di due giorni con un peso: "
                              "scegliere un periodo più lungo.");
    return {};
}

void TfrmAndamento::refresh() {
    summary_ = Trend::summarize(series_, Trend::Period(cboPeriodo->currentIndex()), today_);
    drawn_.clear();
    // drawn_ keeps the series order; dayNear's binary search needs these days to rise in date.
    for (int i = summary_.begin; i < summary_.end; ++i)
        if (Trend::has(series_.days[std::size_t(i)].weight))
            drawn_.push_back(i);
    model_->show(&series_.days, summary_.begin, summary_.end);

    const QString reason = emptyReason();
    lblVuoto->setText(reason);
    // The charts are refilled only when there is enough data. Otherwise their old points stay,
    // hidden behind lblVuoto.
    if (reason.isEmpty()) {
        fillWeight();
        fillKcal();
    }
    // Called here to reapply which of charts, label or table is visible, since the label text may
    // have changed.
    btnTabellaClick(); // shows what fits the toggle and the data
    btnSalvaImmagine->setEnabled(reason.isEmpty());

    QStringList lines = Trend::summaryLines(summary_);
    if (!reason.isEmpty())
        lines.prepend(reason);
    // The plan count is added only when the diary has prescriptions and the period has a valid
    // start.
    if (!plan_.prescriptions.isEmpty() && summary_.from.isValid())
        lines << PlanJudgement::countLine(
            PlanJudgement::count(plan_, series_, summary_.from, summary_.to));
    const QString skipped = Trend::skippedLine(series_.skipped);
    if (!skipped.isEmpty())
        lines << QString() << skipped + u'.';
    txtRiepilogo->setPlainText(lines.join(u'\n'));
    // The summary is joined with spaces as the chart's accessible description, so a screen reader
    // gets the same figures.
    grfPeso->setAccessibleDescription(lines.join(u' '));
}

// refresh calls this only when the period has at least two weighings; shown.front() below needs
// shown to be non-empty.
void TfrmAndamento::fillWeight() {
    const std::vector<Trend::Day> &days = series_.days;
    // The days drawn: all of them, or the lowest and highest weight of each
    // stretch of time when there are more than the chart can show.
    const std::vector<int> shown = Trend::lineDays(days, drawn_);

    QList<QPointF> weight, average;
    weight.reserve(qsizetype(shown.size()));
    average.reserve(qsizetype(shown.size()));
    std::vector<QList<QPointF>> targets;
    // Low and high start at the first weight and widen over weights, averages and targets.
    double low = days[std::size_t(shown.front())].weight, high = low;
    for (std::size_t n = 0; n < shown.size(); ++n) {
        const Trend::Day &d = days[std::size_t(shown[n])];
        const qreal x = chartX(d.date);
        weight.append({x, d.weight});
        average.append({x, d.average});
        low = std::min({low, d.weight, d.average});
        high = std::max({high, d.weight, d.average});
        // The target as a step: it holds until the next day drawn.
        if (Trend::has(d.target)) {
            // A new stretch starts when the previous drawn day had no target, so gaps in the
            // target are not bridged by a line.
            if (n == 0 || !Trend::has(days[std::size_t(shown[n - 1])].target))
                targets.emplace_back();
            targets.back().append({x, d.target});
            // Each target point extends to the next drawn day's x. The last one ends where it
            // starts.
            const qreal next =
                n + 1 < shown.size() ? chartX(days[std::size_t(shown[n + 1])].date) : x;
            targets.back().append({next, d.target});
            low = std::min(low, d.target);
            high = std::max(high, d.target);
        }
    }
    serPeso->replace(weight);
    serMedia->replace(average);
    // Beyond kMaxMarkers points the markers are dropped and only the line stays.
    serPunti->replace(shown.size() <= kMaxMarkers ? weight : QList<QPointF>{});

    // One line per stretch with a target; only the first one in the legend.
    QChart *c = grfPeso->chart();
    // Target series are only added, never removed. Those beyond the current count are emptied
    // below, so one left over from a longer period draws nothing.
    while (serObiettivo_.size() < targets.size()) {
        auto *s = new QLineSeries(c);
        s->setName("Obiettivo");
        s->setPen(QPen(Look::kGreen, 2, Qt::DashLine));
        c->addSeries(s);
        s->attachAxis(axPesoX);
        s->attachAxis(axPesoY);
        if (!serObiettivo_.empty())
            c->legend()->markers(s).first()->setVisible(false);
        serObiettivo_.push_back(s);
    }
    for (std::size_t t = 0; t < serObiettivo_.size(); ++t)
        serObiettivo_[t]->replace(t < targets.size() ? targets[t] : QList<QPointF>{});

    // Half a day of margin on each side keeps the first and last points off the axis edges.
    const qreal from = chartX(summary_.from) - kDayMs / 2.0;
    const qreal to = chartX(summary_.to) + kDayMs / 2.0;
    // Periods of more than 120 days get month labels instead of full dates.
    const bool longSpan = summary_.from.daysTo(summary_.to) > 120;
    for (QDateTimeAxis *ax : {axPesoX, axKcalX}) {
        ax->setRange(QDateTime::fromMSecsSinceEpoch(qint64(from), Qt::UTC),
                     QDateTime::fromMSecsSinceEpoch(qint64(to), Qt::UTC));
        ax->setFormat(longSpan ? "MMM yyyy" : "dd/MM/yyyy");
        ax->setTickCount(6);
    }
    // One kilogram of margin, rounded outward. For example, low 71.4 and high 74.8 give a range
    // from 70 to 76 before the nice numbers are applied.
    axPesoY->setRange(std::floor(low - 1), std::ceil(high + 1));
    axPesoY->applyNiceNumbers(); // ticks on round kilograms
}

void TfrmAndamento::fillKcal() {
    const std::vector<Trend::Day> &days = series_.days;
    // kcalBars gives each bar's x and kcal together with one width shared by all the bars.
    const auto [bars, barWidth] = Trend::kcalBars(days, summary_);
    QList<QPointF> outline;
    outline.reserve(qsizetype(bars.size()) * 4);
    double high = 0;
    for (const auto &[x, kcal] : bars) {
        // Four points per bar, from zero up and back down, so the area draws separate rectangles
        // on the time axis.
        outline << QPointF(x - barWidth / 2, 0) << QPointF(x - barWidth / 2, kcal)
                << QPointF(x + barWidth / 2, kcal) << QPointF(x + barWidth / 2, 0);
        high = std::max(high, kcal);
    }
    serKcal->upperSeries()->replace(outline);
    QList<QPointF> mean;
    if (Trend::has(summary_.averageKcal))
        mean << QPointF(chartX(summary_.from) - kDayMs / 2.0, summary_.averageKcal)
             << QPointF(chartX(summary_.to) + kDayMs / 2.0, summary_.averageKcal);
    serKcalMedia->replace(mean);
    // Each stretch of one daily figure spans its days edge to edge, so the
    // line steps where the prescription or the weekday's plan changes.
    QList<QPointF> plan;
    for (const PlanJudgement::Step &s :
         PlanJudgement::kcalSteps(plan_, summary_.from, summary_.to)) {
        plan << QPointF(chartX(s.from) - kDayMs / 2.0, s.kcal)
             << QPointF(chartX(s.to) + kDayMs / 2.0, s.kcal);
        high = std::max(high, s.kcal);
    }
    serPiano->replace(plan);
    // The "Piano" legend entry shows only when there is a plan line to go with it.
    grfKcal->chart()->legend()->markers(serPiano).first()->setVisible(!plan.isEmpty());
    // The axis gets ten per cent of headroom, rounded up to hundreds: a high of 2340 gives 2574,
    // so the axis goes to 2600. With no data the range is 0 to 100.
    axKcalY->setRange(0, high > 0 ? std::ceil(high * 1.1 / 100) * 100 : 100);
    axKcalY->applyNiceNumbers();
}

// Also called by refresh after each update, to set which of the three views is visible.
void TfrmAndamento::btnTabellaClick() {
    const bool table = btnTabella->isChecked();
    if (table && !nutrientsRead_) {
        // Read once, when the table is first shown: the charts do without
        // them. A meals file that cannot be read whole was named when the
        // diary was opened, and here gives the days it could read.
        nutrientsRead_ = true;
        nutrients_ = DayNutrients::ofDiary(source_.diaryPath);
        // The model is reset so that the nutrient columns read the newly filled hash.
        model_->show(&series_.days, summary_.begin, summary_.end);
    }
    // The empty state is taken from the label text that refresh set from emptyReason.
    const bool empty = !lblVuoto->text().isEmpty();
    tblPunti->setVisible(table);
    panGrafici->setVisible(!table && !empty);
    lblVuoto->setVisible(!table && empty);
    btnTabella->setAccessibleDescription(table ? "Tabella mostrata" : "Grafici mostrati");
    showHint(idleHint());
}

QString TfrmAndamento::idleHint() const {
    // A warning about what the chart leaves out comes before any tip.
    if (!series_.readOk)
        return QStringLiteral("Attenzione: non è stato possibile leggere tutto il diario; il "
                              "grafico mostra le schede lette.");
    if (source_.cardChanged)
        return QStringLiteral("Attenzione: le modifiche non salvate della scheda a schermo non "
                              "sono comprese nel grafico.");
    return btnTabella->isChecked()
               ? QStringLiteral("Invio o doppio clic su una riga apre la sua scheda.")
               : QStringLiteral("Passare il mouse su un punto per leggerne i valori; doppio "
                                "clic per aprire la scheda.");
}

// Finds the drawn day nearest to a chart x, with a tie going to the earlier day. With days at x 0
// and 10, an x of 5 gives the first one. An x outside the drawn range gives the nearest end.
int TfrmAndamento::dayNear(qreal x) const {
    if (drawn_.empty())
        return -1;
    const auto at = [this](int i) { return chartX(series_.days[std::size_t(i)].date); };
    const auto it = std::lower_bound(drawn_.begin(), drawn_.end(), x,
                                     [&](int i, qreal v) { return at(i) < v; });
    if (it == drawn_.end())
        return drawn_.back();
    if (it == drawn_.begin())
        return *it;
    return x - at(*(it - 1)) <= at(*it) - x ? *(it - 1) : *it;
}

// state is false when the pointer leaves a point; the hint then falls back to the idle text and
// the tooltip closes.
void TfrmAndamento::pointHovered(const QPointF &p, bool state) {
    const int i = state ? dayNear(p.x()) : -1;
    if (i < 0) {
        showHint(idleHint());
        QToolTip::hideText();
        return;
    }
    const Trend::Day &d = series_.days[std::size_t(i)];
    const QString text = QStringLiteral("%1: %2 kg (media 7 giorni %3 kg), scheda n. %4")
                             .arg(Formats::date(d.date), Trend::kg(d.weight), Trend::kg(d.average))
                             .arg(d.position);
    showHint(text);
    QToolTip::showText(QCursor::pos(), text, grfPeso);
}

void TfrmAndamento::showHint(const QString &text) { panInfo->setText(text); }

// The window is accepted before showCard is called, so the card opens with the trend window
// already closed.
void TfrmAndamento::openDay(int day) {
    if (day < 0 || std::size_t(day) >= series_.days.size())
        return;
    const qint64 position = series_.days[std::size_t(day)].position;
    accept();
    if (source_.showCard)
        source_.showCard(position);
}

// Draws on a 1400 x 990 layout scaled to fit the page while keeping its proportions. For a 3300 x
// 2300 page the scale is min(2.357, 2.323), which is 2.323.
void TfrmAndamento::paintPage(QPainter &p, const QRect &page) {
    // Laid out in window units so the charts keep the look they have on
    // screen, then scaled to the page.
    const QSize unit(1400, 990); // A4 landscape proportions
    const qreal scale =
        std::min(page.width() / qreal(unit.width()), page.height() / qreal(unit.height()));
    p.save();
    p.translate(page.topLeft());
    p.scale(scale, scale);
    p.setPen(Qt::black);
    p.setFont(pageFont(26, true));
    p.drawText(QRect(0, 0, unit.width(), 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Andamento - %1").arg(Formats::trim(source_.diaryName)));
    // The charts take the left 1000 units and the summary the strip from 1030 to 1400.
    const QRect charts(0, 60, 1000, 920);
    if (lblVuoto->text().isEmpty()) {
        grfPeso->render(&p, QRectF(charts.x(), charts.y(), charts.width(), charts.height() * 0.6));
        grfKcal->render(&p, QRectF(charts.x(), charts.y() + charts.height() * 0.6, charts.width(),
                                   charts.height() * 0.4));
    } else {
        p.setFont(pageFont(20, true));
        p.drawText(charts, Qt::AlignCenter | Qt::TextWordWrap, lblVuoto->text());
    }
    p.setFont(pageFont(15));
    p.drawText(QRect(1030, 70, 370, 900), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               txtRiepilogo->toPlainText());
    p.restore();
}

// The extension chooses the format: ".pdf" in any case gives an A4 landscape page through
// paintPage, and anything else saves a PNG snapshot of the chart panel.
bool TfrmAndamento::saveImage(const QString &path) {
    // Through the program's one safe writer: a new file renamed into place, and
    // a link or FIFO where the picture would go refused with its own message.
    const SafeIo::Problem why = SafeIo::replace(path, [&](QIODevice &file) {
        if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            return panGrafici->grab().save(&file, "PNG");
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setTitle(QStringLiteral("Andamento - %1").arg(Formats::trim(source_.diaryName)));
        QPainter p;
        if (!p.begin(&pdf))
            return false;
        // The page rectangle is moved to the origin, since the painter already starts at the
        // printable area.
        const QRect page = pdf.pageLayout().paintRectPixels(pdf.resolution());
        paintPage(p, page.translated(-page.topLeft()));
        return p.end();
    });
    if (why == SafeIo::Problem::None)
        return true;
    // Link and not-a-regular-file problems get SafeIo's own message; any other failure gets a
    // general one naming the path.
    Msg::error(this, why == SafeIo::Problem::Link || why == SafeIo::Problem::NotRegular
                         ? SafeIo::message(why, path)
                         : QStringLiteral("Impossibile salvare l'immagine nel file %1.")
                               .arg(QDir::toNativeSeparators(path)));
    return false;
}

void TfrmAndamento::btnSalvaImmagineClick() {
    // The default name comes from the diary name inside the program's folder, with PNG as the
    // first filter.
    const QString path =
        QFileDialog::getSaveFileName(this, "Salva immagine",
                                     ProgramFolder::file(PdfFileName::safeName(source_.diaryName) +
                                                         QStringLiteral("_andamento.png")),
                                     "Immagine PNG (*.png);;Documento PDF (*.pdf)");
    if (!path.isEmpty())
        saveImage(path);
}

void TfrmAndamento::btnStampaClick() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printWithDialog(
        this, printer, PdfFileName::forToday(source_.diaryName, QStringLiteral("andamento")), 0,
        [this](QPrinter &chosen) {
            QPainter p;
            if (!p.begin(&chosen))
                return PrintResult::Failed;
            // As in saveImage, the printable area is moved to the origin before paintPage lays out
            // the page.
            const QRect paint = chosen.pageLayout().paintRectPixels(chosen.resolution());
            paintPage(p, paint.translated(-paint.topLeft()));
            p.end();
            return PrintResult::Printed;
        });
}
