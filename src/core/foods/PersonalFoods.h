#pragma once

#include "foods/FoodTable.h"
#include "foods/MealApply.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// A personal recipe: its ingredients, as meal lines, make so many portions.
struct Recipe {
    QString name;
    double portions = 1;
    QList<MealLine> lines;
};

// The user's own foods, kept in one UTF-8 text file of the program folder so
// they travel with it. One food a line, fields separated by ";":
//
//   name;kcal;proteins;fats;carbohydrates;portion;portion grams
//
// Values per 100 g in the program's number form ("," as decimal separator);
// portion and its grams may both be empty. In the name and the portion "\;"
// stands for ";" and "\\" for "\". Lines starting with "#" are comments.
// A line that cannot be read is kept as it is and written back unchanged, so
// a hand edit gone wrong loses nothing.
//
// The recipes live beside it in "ricette_personali.txt", so that the foods file
// stays as every copy of the program reads it (UTF-8; LF written, LF or CR LF
// read; fields separated by one tab, escapes and numbers as in FoodLineText.h):
//
//   NUTREVO-RICETTE 1
//   R <name> <portions>
//   I <the 14 fields of a food line, FoodLineText.h>
//
// An R line opens a recipe, the I lines after it are its ingredients (at least
// one); portions above 0 and at most 1000. Empty lines and lines starting with
// '#' are skipped. A recipe with a line that cannot be read is kept as it was,
// written back unchanged and not offered. A recipes file of another form is
// never written over.
class PersonalFoods {
public:
    static constexpr const char *kFileName = "alimenti_personali.txt";
    static constexpr const char *kRecipesFileName = "ricette_personali.txt";
    static constexpr double kMostPortions = 1000;

    // Bigger files are refused: tens of thousands of foods fit well below.
    static constexpr qint64 kMaxBytes = qint64(8) << 20;

    // A missing file is an empty list, not a failure. A file that is a link,
    // not a regular file or too large is refused, with the Italian reason
    // naming it in *error. The recipes file beside it is read too; what is
    // wrong with it is in recipesProblem.
    bool load(const QString &path, QString *error = nullptr);
    void read(const QByteArray &data);
    QByteArray bytes() const;
    // Replaces the file as a whole or not at all, and the recipes file beside
    // it when there are recipes (or it was there).
    bool save(const QString &path, QString *error = nullptr) const;

    // `path` only names the file in recipesProblem.
    void readRecipes(const QByteArray &data, const QString &path);
    QByteArray recipeBytes() const;
    static QString recipesPath(const QString &foodsPath);

    QList<Food> foods;
    // 1-based numbers of the lines that could not be read, and those lines.
    QList<int> badLines;
    QStringList keptLines;

    QList<Recipe> recipes;
    QString recipesProblem; // in Italian, naming the file; empty when read whole
    // False when the recipes file was refused: save() leaves it alone, so a
    // recipe added now would not be kept.
    bool recipesWritable() const { return recipesWritable_; }

    // Why a food cannot be kept, in Italian, or empty when it can.
    static QString check(const Food &food);
    // Why a recipe cannot be kept (no portions, no ingredient, a quantity out of
    // bounds, a name another recipe or personal food has), or empty. `replacing`
    // is the index of the recipe it replaces, -1 for a new one.
    QString checkRecipe(const Recipe &recipe, int replacing = -1) const;

    // The foods the search offers: the personal foods, then each recipe as a
    // food (recipe set), values per 100 g computed from its ingredients as the
    // table and the personal foods give them now (as stored for those gone), and
    // a measure "1 porzione".
    QList<Food> searchable(const FoodTable *table) const;
    Food recipeFood(const Recipe &recipe, const FoodTable *table) const;

    // Why the food (personal or recipe) may not be deleted: the recipes that
    // use it, named; empty when it may.
    QString whyKept(const Food &food) const;
    // Replaces personal food i, following a new name in the recipes that use it.
    void replaceFood(int i, const Food &food);

private:
    // The food a line stands for as it is now: from the table, the personal
    // foods, or as stored (marked gone) when it is in neither.
    MealLine current(const MealLine &line, const FoodTable *table) const;

    QList<QByteArray> keptRecipes_; // lines of recipes that could not be read
    bool recipesWritable_ = true;
};
