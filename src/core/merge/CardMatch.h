#pragma once

#include <QtGlobal>

#include <vector>

// Matching the cards of two diaries, "ours" (the diary that is written) and
// "theirs" (the file merged into it). A card is known by its date and a hash of
// its fields as the program reads them (trimmed, the length byte's rule
// applied), so blanks or bytes after a field's text that another program left
// there are no difference; the hash is 128 bits wide, so two different cards
// never pass for one.
//
// - A theirs card whose date and fields some ours card has is identical:
//   nothing to do (a card twice on one side is the same card).
// - The other theirs cards of a date that ours holds cards of too are paired
//   with those ours cards (in each diary's order) as conflicts; theirs cards
//   of that date left over are added.
// - Theirs cards of a date ours lacks, or with no real date, are added.
namespace CardMatch {
struct Key {
    qint32 day = 0; // Julian day of the card's date; 0 when it holds no real day
    quint64 low = 0, high = 0;
    bool operator==(const Key &o) const = default;
};
// The key of one stored record of Scheda::kSize bytes.
Key keyOf(const char *record);

enum class Choice : quint8 { KeepOurs, TakeTheirs, KeepBoth };
struct Conflict {
    qint64 ours = -1; // 0-based card of each side
    qint64 theirs = -1;
    Choice choice = Choice::KeepOurs;
};

struct Result {
    std::vector<qint64> added;       // theirs cards, in theirs' order
    std::vector<Conflict> conflicts; // by date, then in ours' order
    qint64 identical = 0;            // theirs cards ours holds already
    qint64 oursOnly = 0;             // ours cards that theirs does not hold
    std::vector<qint64> theirsMatch; // per theirs card: the ours card it is or faces; -1 none
};
Result match(const std::vector<Key> &ours, const std::vector<Key> &theirs);

// Whether the choices made change the diary at all.
bool changes(const Result &r);

// One card of the merged diary: theirs card `index`, or ours card `index`
// (for a conflict taken from theirs, the theirs card that takes its place).
struct Source {
    bool theirs = false;
    qint64 index = 0;
    bool operator==(const Source &o) const = default;
};
// The merged diary, ordered by date (cards of one date in ours' order, then
// theirs'); a card with no real date keeps its place after the card it
// followed in its own diary.
std::vector<Source> mergedOrder(const std::vector<Key> &ours, const std::vector<Key> &theirs,
                                const Result &r);
} // namespace CardMatch
