#pragma once

#include "foods/MealCopy.h"

#include "ui/FixedDialog.h"

#include <array>

class DiaryWorkspace;
class QCheckBox;
class QLabel;
class QTableWidget;

// "Copia da...": the meals of another card (one of the last 14, or the card of
// a day picked on the calendar) copied into the card on screen, with their
// foods. Only the card on screen changes; nothing is saved until it is.
class TfrmCopiaPasti : public FixedDialog {
    Q_OBJECT
public:
    explicit TfrmCopiaPasti(DiaryWorkspace *workspace);

    void btnCalendarioClick();
    void btnCopiaClick();

private:
    void addCard(const MealCopy::Listed &card, bool first);
    QList<int> chosenMeals() const;
    void showHint(const QString &hint);

    DiaryWorkspace *workspace_;
    QList<MealCopy::Listed> cards_; // in the rows' order
    QTableWidget *tblSchede;
    std::array<QCheckBox *, 5> chkPasti{};
    QLabel *lblSuggerimento;
};

namespace CopiaPasti {
// Copies the chosen meals (0 colazione ... 4 cena) of `from` into the card on
// screen, asking over `asker` before a meal that holds something is replaced
// (Sì replaces it, No keeps it and copies the others, Annulla copies nothing).
// True when something was copied.
bool copy(DiaryWorkspace &workspace, const MealCopy::Listed &from, const QList<int> &meals,
          QWidget *asker);

// "Ripeti ieri": the five meals of the latest card before the day of the card
// on screen (today when its date cannot be read).
void repeatYesterday(DiaryWorkspace &workspace);

// "Copia da...".
void open(DiaryWorkspace &workspace);
} // namespace CopiaPasti
