#pragma once

#include "plan/MealPlan.h"
#include "storage/Scheda.h"

#include <QObject>

#include <array>

class QLabel;
class QLineEdit;
class QWidget;

// The diary's plan beside the card on screen: each meal's kilocalories against
// its share, and the day's kilocalories and nutrients against the plan with
// what remains. They follow the fields as they are typed. Every figure comes
// from PlanJudgement; the labels only show its words, and stay hidden when the
// card's day has no plan, so a diary without one looks as it always did.
class PlanFigures : public QObject {
public:
    // The labels go on the meals panel, beside the fields they judge. `fields`
    // is the workspace's own array, read at each change, so the fields made
    // after the labels are there by then.
    PlanFigures(QWidget *mealsPanel, const std::array<QLineEdit *, Scheda::kFieldCount> &fields,
                QObject *parent);

    // Reads the diary's plan again and shows the card against it. Gives the
    // sentence naming a plan file that cannot be used; empty otherwise.
    QString load(const QString &diaryPath);
    const MealPlan::History &history() const { return history_; }

    void refresh();

private:
    const std::array<QLineEdit *, Scheda::kFieldCount> &fields_;
    MealPlan::History history_;
    std::array<QLabel *, MealPlan::kMeals> meals_{};
    QLabel *day_ = nullptr;
    std::array<QLabel *, MealPlan::kNutrients> nutrients_{};
};
