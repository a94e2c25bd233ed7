#pragma once

#include "foods/DayNutrients.h"
#include "plan/MealPlan.h"
#include "trend/Trend.h"
#include "ui/FixedDialog.h"

#include <QDate>
#include <QHash>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class QAbstractSeries;
class QAreaSeries;
class QChart;
class QChartView;
class QComboBox;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QScatterSeries;
class QStackedWidget;
class QTableView;
class QValueAxis;
class TrendTableModel;

// What the trend window needs of the window that opens it.
struct TrendSource {
    QString diaryPath;
    QString diaryName;
    // The card on screen has edits not yet saved: they are not in the chart.
    bool cardChanged = false;
    // Shows card k (1-based) in the workspace.
    std::function<void(qint64 position)> showCard;
};

// The weight and calorie trend of the diary: two charts, a summary, a table
// of the same points, an image and a print of them.
class TfrmAndamento : public FixedDialog {
    Q_OBJECT
public:
    // Reads the diary once: here, or for a long diary on a thread of its own
    // while the window shows that it is reading. today decides where the
    // periods end.
    explicit TfrmAndamento(TrendSource source, QWidget *parent = nullptr,
                           const QDate &today = QDate::currentDate());
    ~TfrmAndamento() override;

    const Trend::Series &series() const { return series_; }
    // Still reading a long diary: the charts and commands wait for it.
    bool reading() const { return reader_.joinable(); }
    const Trend::Summary &summary() const { return summary_; }
    void setPeriod(Trend::Period period);

    // Closes the window and shows the card of day i of the series.
    void openDay(int day);
    // The day with a weight drawn nearest to a chart's x (ms since the epoch); -1 when none.
    int dayNear(qreal x) const;

    // PNG of the charts, or PDF (by the suffix) of the charts and the summary.
    bool saveImage(const QString &path);
    // The printed page: title, charts and summary, fitted into the page.
    void paintPage(QPainter &p, const QRect &page);

    void cboPeriodoChange();
    void btnTabellaClick();
    void btnSalvaImmagineClick();
    void btnStampaClick();

private:
    void buildCharts(QWidget *parent);
    void readLater();
    void seriesRead();
    void refresh();
    void fillWeight();
    void fillKcal();
    void showHint(const QString &text);
    void pointHovered(const QPointF &p, bool state);
    QString emptyReason() const;
    // The hint line while the pointer is on no point.
    QString idleHint() const;

    TrendSource source_;
    Trend::Series series_;
    Trend::Series read_; // the reader's alone until it is joined
    std::thread reader_;
    std::atomic_bool stop_{false};
    Trend::Summary summary_;
    MealPlan::History plan_; // empty when the diary has none, or it cannot be used
    // Fibre, sugars, saturated fat and salt of the days with remembered meals.
    QHash<QDate, DayNutrients> nutrients_;
    bool nutrientsRead_ = false;
    QDate today_;
    std::vector<int> drawn_; // days with a weight in the period, in date order

    QComboBox *cboPeriodo;
    QPushButton *btnTabella;
    QPushButton *btnSalvaImmagine;
    QPushButton *btnStampa;
    QPushButton *btnChiudi;
    QStackedWidget *stkGrafici;
    QWidget *panGrafici;
    QLabel *lblVuoto;
    QTableView *tblPunti;
    TrendTableModel *model_;
    QPlainTextEdit *txtRiepilogo;
    QLabel *panInfo;

    QChartView *grfPeso;
    QChartView *grfKcal;
    QLineSeries *serPeso;
    QScatterSeries *serPunti;
    QLineSeries *serMedia;
    std::vector<QLineSeries *> serObiettivo_;
    QAreaSeries *serKcal;
    QLineSeries *serKcalMedia;
    QLineSeries *serPiano; // the plan's kilocalories, as steps
    QDateTimeAxis *axPesoX;
    QValueAxis *axPesoY;
    QDateTimeAxis *axKcalX;
    QValueAxis *axKcalY;
};
