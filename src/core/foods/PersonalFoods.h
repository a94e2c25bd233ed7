#pragma once

#include "foods/FoodTable.h"

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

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
class PersonalFoods {
public:
    static constexpr const char *kFileName = "alimenti_personali.txt";

    // Bigger files are refused: tens of thousands of foods fit well below.
    static constexpr qint64 kMaxBytes = qint64(8) << 20;

    // A missing file is an empty list, not a failure. A file that is a link,
    // not a regular file or too large is refused, with the Italian reason
    // naming it in *error.
    bool load(const QString &path, QString *error = nullptr);
    void read(const QByteArray &data);
    QByteArray bytes() const;
    // Replaces the file as a whole or not at all.
    bool save(const QString &path, QString *error = nullptr) const;

    QList<Food> foods;
    // 1-based numbers of the lines that could not be read, and those lines.
    QList<int> badLines;
    QStringList keptLines;

    // Why a food cannot be kept, in Italian, or empty when it can.
    static QString check(const Food &food);
};
