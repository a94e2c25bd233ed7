#pragma once

#include "foods/MealApply.h"
#include "storage/DiaryFile.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// A meal composed with "Alimenti", as remembered: its foods, and what the meal
// held before they were added (typed by hand; mostly nothing).
struct RememberedMeal {
    MealTexts typed;
    QList<MealLine> lines;

    // The meal's texts as "Applica" makes them from the typed part and the lines.
    MealApply::Result texts() const { return MealApply::apply(typed, lines); }
    // Part of the meal was typed by hand: its fibre, sugars, saturated fat and
    // salt are known only for the lines.
    bool partlyTyped() const;
};

// The remembered meals of one card, colazione to cena; empty for a meal typed
// by hand (or empty).
using CardMeals = std::array<std::optional<RememberedMeal>, 5>;

// The foods of the meals composed with "Alimenti", kept beside the diary in
// "<name>.pasti" (DiaryCompanions::kMeals), so that a meal can be opened again,
// copied with its foods and counted among the usual foods. The diary's cards
// stay as they are; a remembered meal is tied to its card by what the card
// stores, never by where the card stands.
//
// Form: UTF-8 text, LF written, LF or CR LF read, fields separated by one tab;
// in text fields "\t", "\n", "\r" and "\\" stand for tab, line feed, carriage
// return and backslash:
//
//   NUTREVO-PASTI 1
//   P <date> <meal> <tie> <foods> <proteins> <fats> <carbohydrates> <kcal>
//   L <the 14 fields of a food line, FoodLineText.h>
//
// A P line opens a meal; the L lines after it, up to the next P, are its foods
// in order (there may be none). <date> is the card's date as stored, <meal> one
// of colazione, spuntino, pranzo, merenda, cena. The five texts are what the
// meal held before its foods were added, so that "Applica" of them and the
// lines gives the meal's stored texts again. Empty lines and lines starting
// with '#' are skipped (and not written back).
//
// The tie: <tie> is 16 lower-case hex digits, the first 8 bytes of the SHA-256
// of the card's stored date and of that meal's five stored fields, each as a
// length byte and its bytes (Windows-1252, trimmed as Scheda::fieldBytes trims
// them). A card holds a remembered meal when its date and meal fields give that
// tie; nothing else counts, so the tie holds through whatever happens around the
// card: a card deleted before it, cards appended or saved from another
// workstation, a diary put back from a copy. Two cards of one date whose meal
// has the same texts and numbers share one remembered meal (the same foods give
// the same texts); with other texts each has its own. A meal changed by hand, or
// by an older copy of the program, no longer gives its tie: it counts as typed
// by hand, and its lines go at the next save.
//
// Written only through SafeIo::replace under the diary's exclusive lock, in the
// same hold as the card it belongs to (saveCard), so another workstation never
// sees a remembered meal without its card; each write drops the meals no card
// holds any more, in a diary of up to kPruneCards cards (beyond, that would read
// the whole diary on every save; the meals left over are never used). Read
// capped, never through a link. A line that cannot be read
// makes its meal unusable: the meal's lines are kept and written back as they
// were, and the file is reported by name with the line. A file of another form
// or a later version is reported and never written over. The diary opens
// whatever the file holds.
class MealMemory {
public:
    static constexpr int kMeals = 5;
    // About 55 years of daily cards, 43 MB: read in a few tens of milliseconds.
    static constexpr qint64 kPruneCards = 20000;

    static QString pathOf(const QString &diaryPath);
    // The card's five fields of meal m (0 colazione ... 4 cena), foods first.
    static std::array<int, 5> fields(int meal);

    // Which meals (by the card's stored date and the meal) are read whole; the
    // foods of the others are kept as they stand in the file, unread, and
    // written back so. Empty: all are read.
    using Wanted = std::function<bool(const QString &date, int meal)>;

    // A missing file is an empty memory. False, with problem() set, when the
    // file is refused (a link, no regular file, too large) or cannot be read whole.
    bool load(const QString &path, const Wanted &wanted = {});
    // `path` only names the file in problem().
    void read(const QByteArray &data, const QString &path, const Wanted &wanted = {});
    QByteArray bytes() const;

    // In Italian, naming the file; empty when it was read whole.
    const QString &problem() const { return problem_; }
    // False for a file that must not be written over: refused, of another form
    // or version.
    bool writable() const { return writable_; }
    // Meals remembered (not counting damaged ones, counting those left unread).
    qsizetype size() const { return entries_.size(); }

    // A remembered meal with what ties it to its card, for merging two files.
    struct Block {
        QString date;
        int meal = 0;
        QByteArray tie;
        RememberedMeal remembered;
    };
    // The meals read whole, in the file's order.
    QList<Block> blocks() const;
    // Sets a meal: in place of the one of that meal and tie, else at the end.
    void set(const Block &b);

    CardMeals mealsOf(const TScheda &card) const;
    // The remembered meal with that tie, or null.
    const RememberedMeal *find(int meal, QByteArrayView tie) const;
    // Remembers each meal of `meals` whose lines still give the card's meal texts
    // (one changed by hand afterwards is typed by hand now). Returns those remembered.
    int remember(const TScheda &card, const CardMeals &meals);
    // Keeps only the meals a card of the diary holds; returns how many went.
    qsizetype prune(const DiaryFile &locked);

    // The tie of a meal of a stored record.
    static QByteArray tie(const char *record, int meal);
    // Whether meal m of the card (`record`, its stored bytes) is what the
    // remembered foods give, compared as stored.
    static bool holds(const TScheda &card, const QByteArray &record, int meal,
                      const RememberedMeal &remembered);

    // The remembered meals of a card of the diary; a problem with the file in
    // *problem (the meals are then those that could be read).
    static CardMeals forCard(const QString &diaryPath, const TScheda &card,
                             QString *problem = nullptr);

    // Saves the card as DiaryFile::save does, then its remembered meals in the
    // same hold of the diary's lock. The card's outcome is that of the diary; a
    // meals file that could not be written leaves the card saved and says why
    // in `problem`.
    struct Saved {
        DiaryFile::Result card;
        QString problem;
    };
    static Saved saveCard(const QString &diaryPath, const DiaryFile::Place &loaded,
                          const TScheda &card, const CardMeals &meals);

    // The foods of one meal most used in the 30 days up to today, most used
    // first, each with its usual quantity: the one used most often, the latest
    // on a tie. Only meals that a card of the diary still holds count.
    struct UsualFood {
        MealLine line; // the food as last stored, with its usual quantity
        int uses = 0;
        QDate last;
    };
    static QList<UsualFood> usualFoods(const QString &diaryPath, int meal, const QDate &today,
                                       int most = 20, QString *problem = nullptr);

private:
    struct Entry {
        QString date;
        int meal = 0;
        QByteArray tie;
        RememberedMeal remembered;
        QByteArray unread; // the block as it stands in the file, when not wanted
    };
    static QByteArray key(int meal, QByteArrayView tie);
    void put(Entry e);
    void reindex();

    QList<Entry> entries_;
    QHash<QByteArray, qsizetype> index_;
    QList<QByteArray> kept_; // lines of damaged meals, as they were
    QString problem_;
    bool writable_ = true;
};
