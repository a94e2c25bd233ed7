#include "foods/FoodSearch.h"

#include <algorithm>
#include <tuple>

namespace {
// A word of the query, with the strings that find it in a key.
struct QueryWord {
    QString stem;       // " " and what every form starts with: no key without it matches
    QString prefix;     // " word": the start of a word of the name
    QStringList wholes; // " word " and " form " for its other number
};

QueryWord queryWord(const QString &w) {
    QueryWord q;
    q.prefix = u' ' + w;
    q.wholes << q.prefix + u' ';
    qsizetype common = w.size();
    QStringList forms = FoodSearch::otherNumber(w);
    // The English names are mostly plural: "apple" is "Apples" as a whole word.
    if (w.size() >= 3) {
        forms << w + u's' << w + QStringLiteral("es");
        if (w.endsWith(u's'))
            forms << w.chopped(1);
    }
    for (const QString &f : forms) {
        // "aglio" is not "agli" as in "agli spinaci".
        if (FoodSearch::isLinkWord(f))
            continue;
        q.wholes << u' ' + f + u' ';
        qsizetype i = 0;
        while (i < common && i < f.size() && f[i] == w[i])
            ++i;
        common = i;
    }
    q.stem = u' ' + w.left(common);
    return q;
}

// 0: the word is not in the key; 1: only as the start of a word; 2: whole.
int wordMatch(const QString &key, const QueryWord &w) {
    if (!key.contains(w.stem))
        return 0;
    for (const QString &f : w.wholes)
        if (key.contains(f))
            return 2;
    return key.contains(w.prefix) ? 1 : 0;
}

bool startsWithWord(const QString &key, const QueryWord &w) {
    return key.startsWith(w.prefix) ||
           std::any_of(w.wholes.cbegin(), w.wholes.cend(),
                       [&](const QString &f) { return key.startsWith(f); });
}

// How well a key holds the query: words found only as a start, and whether the
// name begins with the first word; false when a word is missing.
bool matchKey(const QString &key, const QList<QueryWord> &words, int &partial, bool &late) {
    partial = 0;
    for (const QueryWord &w : words) {
        const int m = wordMatch(key, w);
        if (m == 0)
            return false;
        partial += m == 1;
    }
    late = !words.isEmpty() && !startsWithWord(key, words.first());
    return true;
}

QString entryKey(const QString &name) { return FoodSearch::fold(name) + u' '; }
} // namespace

FoodSearch::FoodSearch(const FoodTable *table) : table_(table) {
    if (!table_)
        return;
    const QList<Food> &foods = table_->foods();
    entries_.reserve(table_->italianNames().size() + foods.size());
    QList<bool> named(foods.size(), false);
    for (const ItalianName &n : table_->italianNames()) {
        // The first Italian name of a food also answers to its English name;
        // the English row itself would only repeat the food.
        QString english;
        if (!named[n.food])
            english = entryKey(foods[n.food].name);
        named[n.food] = true;
        entries_.append({n.name, entryKey(n.name), english, Kind::Italian, n.food});
    }
    for (qsizetype i = 0; i < foods.size(); ++i)
        if (!named[i])
            entries_.append({foods[i].name, entryKey(foods[i].name), {}, Kind::English, int(i)});
}

void FoodSearch::setPersonal(const QList<Food> &personal) {
    entries_.remove(0, tableStart_);
    personal_ = personal;
    QList<Entry> mine;
    for (qsizetype i = 0; i < personal_.size(); ++i)
        mine.append({personal_[i].name, entryKey(personal_[i].name), {}, Kind::Personal, int(i)});
    tableStart_ = mine.size();
    entries_ = mine + entries_;
}

const Food &FoodSearch::food(int i) const {
    const Entry &e = entries_[i];
    return e.kind == Kind::Personal ? personal_[e.food] : table_->foods()[e.food];
}

namespace {
// The letter an accented Latin-1 letter is written on ("È", "è" -> 'e'), or
// 0 for one that has none (æ, ø, ß, ×): what decomposing and case folding give.
char16_t latinBase(char16_t u) {
    // U+00C0 to U+00DF; the small letters U+00E0 to U+00FF are 0x20 above.
    static constexpr char16_t kBase[32] = {u'a', u'a', u'a', u'a', u'a', u'a', 0,    u'c',
                                           u'e', u'e', u'e', u'e', u'i', u'i', u'i', u'i',
                                           0,    u'n', u'o', u'o', u'o', u'o', u'o', 0,
                                           0,    u'u', u'u', u'u', u'u', u'y', 0,    0};
    if (u == 0xFF) // ÿ
        return u'y';
    if (u >= 0xE0 && u <= 0xFE)
        u = char16_t(u - 0x20);
    return u >= 0xC0 && u <= 0xDF ? kBase[u - 0xC0] : char16_t(0);
}
} // namespace

QString FoodSearch::fold(const QString &text) {
    // Most names are ASCII or Latin-1: decomposing them would give the plain
    // letter the table gives, and costs more than the rest of opening the window.
    const bool latin = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x80 || latinBase(c.unicode()) != 0;
    });
    QString d;
    if (latin) {
        d = text;
        for (QChar &c : d)
            if (c.unicode() >= 0x80)
                c = QChar(latinBase(c.unicode()));
    } else {
        d = text.normalized(QString::NormalizationForm_D).toCaseFolded();
    }
    QString out(d.size() + 1, Qt::Uninitialized);
    QChar *o = out.data();
    QChar *const begin = o;
    bool space = true;
    for (QChar c : d) {
        const char16_t u = c.unicode();
        const bool word = u < 0x80 ? (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                                         (u >= u'A' && u <= u'Z')
                                   : c.isLetterOrNumber();
        if (word) {
            if (space)
                *o++ = u' ';
            space = false;
            *o++ = (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
        } else if (u < 0x80 || c.category() != QChar::Mark_NonSpacing) {
            space = true;
        }
    }
    out.truncate(o - begin);
    return out;
}

QStringList FoodSearch::otherNumber(const QString &w) {
    // Short words ("te", "di") and words ending otherwise ("mais", "yogurt")
    // have one form.
    if (w.size() < 3)
        return {};
    if (w == u"uovo")
        return {QStringLiteral("uova")};
    if (w == u"uova")
        return {QStringLiteral("uovo")};
    const QString base = w.chopped(1);
    const QChar last = w.back();
    const QChar before = base.back();
    const bool hard = before == u'c' || before == u'g'; // the sound an 'h' keeps
    const auto ends = [&](const char *s) { return w.endsWith(QLatin1String(s)); };
    if (last == u'a') {
        if (ends("cia") || ends("gia")) // arancia: arance, arancie
            return {w.chopped(2) + u'e', base + u'e'};
        return {hard ? base + QStringLiteral("he") : base + u'e'}; // pesca: pesche
    }
    if (last == u'o') {
        if (hard) // fico: fichi; asparago: asparagi
            return {base + QStringLiteral("hi"), base + u'i'};
        if (before == u'i') // finocchio: finocchi
            return {base};
        return {base + u'i'};
    }
    if (last == u'e') {
        if (ends("che") || ends("ghe")) // albicocche: albicocca
            return {w.chopped(2) + u'a'};
        if (ends("cie") || ends("gie")) // ciliegie: ciliegia
            return {base + u'a'};
        if (hard) // noce: noci; arance: arancia; but pesce is never pesca
            return {base + u'i', base + QStringLiteral("ia")};
        return {base + u'i', base + u'a'}; // mele: mela; peperone: peperoni
    }
    if (last == u'i') {
        if (ends("chi") || ends("ghi")) // funghi: fungo; finocchi: finocchio
            return {w.chopped(2) + u'o', w + u'o'};
        // pomodori: pomodoro; noci: noce; formaggi: formaggio
        return {base + u'o', base + u'e', w + u'o'};
    }
    return {};
}

bool FoodSearch::isLinkWord(const QString &w) {
    // Articles and prepositions, as folded ("all'uovo" gives "all" and "uovo").
    static const QStringList words = {
        QStringLiteral("a"),     QStringLiteral("ad"),    QStringLiteral("agli"),
        QStringLiteral("ai"),    QStringLiteral("al"),    QStringLiteral("all"),
        QStringLiteral("alla"),  QStringLiteral("alle"),  QStringLiteral("allo"),
        QStringLiteral("con"),   QStringLiteral("d"),     QStringLiteral("da"),
        QStringLiteral("dal"),   QStringLiteral("dall"),  QStringLiteral("dalla"),
        QStringLiteral("dei"),   QStringLiteral("del"),   QStringLiteral("dell"),
        QStringLiteral("della"), QStringLiteral("delle"), QStringLiteral("dello"),
        QStringLiteral("degli"), QStringLiteral("di"),    QStringLiteral("e"),
        QStringLiteral("ed"),    QStringLiteral("gli"),   QStringLiteral("i"),
        QStringLiteral("il"),    QStringLiteral("in"),    QStringLiteral("l"),
        QStringLiteral("la"),    QStringLiteral("le"),    QStringLiteral("lo"),
        QStringLiteral("nel"),   QStringLiteral("nell"),  QStringLiteral("nella"),
        QStringLiteral("o"),     QStringLiteral("per"),   QStringLiteral("su"),
        QStringLiteral("sul"),   QStringLiteral("sull"),  QStringLiteral("un"),
        QStringLiteral("una"),   QStringLiteral("uno")};
    return words.contains(w);
}

QList<int> FoodSearch::search(const QString &query) const {
    // "Petto di pollo" must find "Pollo, petto": the words that only link
    // others count for nothing, unless the query has no other word.
    QStringList typed = fold(query).split(u' ', Qt::SkipEmptyParts);
    QStringList meaning;
    for (const QString &w : typed)
        if (!isLinkWord(w))
            meaning << w;
    QList<QueryWord> words;
    for (const QString &w : meaning.isEmpty() ? typed : meaning)
        words << queryWord(w);

    struct Hit {
        int entry;
        int group; // personal, Italian name, Italian by its English name, English only
        int partial;
        bool late;
    };
    QList<Hit> hits;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const Entry &e = entries_[i];
        int partial = 0;
        bool late = false;
        if (matchKey(e.key, words, partial, late))
            hits.append({int(i), e.kind == Kind::English ? 3 : int(e.kind), partial, late});
        else if (!e.english.isEmpty() && matchKey(e.english, words, partial, late))
            hits.append({int(i), 2, partial, late});
    }
    // Then shorter names (the plain food before its variants), then by name.
    const auto rank = [this](const Hit &h) {
        return std::tuple(h.group, h.partial, h.late, entries_[h.entry].key.size());
    };
    std::stable_sort(hits.begin(), hits.end(), [&](const Hit &a, const Hit &b) {
        const auto ra = rank(a), rb = rank(b);
        if (ra != rb)
            return ra < rb;
        return entries_[a.entry].key < entries_[b.entry].key;
    });
    QList<int> out;
    out.reserve(hits.size());
    for (const Hit &h : hits)
        out.append(h.entry);
    return out;
}
