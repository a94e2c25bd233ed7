#include "foods/MealMemory.h"

#include "foods/FoodLineText.h"
#include "storage/DiaryCompanions.h"
#include "storage/Formats.h"
#include "storage/SafeIo.h"
#include "trend/Trend.h"

#include <QCryptographicHash>
#include <QDir>
#include <QIODevice>
#include <QSet>

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

namespace {
constexpr QByteArrayView kMagic = "NUTREVO-PASTI 1";
constexpr const char *kMealWords[MealMemory::kMeals] = {"colazione", "spuntino", "pranzo",
                                                        "merenda", "cena"};
constexpr int kTieDigits = 16;
constexpr int kUsualDays = 30;

int mealOf(QByteArrayView word) {
    for (int m = 0; m < MealMemory::kMeals; ++m)
        if (word == kMealWords[m])
            return m;
    return -1;
}

bool isTie(QByteArrayView t) {
    return t.size() == kTieDigits && std::all_of(t.begin(), t.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

MealTexts typedOf(const FoodLineText::Fields &f, bool *ok) {
    MealTexts t;
    QString *into[] = {&t.foods, &t.proteine, &t.grassi, &t.carbo, &t.kcal};
    for (int i = 0; i < 5; ++i)
        *ok = *ok && FoodLineText::unescape(f[4 + i], *into[i]);
    return t;
}

QString damaged(const QString &path, int line, qsizetype meals) {
    return QStringLiteral("Il file \"%1\" è danneggiato (riga %2): %3 non si possono usare e "
                          "sono conservati nel file così come sono. Il diario si usa "
                          "normalmente.")
        .arg(QDir::toNativeSeparators(path))
        .arg(line)
        .arg(meals == 1 ? QStringLiteral("un pasto ricordato")
                        : QStringLiteral("%1 pasti ricordati").arg(meals));
}

QString notOurs(const QString &path) {
    return QStringLiteral("Il file \"%1\" non è un elenco di pasti che questa versione del "
                          "programma sa leggere: non viene usato né modificato. Il diario si usa "
                          "normalmente.")
        .arg(QDir::toNativeSeparators(path));
}
} // namespace

bool RememberedMeal::partlyTyped() const { return !Formats::trim(typed.foods).isEmpty(); }

std::array<int, 5> MealMemory::fields(int m) {
    using namespace Scheda;
    return {Colazione + m, ColProteine + m, ColGrassi + m, ColCarbo + m, ColKcal + m};
}

QString MealMemory::pathOf(const QString &diaryPath) {
    return DiaryCompanions::beside(diaryPath, DiaryCompanions::kMeals);
}

QByteArray MealMemory::key(int meal, QByteArrayView tie) {
    QByteArray k(1, char('0' + meal));
    return k.append(tie);
}

QByteArray MealMemory::tie(const char *record, int meal) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    const auto add = [&h](QByteArrayView bytes) {
        const char length = char(bytes.size());
        h.addData(QByteArrayView(&length, 1));
        h.addData(bytes);
    };
    add(Scheda::fieldBytes(record, Scheda::Data));
    for (int f : fields(meal))
        add(Scheda::fieldBytes(record, f));
    return h.result().left(kTieDigits / 2).toHex();
}

void MealMemory::put(Entry e) {
    const QByteArray k = key(e.meal, e.tie);
    const auto it = index_.constFind(k);
    if (it != index_.constEnd()) {
        entries_[*it] = std::move(e);
        return;
    }
    index_.insert(k, entries_.size());
    entries_.append(std::move(e));
}

void MealMemory::reindex() {
    index_.clear();
    for (qsizetype i = 0; i < entries_.size(); ++i)
        index_.insert(key(entries_[i].meal, entries_[i].tie), i);
}

bool MealMemory::load(const QString &path, const Wanted &wanted) {
    QByteArray data;
    const SafeIo::Problem p = SafeIo::readCapped(path, DiaryCompanions::kMeals.cap, data);
    if (p != SafeIo::Problem::None && p != SafeIo::Problem::Missing) {
        entries_.clear();
        index_.clear();
        kept_.clear();
        problem_ = SafeIo::message(p, path);
        // Whatever stands there is not replaced behind the user's back.
        writable_ = false;
        return false;
    }
    read(data, path, wanted);
    return problem_.isEmpty();
}

void MealMemory::read(const QByteArray &data, const QString &path, const Wanted &wanted) {
    entries_.clear();
    index_.clear();
    kept_.clear();
    problem_.clear();
    writable_ = true;
    if (data.isEmpty())
        return;
    Entry current;
    const FoodLineText::Blocks blocks = FoodLineText::readBlocks(
        data, kMagic, "P", "L",
        [&](const FoodLineText::Fields &f) {
            current = Entry{};
            bool ok = f.size() == 9 && FoodLineText::unescape(f[1], current.date);
            current.meal = ok ? mealOf(f[2]) : -1;
            ok = ok && current.meal >= 0 && isTie(f[3]);
            current.tie = f[3].toByteArray();
            if (!ok)
                return FoodLineText::Head::Bad;
            // Years of meals: only those asked for are worth reading.
            if (wanted && !wanted(current.date, current.meal))
                return FoodLineText::Head::Skip;
            current.remembered.typed = typedOf(f, &ok);
            return ok ? FoodLineText::Head::Read : FoodLineText::Head::Bad;
        },
        [&](MealLine &&l) { current.remembered.lines.append(std::move(l)); },
        [&](bool whole, QByteArrayView skipped) {
            current.unread = skipped.toByteArray();
            if (whole)
                put(std::move(current));
        });
    if (!blocks.ours) {
        problem_ = notOurs(path);
        writable_ = false;
        entries_.clear();
        index_.clear();
        return;
    }
    kept_ = blocks.kept;
    if (blocks.firstBad)
        problem_ = damaged(path, blocks.firstBad, kept_.size());
}

QByteArray MealMemory::bytes() const {
    QByteArray b = kMagic.toByteArray() + '\n';
    for (const Entry &e : entries_) {
        if (!e.unread.isEmpty()) {
            b += e.unread + '\n';
            continue;
        }
        const MealTexts &t = e.remembered.typed;
        b += "P\t" + FoodLineText::escape(e.date) + '\t' + kMealWords[e.meal] + '\t' + e.tie;
        for (const QString *s : {&t.foods, &t.proteine, &t.grassi, &t.carbo, &t.kcal})
            b += '\t' + FoodLineText::escape(*s);
        b += '\n';
        for (const MealLine &l : e.remembered.lines)
            b += "L\t" + FoodLineText::write(l) + '\n';
    }
    for (const QByteArray &k : kept_)
        b += k + '\n';
    return b;
}

QList<MealMemory::Block> MealMemory::blocks() const {
    QList<Block> out;
    for (const Entry &e : entries_)
        if (e.unread.isEmpty())
            out.append({e.date, e.meal, e.tie, e.remembered});
    return out;
}

void MealMemory::set(const Block &b) { put({b.date, b.meal, b.tie, b.remembered, {}}); }

const RememberedMeal *MealMemory::find(int meal, QByteArrayView tie) const {
    const auto it = index_.constFind(key(meal, tie));
    return it == index_.constEnd() || !entries_[*it].unread.isEmpty() ? nullptr
                                                                      : &entries_[*it].remembered;
}

CardMeals MealMemory::mealsOf(const TScheda &card) const {
    CardMeals out;
    if (entries_.isEmpty())
        return out;
    const QByteArray record = card.toBytes();
    for (int m = 0; m < kMeals; ++m)
        if (const RememberedMeal *r = find(m, tie(record.constData(), m)))
            out[m] = *r;
    return out;
}

bool MealMemory::holds(const TScheda &card, const QByteArray &record, int meal,
                       const RememberedMeal &remembered) {
    const MealApply::Result r = remembered.texts();
    if (r.outcome != MealApply::Outcome::Applied)
        return false;
    TScheda made = card;
    const std::array<int, 5> mealFields = fields(meal);
    const QString *texts[] = {&r.texts.foods, &r.texts.proteine, &r.texts.grassi, &r.texts.carbo,
                              &r.texts.kcal};
    for (int i = 0; i < 5; ++i)
        made[mealFields[i]] = *texts[i];
    return tie(made.toBytes().constData(), meal) == tie(record.constData(), meal);
}

int MealMemory::remember(const TScheda &card, const CardMeals &meals) {
    const QByteArray record = card.toBytes();
    const QString date = Scheda::readField(record.constData(), Scheda::Data);
    int done = 0;
    for (int m = 0; m < kMeals; ++m) {
        // What the lines give, stored as the card stores it, must be the card's meal.
        if (!meals[m] || !holds(card, record, m, *meals[m]))
            continue;
        put({date, m, tie(record.constData(), m), *meals[m], {}});
        ++done;
    }
    return done;
}

qsizetype MealMemory::prune(const DiaryFile &locked) {
    if (entries_.isEmpty())
        return 0;
    QHash<QString, unsigned> mealsOn; // date -> meals remembered on it
    for (const Entry &e : entries_)
        mealsOn[e.date] |= 1u << e.meal;
    QSet<QByteArray> held;
    const bool read =
        locked
            .forEach(0, std::numeric_limits<qint64>::max(),
                     [&](qint64, const char *record) {
                         const auto it = mealsOn.constFind(Scheda::readField(record, Scheda::Data));
                         if (it == mealsOn.constEnd())
                             return true;
                         for (int m = 0; m < kMeals; ++m)
                             if (*it & (1u << m))
                                 held.insert(key(m, tie(record, m)));
                         return true;
                     })
            .ok();
    if (!read)
        return 0; // never drop what could not be checked
    const qsizetype before = entries_.size();
    entries_.removeIf([&](const Entry &e) { return !held.contains(key(e.meal, e.tie)); });
    reindex();
    return before - entries_.size();
}

CardMeals MealMemory::forCard(const QString &diaryPath, const TScheda &card, QString *problem) {
    const QString date = Formats::trim(card[Scheda::Data]);
    MealMemory memory;
    memory.load(pathOf(diaryPath), [&date](const QString &d, int) { return d == date; });
    if (problem)
        *problem = memory.problem();
    return memory.mealsOf(card);
}

MealMemory::Saved MealMemory::saveCard(const QString &diaryPath, const DiaryFile::Place &loaded,
                                       const TScheda &card, const CardMeals &meals) {
    Saved out;
    const bool any = std::any_of(meals.begin(), meals.end(), [](const auto &m) { return !!m; });
    const QString path = pathOf(diaryPath);
    out.card = DiaryFile::save(diaryPath, loaded, card, [&](const DiaryFile &locked) {
        MealMemory memory;
        // The meals of other cards go back as they are: only their ties count.
        memory.load(path, [](const QString &, int) { return false; });
        if (!memory.writable()) {
            // Said when the diary was opened; said again only when meals are lost.
            if (any)
                out.problem = memory.problem() +
                              QStringLiteral(" Gli alimenti dei pasti di questa scheda non sono "
                                             "stati ricordati.");
            return;
        }
        if (!any && memory.size() == 0)
            return; // nothing to remember, nothing to drop: no file made
        const QByteArray before = memory.bytes();
        // Dropping the meals no card holds reads the whole diary: a long diary
        // skips it, so that its save stays one write of the card. The meals left
        // over are never used, since no card gives their tie.
        if (locked.count() <= kPruneCards)
            memory.prune(locked);
        memory.remember(card, meals);
        const QByteArray after = memory.bytes();
        if (after == before)
            return;
        if (SafeIo::replace(path, [&after](QIODevice &dev) {
                return dev.write(after) == after.size();
            }) != SafeIo::Problem::None)
            out.problem = QStringLiteral("La scheda è stata salvata, ma non gli alimenti dei suoi "
                                         "pasti: impossibile scrivere il file \"%1\".")
                              .arg(QDir::toNativeSeparators(path));
    });
    return out;
}

QList<MealMemory::UsualFood> MealMemory::usualFoods(const QString &diaryPath, int meal,
                                                    const QDate &today, int most,
                                                    QString *problem) {
    if (meal < 0 || meal >= kMeals)
        return {};
    // The remembered meals of those days, then the cards that still hold them.
    QSet<QString> days;
    for (int d = 0; d < kUsualDays; ++d)
        days.insert(Formats::date(today.addDays(-d)));
    MealMemory memory;
    memory.load(pathOf(diaryPath),
                [&](const QString &d, int m) { return m == meal && days.contains(d); });
    if (problem)
        *problem = memory.problem();
    QSet<QByteArray> wanted;
    for (const Entry &e : memory.entries_)
        if (e.unread.isEmpty() && e.meal == meal && days.contains(e.date))
            wanted.insert(e.tie);
    if (wanted.isEmpty())
        return {};
    DiaryFile diary;
    if (!diary.open(diaryPath, DiaryFile::Mode::ReadExisting))
        return {};
    struct Use {
        const RememberedMeal *meal;
        QDate date;
    };
    QList<Use> uses;
    diary.forEach(0, std::numeric_limits<qint64>::max(), [&](qint64, const char *record) {
        const QByteArrayView date = Scheda::fieldBytes(record, Scheda::Data);
        const QDate d = Trend::parseDate(date);
        if (!d.isValid() || d > today || d.daysTo(today) >= kUsualDays)
            return true;
        const QByteArray t = tie(record, meal);
        if (wanted.contains(t))
            uses.append({memory.find(meal, t), d});
        return true;
    });
    diary.close();

    // Per food: how often, when last, and how often each quantity.
    struct Quantity {
        int times = 0;
        QDate last;
        double unitGrams = 0;
    };
    struct Tally {
        UsualFood usual;
        std::map<std::pair<QString, double>, Quantity> quantities; // by unit and quantity
    };
    QList<Tally> tallies;
    for (const Use &u : uses)
        for (const MealLine &l : u.meal->lines) {
            auto it = std::find_if(tallies.begin(), tallies.end(), [&](const Tally &t) {
                return FoodLineText::sameFood(t.usual.line.food, l.food);
            });
            if (it == tallies.end()) {
                tallies.append(Tally{});
                it = tallies.end() - 1;
            }
            ++it->usual.uses;
            if (!it->usual.last.isValid() || u.date >= it->usual.last) {
                it->usual.last = u.date;
                it->usual.line.food = l.food;
            }
            Quantity &q = it->quantities[{l.unit, l.quantity()}];
            ++q.times;
            if (!q.last.isValid() || u.date >= q.last) {
                q.last = u.date;
                q.unitGrams = l.unitGrams;
            }
        }
    QList<UsualFood> out;
    for (Tally &t : tallies) {
        const auto best = std::max_element(t.quantities.begin(), t.quantities.end(),
                                           [](const auto &a, const auto &b) {
                                               return std::tie(a.second.times, a.second.last) <
                                                      std::tie(b.second.times, b.second.last);
                                           });
        MealLine &line = t.usual.line;
        line.unit = best->first.first;
        line.unitGrams = best->second.unitGrams;
        const double quantity = best->first.second;
        line.grams = line.unitGrams > 0 ? quantity * line.unitGrams : quantity;
        out.append(t.usual);
    }
    std::sort(out.begin(), out.end(), [](const UsualFood &a, const UsualFood &b) {
        if (a.uses != b.uses)
            return a.uses > b.uses;
        if (a.last != b.last)
            return a.last > b.last;
        return a.line.food.name < b.line.food.name;
    });
    if (out.size() > most)
        out.resize(most);
    return out;
}
