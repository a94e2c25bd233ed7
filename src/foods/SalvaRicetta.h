#pragma once

#include "foods/PersonalFoods.h"

#include "ui/FixedDialog.h"

class QLineEdit;

// Asks the name and the portions of a recipe made from the meal's lines, and
// checks them against the personal foods before it closes: what it returns
// can be saved as it is.
class TfrmSalvaRicetta : public FixedDialog {
    Q_OBJECT
public:
    // recipe: its lines, and the name and portions shown at first. editing:
    // the index of the recipe being changed, -1 for a new one; saved under
    // that recipe's name it replaces it, under another it is a new recipe.
    TfrmSalvaRicetta(const PersonalFoods &personal, const Recipe &recipe, int editing,
                     QWidget *owner);

    Recipe recipe() const { return recipe_; }
    // The recipe it replaces, or -1.
    int replacing() const { return replacing_; }

    void btnSalvaClick();

private:
    const PersonalFoods &personal_;
    Recipe recipe_;
    int editing_;
    int replacing_ = -1;
    QLineEdit *txtNome;
    QLineEdit *txtPorzioni;
};
