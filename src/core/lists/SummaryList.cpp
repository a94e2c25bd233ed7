#include "lists/SummaryList.h"

#include "lists/InHalves.h"
#include "lists/SummaryEntry.h"
#include "storage/DiaryFile.h"
#include "storage/Win1252.h"

#include <QFileInfo>

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {
constexpr std::array<unsigned char, 256> makeFold() {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<unsigned char>((b >= 'A' && b <= 'Z') ? b + ('a' - 'A') : b);
    return t;
}
// Only A to Z are folded; accented capitals stay as they are.
constexpr auto kFold = makeFold();

inline unsigned char fold(char c) { return kFold[static_cast<unsigned char>(c)]; }

// Horspool search on folded bytes: the whole list is scanned in a few
// milliseconds even at 100,000 entries.
class FoldedSearcher {
public:
    explicit FoldedSearcher(QByteArray key) : key_(std::move(key)) {
        const qsizetype m = key_.size();
        skip_.fill(m);
        for (qsizetype i = 0; i + 1 < m; ++i)
            skip_[static_cast<unsigned char>(key_[i])] = m - 1 - i;
    }

    // First match in [from, to) of s, or -1.
    qsizetype in(const char *s, qsizetype from, qsizetype to) const {
        const qsizetype m = key_.size();
        const auto *k = reinterpret_cast<const unsigned char *>(key_.constData());
        for (qsizetype pos = from; pos + m <= to;) {
            const unsigned char last = fold(s[pos + m - 1]);
            if (last == k[m - 1]) {
                qsizetype j = m - 2;
                while (j >= 0 && fold(s[pos + j]) == k[j])
                    --j;
                if (j < 0)
                    return pos;
            }
            pos += skip_[last];
        }
        return -1;
    }

private:
    QByteArray key_;
    std::array<qsizetype, 256> skip_{};
};
// Tens of megabytes are written once, front to back: in pages of 2 MB they
// cost one fault each instead of one per 4 KB.
void preferLargePages(char *p, qsizetype bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    if (std::uintptr_t(bytes) < 2 * kLarge)
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    // The whole large pages inside [p, p + bytes), found by offsets from p.
    char *const from = p + (kLarge - at % kLarge) % kLarge;
    char *const to = p + bytes - (at + std::uintptr_t(bytes)) % kLarge;
    if (to > from)
        ::madvise(from, std::size_t(to - from), MADV_HUGEPAGE);
#else
    Q_UNUSED(p);
    Q_UNUSED(bytes);
#endif
}
} // namespace

void SummaryList::clear() {
    buf_.clear();
    offsets_.assign(1, 0);
}

QByteArrayView SummaryList::bytes(int i) const {
    return QByteArrayView(buf_.constData() + offsets_[i], offsets_[i + 1] - offsets_[i]);
}

QString SummaryList::text(int i) const { return Win1252::decode(bytes(i)); }

QStringList SummaryList::texts() const {
    QStringList out;
    texts(out);
    return out;
}

void SummaryList::texts(QStringList &lines) const {
    lines.resize(size());
    QString *const d = lines.data();
    inHalves(size(), [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            d[i] = text(int(i));
    });
}

void SummaryList::append(QByteArrayView entry) {
    buf_.append(entry);
    offsets_.push_back(buf_.size());
}

bool SummaryList::load(const QString &diaryPath, qint64 first, qint64 end,
                       const std::atomic_bool *stop) {
    const auto going = [stop] { return !stop || !stop->load(std::memory_order_relaxed); };
    const auto appendFrom = [&](qint64 from) {
        return DiaryFile::forEachRecord(diaryPath, from, end,
                                        [&](qint64, const char *record) {
                                            if (Summary::isListed(record)) {
                                                Summary::appendEntry(record, buf_);
                                                offsets_.push_back(buf_.size());
                                            }
                                            return going();
                                        })
                   .ok() &&
               going();
    };
    const qint64 cards = qMin(end, QFileInfo(diaryPath).size() / Scheda::kSize) - first;
    if (cards <= 0 || cards >= (qint64(1) << 31) / Summary::kMaxEntry)
        return appendFrom(first);
    // Room for every entry at its longest, made once (a sixth of the records'
    // own size at most): the two halves of the range are read and summed up at
    // once, each into its own part, then joined in file order.
    const qsizetype start = buf_.size();
    buf_.reserve(start + cards * Summary::kMaxEntry); // exactly: resize alone would round up
    buf_.resize(start + cards * Summary::kMaxEntry);
    char *const base = buf_.data();
    preferLargePages(base + start, cards * Summary::kMaxEntry);
    struct Half {
        qsizetype begin = 0, end = 0; // bytes written, from base
        std::vector<qsizetype> ends;  // of each entry, from base
        bool read = true;
    } halves[2];
    inHalves(cards, [&](qsizetype from, qsizetype to) {
        Half &h = halves[from == 0 ? 0 : 1];
        h.begin = h.end = start + from * Summary::kMaxEntry;
        h.ends.reserve(std::size_t(to - from));
        h.read = DiaryFile::forEachRecord(diaryPath, first + from, first + to,
                                          [&](qint64, const char *r) {
                                              if (Summary::isListed(r)) {
                                                  h.end =
                                                      Summary::writeEntry(r, base + h.end) - base;
                                                  h.ends.push_back(h.end);
                                              }
                                              return going();
                                          })
                     .ok() &&
                 going();
    });
    offsets_.reserve(offsets_.size() + halves[0].ends.size() + halves[1].ends.size());
    offsets_.insert(offsets_.end(), halves[0].ends.begin(), halves[0].ends.end());
    qsizetype written = halves[0].end;
    if (halves[0].read) {
        const Half &h = halves[1];
        std::memmove(base + written, base + h.begin, std::size_t(h.end - h.begin));
        for (const qsizetype e : h.ends)
            offsets_.push_back(e - h.begin + written);
        written += h.end - h.begin;
    }
    buf_.resize(written);
    if (!halves[0].read || !halves[1].read)
        return false;
    return appendFrom(first + cards); // cards added since the size was taken
}

QString SummaryList::foldKey(QStringView typed) {
    QString key = typed.toString();
    for (QChar &c : key)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return key;
}

int SummaryList::find(QStringView key, int start, bool testStart) const {
    const int n = size();
    if (key.isEmpty() || n == 0)
        return -1;
    // Entries hold only what Windows-1252 can; a key character outside it
    // can match nothing (and must not turn into a '?' that would).
    QByteArray bytes = Win1252::encode(foldKey(key));
    if (bytes.size() != key.size()) // a surrogate pair: outside the code page
        return -1;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '?' && key[i] != u'?')
            return -1;
    const qsizetype m = bytes.size();
    const FoldedSearcher searcher(std::move(bytes));
    // The entries lie end to end in one buffer: search it in one sweep and
    // drop a match that runs from one entry into the next.
    const auto entryAt = [this](qsizetype pos) {
        return static_cast<int>(std::upper_bound(offsets_.begin(), offsets_.end(), pos) -
                                offsets_.begin()) -
               1;
    };
    const auto sweep = [&](int firstEntry, int endEntry) {
        qsizetype pos = offsets_[firstEntry];
        const qsizetype end = offsets_[endEntry];
        while ((pos = searcher.in(buf_.constData(), pos, end)) >= 0) {
            const int k = entryAt(pos);
            if (pos + m <= offsets_[k + 1])
                return k;
            pos = offsets_[k + 1];
        }
        return -1;
    };
    // From the first entry to test to the last, then round from the top.
    const int first = testStart ? start : (start + 1) % n;
    const int found = sweep(first, n);
    return found >= 0 ? found : sweep(0, first);
}
