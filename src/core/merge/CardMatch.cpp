#include "merge/CardMatch.h"

#include "storage/Scheda.h"
#include "trend/Trend.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// Header only: the hash is built into the program, no library goes with it.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace CardMatch {
namespace {
struct KeyHash {
    std::size_t operator()(const Key &k) const noexcept {
        return std::size_t(k.low ^ (quint64(quint32(k.day)) * 0x9E3779B97F4A7C15ULL));
    }
};

using Dated = std::pair<qint32, qint64>; // day, card
} // namespace

Key keyOf(const char *record) {
    // The fields as read, each after its length: no two different cards give
    // the same bytes.
    char buf[Scheda::kSize];
    std::size_t n = 0;
    for (int f = 0; f < Scheda::kFieldCount; ++f) {
        const QByteArrayView v = Scheda::fieldBytes(record, f);
        buf[n++] = char(v.size());
        if (!v.isEmpty())
            std::memcpy(buf + n, v.data(), std::size_t(v.size()));
        n += std::size_t(v.size());
    }
    const XXH128_hash_t h = XXH3_128bits(buf, n);
    const QDate day = Trend::parseDate(Scheda::fieldBytes(record, Scheda::Data));
    return Key{day.isValid() ? qint32(day.toJulianDay()) : 0, h.low64, h.high64};
}

Result match(const std::vector<Key> &ours, const std::vector<Key> &theirs) {
    Result r;
    const auto nOurs = qint64(ours.size()), nTheirs = qint64(theirs.size());
    r.theirsMatch.assign(std::size_t(nTheirs), -1);
    std::unordered_map<Key, qint64, KeyHash> oursByKey;
    oursByKey.reserve(ours.size());
    for (qint64 i = nOurs - 1; i >= 0; --i) // the first of equal cards stays
        oursByKey[ours[std::size_t(i)]] = i;
    std::unordered_set<Key, KeyHash> theirsKeys(theirs.begin(), theirs.end());

    std::vector<Dated> pending; // theirs cards ours does not hold, with a date
    for (qint64 j = 0; j < nTheirs; ++j) {
        const Key &k = theirs[std::size_t(j)];
        if (const auto it = oursByKey.find(k); it != oursByKey.end()) {
            r.theirsMatch[std::size_t(j)] = it->second;
            ++r.identical;
        } else if (k.day == 0) {
            r.added.push_back(j);
        } else {
            pending.emplace_back(k.day, j);
        }
    }
    std::vector<Dated> free; // ours cards theirs does not hold, with a date
    for (qint64 i = 0; i < nOurs; ++i) {
        const Key &k = ours[std::size_t(i)];
        if (theirsKeys.count(k) == 0) {
            ++r.oursOnly;
            if (k.day != 0)
                free.emplace_back(k.day, i);
        }
    }
    std::sort(pending.begin(), pending.end());
    std::sort(free.begin(), free.end());
    // Walks both by date: cards of one date face each other in order.
    auto f = free.begin();
    for (auto p = pending.begin(); p != pending.end(); ++p) {
        while (f != free.end() && f->first < p->first)
            ++f;
        if (f != free.end() && f->first == p->first) {
            r.conflicts.push_back({f->second, p->second, Choice::KeepOurs});
            r.theirsMatch[std::size_t(p->second)] = f->second;
            --r.oursOnly;
            ++f;
        } else {
            r.added.push_back(p->second);
        }
    }
    std::sort(r.added.begin(), r.added.end());
    return r;
}

bool changes(const Result &r) {
    return !r.added.empty() ||
           std::any_of(r.conflicts.begin(), r.conflicts.end(),
                       [](const Conflict &c) { return c.choice != Choice::KeepOurs; });
}

std::vector<Source> mergedOrder(const std::vector<Key> &ours, const std::vector<Key> &theirs,
                                const Result &r) {
    // Every card of the result has an id: ours card i is i (the place it
    // keeps, whatever card fills it), theirs card j brought in is nOurs + j.
    const auto nOurs = qint64(ours.size()), nTheirs = qint64(theirs.size());
    const qint64 start = nOurs + nTheirs; // what cards before any other follow
    std::vector<qint64> replacedBy(std::size_t(nOurs), -1);
    std::vector<char> keptBoth(std::size_t(nTheirs), 0);
    for (const Conflict &c : r.conflicts) {
        if (c.choice == Choice::TakeTheirs)
            replacedBy[std::size_t(c.ours)] = c.theirs;
        else if (c.choice == Choice::KeepBoth)
            keptBoth[std::size_t(c.theirs)] = 1;
    }
    std::vector<char> isAdded(std::size_t(nTheirs), 0);
    for (const qint64 j : r.added)
        isAdded[std::size_t(j)] = 1;

    // Dated cards by (day, place, second of a kept pair).
    struct Dated {
        qint32 day;
        qint64 major;
        int minor;
        qint64 id;
    };
    std::vector<Dated> dated;
    dated.reserve(std::size_t(nOurs) + r.added.size() + r.conflicts.size());
    // An undated card follows its anchor: first child and next sibling lists.
    std::vector<qint64> firstChild(std::size_t(start + 1), -1),
        lastChild(std::size_t(start + 1), -1), nextSibling(std::size_t(start), -1);
    const auto follow = [&](qint64 id, qint64 anchor) {
        const auto a = std::size_t(anchor);
        if (lastChild[a] < 0)
            firstChild[a] = id;
        else
            nextSibling[std::size_t(lastChild[a])] = id;
        lastChild[a] = id;
    };
    for (qint64 i = 0; i < nOurs; ++i) {
        if (const qint32 day = ours[std::size_t(i)].day; day != 0)
            dated.push_back({day, i, 0, i});
        else
            follow(i, i == 0 ? start : i - 1);
    }
    // Where a theirs card stands in the result: itself when brought in, else
    // the place of the ours card it is (or faces).
    const auto placeOf = [&](qint64 j) {
        const auto u = std::size_t(j);
        return isAdded[u] || keptBoth[u] ? nOurs + j : r.theirsMatch[u];
    };
    for (const Conflict &c : r.conflicts)
        if (c.choice == Choice::KeepBoth)
            dated.push_back({theirs[std::size_t(c.theirs)].day, c.ours, 1, nOurs + c.theirs});
    for (const qint64 j : r.added) {
        if (const qint32 day = theirs[std::size_t(j)].day; day != 0)
            dated.push_back({day, nOurs + j, 0, nOurs + j});
        else
            follow(nOurs + j, j == 0 ? start : placeOf(j - 1));
    }
    std::sort(dated.begin(), dated.end(), [](const Dated &a, const Dated &b) {
        return std::tie(a.day, a.major, a.minor) < std::tie(b.day, b.major, b.minor);
    });

    std::vector<Source> out;
    out.reserve(std::size_t(nOurs) + r.added.size() + r.conflicts.size());
    const auto put = [&](qint64 id) {
        if (id >= nOurs)
            out.push_back({true, id - nOurs});
        else if (const qint64 j = replacedBy[std::size_t(id)]; j >= 0)
            out.push_back({true, j});
        else
            out.push_back({false, id});
    };
    // The undated cards after a card, depth first, without recursion: a diary
    // may hold thousands of them in a row.
    std::vector<qint64> stack;
    const auto putFollowers = [&](qint64 anchor) {
        qint64 c = firstChild[std::size_t(anchor)];
        for (;;) {
            if (c >= 0) {
                put(c);
                stack.push_back(nextSibling[std::size_t(c)]);
                c = firstChild[std::size_t(c)];
            } else if (!stack.empty()) {
                c = stack.back();
                stack.pop_back();
            } else {
                return;
            }
        }
    };
    putFollowers(start);
    for (const Dated &d : dated) {
        put(d.id);
        putFollowers(d.id);
    }
    return out;
}
} // namespace CardMatch
