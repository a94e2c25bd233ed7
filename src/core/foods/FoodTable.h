#pragma once

#include <QList>
#include <QString>

#include <limits>

class QIODevice;

// A household measure of a food: "1 cup" weighs so many grams.
struct Measure {
    QString label;
    double grams = 0;
};

// A food with its values per 100 g. ndb is the reference table's number, 0 for
// a personal food or a recipe.
struct Food {
    // Fibre, sugars, saturated fat and sodium are not measured for every food:
    // an unknown one is kUnknown (not a number), never taken for 0.
    static constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

    int ndb = 0;
    QString name;
    double kcal = 0;
    double proteine = 0;
    double grassi = 0;
    double carbo = 0;
    double fibre = kUnknown;    // g
    double zuccheri = kUnknown; // g
    double saturi = kUnknown;   // g of saturated fat
    double sodio = kUnknown;    // mg
    QList<Measure> measures;
    bool recipe = false; // made by PersonalFoods from a recipe's ingredients
};

// An Italian name given to a food of the table.
struct ItalianName {
    QString name;
    int food = 0; // index into FoodTable::foods()
};

// The food table installed beside the program, in its own text form (UTF-8,
// one record a line, fields separated by tabs, '.' as decimal point):
//
//   NUTREVO-ALIMENTI 2
//   F <ndb> <kcal> <proteins> <fats> <carbohydrates> <fibre> <sugars> <saturated fat>
//     <sodium> <name>                                 values per 100 g, sodium in mg
//   M <grams> <label>                                 a measure of the food above
//   I <ndb> <name>                                    an Italian name of a food
//
// Fibre, sugars, saturated fat and sodium are empty where the source has no
// value. Lines starting with '#' are comments. The converter writes it at build
// time; a table of version 1 (F without the four) is still read, the four unknown.
class FoodTable {
public:
    static constexpr const char *kFileName = "alimenti.tab";
    // Bigger files are refused: the whole USDA table with its names is a
    // tenth of this.
    static constexpr qint64 kMaxBytes = qint64(16) << 20;

    // Reads a table through SafeIo: a link, a FIFO, a device, a folder or a
    // file above kMaxBytes is refused. False with an Italian sentence naming
    // the file in *error.
    bool load(const QString &path, QString *error = nullptr);
    // The table installed beside the executable, read once and kept for the
    // program's life (read again only when the folder changes); null with the
    // reason when it cannot be read.
    static const FoodTable *installed(QString *error = nullptr);
    // Parses the bytes of a table; false (with the line) on the first bad record.
    bool parse(const QByteArray &data, QString *error = nullptr);
    bool write(QIODevice &out) const;

    const QList<Food> &foods() const { return foods_; }
    const QList<ItalianName> &italianNames() const { return italian_; }
    // Index of the food with that number, or -1.
    int indexOf(int ndb) const;

    void addFood(const Food &f) { foods_.append(f); }
    // False when no food has that number.
    bool addItalianName(int ndb, const QString &name);

private:
    // Null when the line is good, else why it is not.
    const char *parseLine(QByteArrayView line, int lineNo);

    QList<Food> foods_;
    QList<ItalianName> italian_;
    int version_ = 0; // of the table being parsed
};
