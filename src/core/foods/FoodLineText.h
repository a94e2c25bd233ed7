#pragma once

#include "foods/MealApply.h"
#include "storage/TabText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <functional>
#include <optional>

// One food of a remembered meal or of a recipe as the tab-separated fields of a
// line of text, the form the meals file (MealMemory.h) and the recipes file
// (PersonalFoods.h) share:
//
//   <kind> <number> <name> <quantity> <unit> <unit grams> <kcal> <proteins>
//   <fats> <carbohydrates> <fibre> <sugars> <saturated fat> <sodium>
//
// kind is "t" for a food of the table (number: its NDB), "p" for a personal
// food and "r" for a recipe (number empty; found again by name). The quantity is
// in grams with unit "g" and unit grams 1, else a number of portions named
// unit, weighing unit grams each; above 0 and at most 100 kg in all. The values
// are per 100 g as they were when the line was made (sodium in mg), fibre to
// sodium empty when unknown. Numbers have '.' as decimal point; the name and
// the unit are escaped as TabText says.
namespace FoodLineText {
inline constexpr int kFields = 14;

using TabText::escape;
using TabText::Fields;
using TabText::split;
using TabText::unescape;
// The shortest text that reads back as the same double; empty for unknown (NaN).
QByteArray number(double v);
// A finite number from 0 to most; an empty field is unknown (NaN) when allowed.
bool readNumber(QByteArrayView field, double most, double &out, bool emptyIsUnknown = false);

// The fields of a line, joined by tabs, without a line end.
QByteArray write(const MealLine &line);
// The line from kFields fields; nothing, and in *why what is wrong, when a
// field is not what it must be.
std::optional<MealLine> read(const QByteArrayView *fields, const char **why);

// The same food: the same number in the table, or the same kind and name.
bool sameFood(const Food &a, const Food &b);

// A file of blocks, as the meals and the recipes files are: a first line naming
// the form, then blocks of one head line (first field headTag) and the food
// lines after it (first field lineTag, then kFields fields). Empty lines and
// lines starting with '#' are skipped; a line may end in CR LF or LF.
struct Blocks {
    bool ours = false;      // the first line named the form
    int firstBad = 0;       // 1-based number of the first line that could not be read
    QList<QByteArray> kept; // each block with such a line, its lines as they were
};
// What a head line is: bad, a block to read, or a good block whose food lines
// are passed over unread (only their tag checked) and handed to end as they are.
enum class Head { Bad, Read, Skip };
// head gets the fields of a head line and says what it is; line gets each food
// line of a block read; end says whether the block was whole and, for a block
// skipped, gives its lines (head first, joined by LF). A block with a bad line
// is kept, and so is a food line outside any block.
Blocks readBlocks(const QByteArray &data, QByteArrayView magic, QByteArrayView headTag,
                  QByteArrayView lineTag, const std::function<Head(const Fields &)> &head,
                  const std::function<void(MealLine &&)> &line,
                  const std::function<void(bool whole, QByteArrayView skipped)> &end);
} // namespace FoodLineText
