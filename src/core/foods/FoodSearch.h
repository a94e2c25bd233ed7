#pragma once

#include "foods/FoodTable.h"

#include <QList>
#include <QString>

// Finds foods by any word prefix, without regard to accents or case: "parm"
// finds "Parmigiano Reggiano", "pomodor cru" finds "Pomodori, crudi". Personal
// foods come first, then Italian names, then the table's English names.
class FoodSearch {
public:
    enum class Kind { Personal, Italian, English };
    struct Entry {
        QString name;
        QString key; // folded words, each preceded by a space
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

private:
    const FoodTable *table_;
    QList<Food> personal_;
    QList<Entry> entries_; // personal first, then the table's names
    qsizetype tableStart_ = 0;
};
