#pragma once

#include "plan/MealPlan.h"
#include "plan/PlanJudgement.h"
#include "storage/Scheda.h"
#include "storage/Status.h"
#include "trend/Trend.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The figures of a visit report over a period [from, to] of a diary: the
// weight and its pace, the days with a card, what was eaten on average against
// the plan, the days on plan, and the cards' notes.
namespace VisitReport {
// An average over days; none when no day had the figure.
struct Average {
    double eaten = Trend::kNone; // over the days with kilocalories
    double plan = Trend::kNone;  // over those of them with a plan that prescribes it
};

struct Note {
    QDate date;
    QString text;
};

struct Figures {
    QDate from, to;
    int days = 0;         // of the period
    int daysWithCard = 0; // with a card of a real date
    // The period's days with a card, in date order, with the weight, its 7-day
    // moving average (weighings before the period count) and the target.
    std::vector<Trend::Day> chart;
    QDate firstDate, lastDate; // of the first and last weighing
    double first = Trend::kNone, last = Trend::kNone;
    double change = Trend::kNone;  // last minus first
    double perWeek = Trend::kNone; // change over the days between them, times 7
    double target = Trend::kNone;  // of the card of the last weighing
    // Of each day, the last card with kilocalories counts, as on the charts.
    int kcalDays = 0;
    Average kcal;
    std::array<Average, MealPlan::kNutrients> nutrients;
    PlanJudgement::Count onPlan;
    QList<Note> notes; // in date order, then the diary's
};

// Takes in a diary's records (Scheda::kSize bytes) in file order, then sums
// up the period. Every card counts for the moving average; only the period's
// are kept whole.
class Collector {
public:
    Collector(const MealPlan::History &plan, const QDate &from, const QDate &to);
    void add(qint64 k, const char *record);
    Figures finish();

private:
    struct Eaten {
        double kcal = Trend::kNone;
        std::array<double, MealPlan::kNutrients> grams{};
    };
    const MealPlan::History &plan_;
    QDate from_, to_;
    Trend::Builder trend_;
    QMap<QDate, Eaten> eaten_;
    QMap<QDate, QStringList> notes_;
};

// The same over cards in file order, for callers that hold them.
Figures compute(const QList<TScheda> &cards, const MealPlan::History &plan, const QDate &from,
                const QDate &to);

// Reads the diary once, under a shared lock; a missing file is created
// empty, as every opener of the diary does.
Result<Figures> load(const QString &diaryPath, const MealPlan::History &plan, const QDate &from,
                     const QDate &to);

// The figures as the report prints them, a line each (the chart aside).
QStringList lines(const Figures &f);

// The end of the last report of a diary "<name>.dia" is kept beside it in
// "<name>.resoconto": ASCII text, lines ending in CR LF (LF alone is read too),
// a byte order mark at the start skipped:
//
//   file = "NUTREVO-RESOCONTO 1" EOL "fino al" SP date EOL
//   date = dd/MM/yyyy, a real day
//
// It is read capped and never through a link, and written as a new file
// renamed into place under the diary's exclusive lock.
QString pathOf(const QString &diaryPath);

// The end date of the file's text; none when it is not that form.
std::optional<QDate> parseLastReport(const QByteArray &text);
QByteArray formatLastReport(const QDate &end);

struct LastReport {
    QDate end;       // invalid when there was none or the file is not usable
    QString problem; // the sentence naming a file refused or damaged
};
LastReport lastReport(const QString &diaryPath);

// Where a new report starts by default: the day after the last one's end,
// else the diary's first card, else the day it ends; never after that end.
QDate defaultFrom(const QDate &lastEnd, const QDate &firstCard, const QDate &to);

// Keeps the end of a report printed; the message says why it could not.
bool saveLastReport(const QString &diaryPath, const QDate &end, QString *message);
} // namespace VisitReport
