#pragma once

#include "foods/FoodTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// Finds foods by any word prefix, without regard to accents or case: "parm"
// finds "Parmigiano Reggiano", "pomodor cru" finds "Pomodori, crudi". A whole
// Italian word also finds its other number: "pomodoro" finds "Pomodori",
// "arancia" finds "Arance"; and an English word its plural ("apple" finds
// "Apples"). A food with an Italian name is listed under that
// name, found by its English name too; a food without one under its English
// name. Articles and prepositions of the query are not looked for ("petto di
// pollo" finds "Pollo, petto"). Personal foods come first, then Italian names, then English-only
// rows; within each, names that hold every word whole come before those that only start with one
// ("mela": "Mele" before "Melagrana").
class FoodSearch {
public:
    enum class Kind { Personal, Italian, English };
    struct Entry {
        QString name;
        QString key;     // folded words, each preceded and followed by a space
        QString english; // an Italian row's English name folded as key, else empty
        Kind kind;
        int food; // index into the personal list or the table's foods
    };

    // The table must outlive the search.
    explicit FoodSearch(const FoodTable *table = nullptr);

    // Replaces the personal foods (kept by index, as given).
    void setPersonal(const QList<Food> &personal);

    // Entry indices that match every word of the query, best first. An empty
    // query matches everything.
    QList<int> search(const QString &query) const;

    const Entry &entry(int i) const { return entries_[i]; }
    qsizetype size() const { return entries_.size(); }
    // The food an entry stands for.
    const Food &food(int i) const;

    // Lower case, accents dropped, every run of other characters one space, with
    // a leading space: "Pomodori, crudì" -> " pomodori crudi".
    static QString fold(const QString &text);

    // The other forms of a folded Italian word in the other number, as the
    // regular endings make them: "pomodoro" -> "pomodori", "arance" ->
    // "arancia", "albicocca" -> "albicocche", "funghi" -> "fungo". Some are no
    // word at all; they only ever match a whole word of a name.
    static QStringList otherNumber(const QString &word);

    // An Italian article or preposition ("di", "con", "all"), which a query
    // may hold and a name need not: "petto di pollo" finds "Pollo, petto".
    static bool isLinkWord(const QString &foldedWord);

private:
    const FoodTable *table_;
    QList<Food> personal_;
    QList<Entry> entries_; // personal first, then the table's names
    qsizetype tableStart_ = 0;
};
