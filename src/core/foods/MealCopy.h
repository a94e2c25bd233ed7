#pragma once

#include "foods/MealMemory.h"
#include "storage/Scheda.h"

#include <QDate>
#include <QList>
#include <QString>

// "Copia da..." and "Ripeti ieri": meals of one card copied into the card on
// screen with their remembered foods, as a user would copy them by hand. Only
// the card in memory changes; nothing is saved until the card is.
namespace MealCopy {
struct Listed {
    qint64 position = -1; // 0-based; -1 for none
    TScheda card;
};

// The last `count` cards of the diary, the last first, read from its end: as
// quick at a hundred thousand cards as at ten. Empty when the diary is missing
// or cannot be read.
QList<Listed> lastCards(const QString &diaryPath, int count = 14);

// The card with the latest date before `date` (dates in the form dd/MM/yyyy;
// cards with another date are passed over), the later in the diary of two of one
// date; position -1 when there is none.
Listed latestBefore(const QString &diaryPath, const QDate &date);
// The card of that date (a day picked on the calendar), the later in the diary
// of two; position -1 when there is none.
Listed onDate(const QString &diaryPath, const QDate &date);

// Those of the chosen meals (0 colazione ... 4 cena) that already hold
// something in `to`: foods, or a number other than 0. They are asked about
// before they are replaced.
QList<int> filled(const TScheda &to, const QList<int> &meals);

// Copies each chosen meal: its foods text, its four numbers and its remembered
// foods (none for a meal typed by hand), over what `to` held; the day's total
// follows, empty meals counting as 0.
void copy(const TScheda &from, const CardMeals &fromMeals, TScheda &to, CardMeals &toMeals,
          const QList<int> &meals);
} // namespace MealCopy
