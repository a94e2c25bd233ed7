#pragma once

#include "foods/FoodSearch.h"
#include "foods/MealApply.h"
#include "foods/MealMemory.h"
#include "foods/PersonalFoods.h"

#include "ui/FixedDialog.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QTableWidgetItem;
class FoodListModel;
namespace Ui {
class Alimenti;
}

// Composes a meal from the food table: search, choose a quantity, add lines,
// then "Applica" adds them to the meal's five texts. It knows nothing of the
// workspace: the meal's texts come in with setMeal() and go out with meal().
class TfrmAlimenti : public FixedDialog {
    Q_OBJECT
public:
    // table may be null (not installed): the personal foods still work.
    TfrmAlimenti(const FoodTable *table, const QString &personalPath, QWidget *owner);
    ~TfrmAlimenti() override;

    // The meal's name for the title ("Pranzo") and its texts as they stand.
    void setMeal(const QString &mealName, const MealTexts &texts);
    // The texts after "Applica"; applied() tells whether it happened.
    MealTexts meal() const { return meal_; }
    bool applied() const { return applied_; }

    // Reads the personal foods and reports unreadable lines; call before exec().
    void loadPersonal();
    // A meal composed before: its foods shown again, to be changed; "Applica"
    // then makes the meal's texts again from what it held before them and the
    // lines. A food no longer in the table or among the personal foods keeps
    // its stored values and is marked. Call after loadPersonal().
    void setRemembered(const RememberedMeal &meal);
    // The meal holds text typed by hand, whose foods are not known: said in
    // place of the list, and the foods added go after that text.
    void setTypedByHand();
    // The foods usual for this meal, listed while the search is empty, each
    // chosen with its usual quantity. Call after loadPersonal().
    void setUsual(const QList<MealMemory::UsualFood> &usual);
    // After "Applica": the meal as it is to be remembered (none when it has
    // no line left).
    std::optional<RememberedMeal> remembered() const;

    void txtCercaChanged();
    void btnAggiungiClick();
    void btnRimuoviClick();
    void btnApplicaClick();
    void btnNuovoClick();
    void btnModificaClick();
    void btnEliminaClick();
    // Saves the lines as a personal recipe: a new one, or the one being edited.
    void btnRicettaClick();
    void cboUnitaChange(int unit);

    // Esc, "Chiudi" and the close button ask first when lines were added and
    // not applied.
    void reject() override;

private:
    // Enter moves from the search to the list, to the quantity, to the meal.
    bool fieldKeyDown(QWidget *field, int key);
    void tblPastoChanged(QTableWidgetItem *item);
    void chooseRow(int row);
    void showChosen();
    std::optional<double> chosenGrams() const;
    // The typed quantity in grams when it counts the given unit (0: grams).
    std::optional<double> gramsIn(int unit) const;
    // True for an ordinary quantity, or a large one the user confirms.
    bool mayAdd(double grams);
    void refreshLines();
    bool savePersonal(const PersonalFoods &next);
    // The personal food or recipe of the current row (the recipes counted after
    // the foods), or -1 after telling the user that only those can be changed
    // ("modificare") or deleted.
    int currentPersonal(const char *verb);
    // Marks the lines whose food is no longer in the table or among the personal
    // foods and recipes.
    void markGone(QList<MealLine> &lines) const;
    // Its ingredients become the lines, to be changed and saved again.
    void editRecipe(int r);
    void deleteRecipe(int r);
    void showTitle();
    // The usual foods as entries of the search, or past its end for those gone.
    void matchUsual();
    const Food &foodOf(int entry) const;

    FoodSearch search_;
    std::unique_ptr<Ui::Alimenti> ui_;
    PersonalFoods personal_;
    QString personalPath_;
    FoodListModel *model_;
    int chosen_ = -1; // entry of the chosen food
    int unit_ = 0;    // the unit the quantity was typed for
    const FoodTable *table_;
    QList<MealLine> lines_;
    MealTexts meal_;
    // What the lines are added to: the meal's texts, or what a remembered meal
    // held before its foods.
    MealTexts base_;
    bool remembered_ = false;
    int editing_ = -1; // the recipe whose ingredients are the lines, or -1
    QString mealName_;
    bool linesChanged_ = false;
    QString noLines_;
    struct Usual {
        int entry; // in the search
        MealLine line;
    };
    QList<Usual> usual_;
    QList<MealMemory::UsualFood> usualFoods_;
    QList<Food> goneUsual_;
    bool usualShown_ = false;
    bool applied_ = false;

    QLabel *lblTitolo;
    QLineEdit *txtCerca;
    QTableView *lstAlimenti;
    QLabel *lblAlimento;
    QLineEdit *txtQuantita;
    QComboBox *cboUnita;
    QLabel *lblValori;
    QPushButton *btnAggiungi;
    QTableWidget *tblPasto;
    QLabel *lblTotale;
};
