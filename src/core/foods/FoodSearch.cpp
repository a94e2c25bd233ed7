#include "foods/FoodSearch.h"

#include <algorithm>

FoodSearch::FoodSearch(const FoodTable *table) : table_(table) {
    if (!table_)
        return;
    entries_.reserve(table_->italianNames().size() + table_->foods().size());
    for (const ItalianName &n : table_->italianNames())
        entries_.append({n.name, fold(n.name), Kind::Italian, n.food});
    for (qsizetype i = 0; i < table_->foods().size(); ++i) {
        const QString &name = table_->foods()[i].name;
        entries_.append({name, fold(name), Kind::English, int(i)});
    }
}

void FoodSearch::setPersonal(const QList<Food> &personal) {
    entries_.remove(0, tableStart_);
    personal_ = personal;
    QList<Entry> mine;
    for (qsizetype i = 0; i < personal_.size(); ++i)
        mine.append({personal_[i].name, fold(personal_[i].name), Kind::Personal, int(i)});
    tableStart_ = mine.size();
    entries_ = mine + entries_;
}

const Food &FoodSearch::food(int i) const {
    const Entry &e = entries_[i];
    return e.kind == Kind::Personal ? personal_[e.food] : table_->foods()[e.food];
}

QString FoodSearch::fold(const QString &text) {
    // Most names are plain ASCII: decomposing them would change nothing and
    // costs more than the rest of opening the window.
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const QString d = ascii ? text : text.normalized(QString::NormalizationForm_D).toCaseFolded();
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

QList<int> FoodSearch::search(const QString &query) const {
    QStringList words = fold(query).split(u' ', Qt::SkipEmptyParts);
    for (QString &w : words)
        w.prepend(u' ');
    QList<int> hits;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const QString &key = entries_[i].key;
        if (std::all_of(words.cbegin(), words.cend(),
                        [&](const QString &w) { return key.contains(w); }))
            hits.append(int(i));
    }
    // Within a kind, names that start with the first word come first, then
    // shorter names (the plain food before its variants), then by name.
    const QString first = words.isEmpty() ? QString() : words.first();
    auto rank = [&](int i) {
        const Entry &e = entries_[i];
        return std::tuple(int(e.kind), first.isEmpty() || !e.key.startsWith(first), e.key.size());
    };
    std::stable_sort(hits.begin(), hits.end(), [&](int a, int b) {
        const auto ra = rank(a), rb = rank(b);
        if (ra != rb)
            return ra < rb;
        return entries_[a].key < entries_[b].key;
    });
    return hits;
}
