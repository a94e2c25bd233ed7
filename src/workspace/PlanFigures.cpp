#include "workspace/PlanFigures.h"

#include "plan/PlanJudgement.h"
#include "plan/PlanStore.h"
#include "ui/Look.h"
#include "ui/SafeConnect.h"

#include <QLabel>
#include <QLineEdit>

using namespace Scheda;

namespace {
// Beside each meal's kcal field, and under the meals on the left of the
// total, where the panel has room.
struct Place {
    const char *name;
    const char *spoken;
    QRect rect;
};
// clang-format off
constexpr Place kMealPlaces[MealPlan::kMeals] = {
    {"lblPianoColazione_G1", "Piano della colazione", {1122, 26, 76, 34}},
    {"lblPianoSpuntino_G1", "Piano dello spuntino", {1122, 88, 76, 34}},
    {"lblPianoPranzo_G1", "Piano del pranzo", {1122, 150, 76, 34}},
    {"lblPianoMerenda_G1", "Piano della merenda", {1122, 212, 76, 34}},
    {"lblPianoCena_G1", "Piano della cena", {1122, 274, 76, 34}},
};
constexpr Place kDayPlace = {"lblPianoGiorno_G1", "Piano del giorno, kcal", {52, 326, 156, 54}};
constexpr Place kNutrientPlaces[MealPlan::kNutrients] = {
    {"lblPianoProteine_G1", "Piano del giorno, proteine", {210, 326, 138, 54}},
    {"lblPianoGrassi_G1", "Piano del giorno, grassi", {350, 326, 120, 54}},
    {"lblPianoCarbo_G1", "Piano del giorno, carboidrati", {472, 326, 164, 54}},
};
// clang-format on

QLabel *makeLabel(QWidget *parent, const Place &p) {
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(p.name));
    l->setGeometry(p.rect);
    l->setFont(Look::font("Verdana", 8));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setAccessibleName(QString::fromUtf8(p.spoken));
    l->hide();
    return l;
}

// The colour repeats what the mark says.
QColor colourOf(PlanJudgement::Verdict v) {
    return v == PlanJudgement::Verdict::OnPlan ? Look::kGreen : Look::kDarkBlue;
}

void show(QLabel *l, const QStringList &lines, const PlanJudgement::Figure &f,
          const QString &unit) {
    QStringList shown = lines;
    shown.removeAll(QString());
    l->setVisible(!shown.isEmpty());
    l->setText(shown.join(u'\n'));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(colourOf(f.verdict).name()));
    // A screen reader hears the whole sentence.
    l->setAccessibleDescription(PlanJudgement::text(f, unit));
}
} // namespace

PlanFigures::PlanFigures(QWidget *mealsPanel,
                         const std::array<QLineEdit *, Scheda::kFieldCount> &fields,
                         QObject *parent)
    : QObject(parent), fields_(fields) {
    for (int m = 0; m < MealPlan::kMeals; ++m)
        meals_[std::size_t(m)] = makeLabel(mealsPanel, kMealPlaces[m]);
    day_ = makeLabel(mealsPanel, kDayPlace);
    for (int n = 0; n < MealPlan::kNutrients; ++n)
        nutrients_[std::size_t(n)] = makeLabel(mealsPanel, kNutrientPlaces[n]);
    // The fields a judgement reads; the date picks the plan.
    QList<int> watched{Data};
    for (int m = 0; m < MealPlan::kMeals; ++m)
        watched << ColKcal + m << ColProteine + m << ColGrassi + m << ColCarbo + m;
    for (int f : watched)
        Safe::connect(fields_[std::size_t(f)], &QLineEdit::textChanged, this,
                      &PlanFigures::refresh);
}

QString PlanFigures::load(const QString &diaryPath) {
    const PlanStore::Loaded loaded = PlanStore::load(diaryPath);
    history_ = loaded.history;
    refresh();
    return loaded.problem;
}

void PlanFigures::refresh() {
    TScheda card;
    for (int f = 0; f < kFieldCount; ++f)
        card[f] = fields_[std::size_t(f)]->text();
    const PlanJudgement::Card c = PlanJudgement::judgeTyped(history_, card);
    if (!c.plan) {
        for (QLabel *l : meals_)
            l->hide();
        day_->hide();
        for (QLabel *l : nutrients_)
            l->hide();
        return;
    }
    const QString kcal = QStringLiteral("kcal");
    for (int m = 0; m < MealPlan::kMeals; ++m) {
        const PlanJudgement::Figure &f = c.meals[std::size_t(m)];
        show(meals_[std::size_t(m)],
             {QStringLiteral("piano %1").arg(MealPlan::shown(f.target)),
              PlanJudgement::mark(f.verdict)},
             f, kcal);
    }
    const auto shownWith = [&](QLabel *l, const QString &name, const PlanJudgement::Figure &f,
                               const QString &unit) {
        const PlanJudgement::Words w = PlanJudgement::words(f, unit);
        show(l, {w.amount.isEmpty() ? QString() : name + w.amount, w.rest, w.mark}, f, unit);
    };
    shownWith(day_, QStringLiteral("Giorno: "), c.day, kcal);
    for (int n = 0; n < MealPlan::kNutrients; ++n)
        shownWith(nutrients_[std::size_t(n)], MealPlan::nutrientName(n) + QStringLiteral(": "),
                  c.nutrients[std::size_t(n)], QStringLiteral("g"));
}
