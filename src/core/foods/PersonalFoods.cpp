#include "foods/PersonalFoods.h"

#include "foods/FoodLineText.h"
#include "foods/Nutrients.h"
#include "storage/Numbers.h"
#include "storage/SafeIo.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cmath>

namespace {
const char kHeader[] =
    "# Alimenti personali di Nutrevo (UTF-8): un alimento per riga, campi separati da \";\"\n"
    "# nome;kcal;proteine;grassi;carboidrati;porzione;grammi della porzione\n"
    "# Valori per 100 g con la virgola decimale; porzione e grammi possono restare vuoti.\n"
    "# Nel nome e nella porzione \"\\;\" sta per \";\" e \"\\\\\" per \"\\\".\n";

QString escape(const QString &s) {
    QString out;
    for (QChar c : s) {
        if (c == u'\\' || c == u';')
            out += u'\\';
        // A line break would split the record; names never need one.
        out += (c == u'\n' || c == u'\r') ? QChar(u' ') : c;
    }
    return out;
}

// Splits at unescaped ";" and undoes the escapes; false on a dangling "\".
bool splitFields(const QString &line, QStringList &fields) {
    QString cur;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\\') {
            if (++i == line.size())
                return false;
            cur += line[i];
        } else if (c == u';') {
            fields << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    fields << cur;
    return true;
}

bool parseFood(const QString &line, Food &food) {
    QStringList f;
    if (!splitFields(line, f) || f.size() != 7)
        return false;
    double *values[] = {&food.kcal, &food.proteine, &food.grassi, &food.carbo};
    for (int i = 0; i < 4; ++i) {
        const auto v = Numbers::read(f[i + 1]);
        if (!v)
            return false;
        *values[i] = *v;
    }
    food.name = f[0].trimmed();
    const QString portion = f[5].trimmed();
    if (!portion.isEmpty() || !f[6].trimmed().isEmpty()) {
        const auto g = Numbers::read(f[6]);
        if (!g)
            return false;
        food.measures.append(Measure{portion, *g});
    }
    return PersonalFoods::check(food).isEmpty();
}

constexpr QByteArrayView kRecipesMagic = "NUTREVO-RICETTE 1";

QString sameName(const QString &s) { return s.trimmed().toCaseFolded(); }

bool readPortions(QByteArrayView field, double &out) {
    return FoodLineText::readNumber(field, PersonalFoods::kMostPortions, out) && out > 0;
}

// The names of the recipes, quoted and joined: "a", "b" e "c".
QString quotedList(const QStringList &names) {
    QStringList q;
    for (const QString &n : names)
        q << u'"' + n + u'"';
    if (q.size() < 2)
        return q.join(QString());
    const QString last = q.takeLast();
    return q.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}
} // namespace

QString PersonalFoods::check(const Food &food) {
    if (food.name.trimmed().isEmpty())
        return QStringLiteral("Indicare il nome dell'alimento.");
    if (!(food.kcal >= 0 && food.kcal <= 1000))
        return QStringLiteral("Le kcal per 100 g devono essere un numero da 0 a 1000.");
    for (double g : {food.proteine, food.grassi, food.carbo})
        if (!(g >= 0 && g <= 100))
            return QStringLiteral("Proteine, grassi e carboidrati per 100 g devono essere numeri "
                                  "da 0 a 100.");
    for (const Measure &m : food.measures) {
        if (m.label.trimmed().isEmpty())
            return QStringLiteral("Indicare il nome della porzione (per esempio \"1 vasetto\").");
        if (!(m.grams > 0 && m.grams <= 100000))
            return QStringLiteral("I grammi della porzione devono essere un numero maggiore di 0.");
    }
    return {};
}

void PersonalFoods::read(const QByteArray &data) {
    foods.clear();
    badLines.clear();
    keptLines.clear();
    const QStringList lines = QString::fromUtf8(data).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        Food food;
        if (parseFood(line, food)) {
            foods.append(food);
        } else {
            badLines.append(int(i + 1));
            keptLines.append(line);
        }
    }
}

bool PersonalFoods::load(const QString &path, QString *error) {
    // Never through a link, never blocked on a FIFO, never without a bound:
    // the folder may be shared and hold anything.
    const QString rpath = recipesPath(path);
    QByteArray data;
    const SafeIo::Problem rp = SafeIo::readCapped(rpath, kMaxBytes, data);
    if (rp == SafeIo::Problem::None || rp == SafeIo::Problem::Missing) {
        readRecipes(data, rpath);
    } else {
        recipes.clear();
        keptRecipes_.clear();
        recipesProblem = SafeIo::message(rp, rpath);
        recipesWritable_ = false;
    }
    data.clear();
    const SafeIo::Problem p = SafeIo::readCapped(path, kMaxBytes, data);
    if (p != SafeIo::Problem::None && p != SafeIo::Problem::Missing) {
        if (error)
            *error = SafeIo::message(p, path);
        return false;
    }
    read(data);
    return true;
}

QString PersonalFoods::recipesPath(const QString &foodsPath) {
    return foodsPath.left(foodsPath.lastIndexOf(u'/') + 1) + QLatin1String(kRecipesFileName);
}

void PersonalFoods::readRecipes(const QByteArray &data, const QString &path) {
    recipes.clear();
    keptRecipes_.clear();
    recipesProblem.clear();
    recipesWritable_ = true;
    if (data.isEmpty())
        return;
    Recipe current;
    const FoodLineText::Blocks blocks = FoodLineText::readBlocks(
        data, kRecipesMagic, "R", "I",
        [&](const FoodLineText::Fields &f) {
            current = Recipe{};
            const bool good = f.size() == 3 && FoodLineText::unescape(f[1], current.name) &&
                              !current.name.trimmed().isEmpty() &&
                              readPortions(f[2], current.portions);
            return good ? FoodLineText::Head::Read : FoodLineText::Head::Bad;
        },
        [&](MealLine &&l) { current.lines.append(std::move(l)); },
        [&](bool whole, QByteArrayView) {
            if (whole && !current.lines.isEmpty())
                recipes.append(std::move(current));
            else if (whole) // no ingredient: not offered, but kept for a person to see
                keptRecipes_.append("R\t" + FoodLineText::escape(current.name) + '\t' +
                                    FoodLineText::number(current.portions));
        });
    const QString name = QDir::toNativeSeparators(path);
    if (!blocks.ours) {
        recipes.clear();
        recipesWritable_ = false;
        recipesProblem = QStringLiteral("Il file \"%1\" non è un elenco di ricette che questa "
                                        "versione del programma sa leggere: non viene usato né "
                                        "modificato.")
                             .arg(name);
        return;
    }
    keptRecipes_ += blocks.kept;
    if (blocks.firstBad)
        recipesProblem = QStringLiteral("Il file \"%1\" è danneggiato (riga %2): le ricette che "
                                        "non si possono leggere sono conservate nel file ma non "
                                        "usate.")
                             .arg(name)
                             .arg(blocks.firstBad);
}

QByteArray PersonalFoods::recipeBytes() const {
    QByteArray b = kRecipesMagic.toByteArray() + '\n';
    for (const Recipe &r : recipes) {
        b += "R\t" + FoodLineText::escape(r.name.trimmed()) + '\t' +
             FoodLineText::number(r.portions) + '\n';
        for (const MealLine &l : r.lines)
            b += "I\t" + FoodLineText::write(l) + '\n';
    }
    for (const QByteArray &k : keptRecipes_)
        b += k + '\n';
    return b;
}

QString PersonalFoods::checkRecipe(const Recipe &recipe, int replacing) const {
    const QString name = sameName(recipe.name);
    if (name.isEmpty())
        return QStringLiteral("Indicare il nome della ricetta.");
    if (!(recipe.portions > 0 && recipe.portions <= kMostPortions))
        return QStringLiteral("Il numero delle porzioni deve essere maggiore di zero (al massimo "
                              "%1).")
            .arg(Numbers::general(kMostPortions));
    if (recipe.lines.isEmpty())
        return QStringLiteral("La ricetta deve avere almeno un ingrediente.");
    for (const MealLine &l : recipe.lines) {
        if (!(l.grams > 0 && l.grams <= NutrientMath::kMostGrams))
            return QStringLiteral("La quantità di \"%1\" deve essere maggiore di zero e al "
                                  "massimo di %2 kg.")
                .arg(l.food.name.trimmed())
                .arg(Numbers::general(NutrientMath::kMostGrams / 1000));
        if (l.food.recipe && sameName(l.food.name) == name)
            return QStringLiteral("Una ricetta non può essere un ingrediente di se stessa.");
    }
    for (qsizetype i = 0; i < recipes.size(); ++i)
        if (i != replacing && sameName(recipes[i].name) == name)
            return QStringLiteral("Esiste già una ricetta di nome \"%1\".")
                .arg(recipe.name.trimmed());
    for (const Food &f : foods)
        if (sameName(f.name) == name)
            return QStringLiteral("Esiste già un alimento personale di nome \"%1\".")
                .arg(recipe.name.trimmed());
    return {};
}

MealLine PersonalFoods::current(const MealLine &line, const FoodTable *table) const {
    MealLine l = line;
    const Food &f = line.food;
    const Food *now = nullptr;
    if (f.ndb > 0) {
        const int i = table ? table->indexOf(f.ndb) : -1;
        now = i >= 0 ? &table->foods()[i] : nullptr;
    } else if (!f.recipe) {
        const auto it = std::find_if(foods.begin(), foods.end(),
                                     [&](const Food &p) { return p.name == f.name; });
        now = it != foods.end() ? &*it : nullptr;
    } else {
        // A recipe in a recipe counts as stored: no chain of recipes to follow.
        const bool there = std::any_of(recipes.begin(), recipes.end(),
                                       [&](const Recipe &r) { return r.name == f.name; });
        l.gone = !there;
        return l;
    }
    l.gone = !now;
    if (now) {
        l.food = *now;
        l.food.measures.clear();
    }
    return l;
}

Food PersonalFoods::recipeFood(const Recipe &recipe, const FoodTable *table) const {
    Nutrients sum;
    double grams = 0;
    for (const MealLine &l : recipe.lines) {
        const MealLine now = current(l, table);
        sum += now.nutrients();
        grams += now.grams;
    }
    Food f;
    f.name = recipe.name.trimmed();
    f.recipe = true;
    if (!(grams > 0) || !(recipe.portions > 0))
        return f;
    const double per100 = 100 / grams;
    f.kcal = sum.kcal * per100;
    f.proteine = sum.proteine * per100;
    f.grassi = sum.grassi * per100;
    f.carbo = sum.carbo * per100;
    // A value some ingredient lacks is not known for the whole.
    const auto extra = [&](double v, Nutrients::Extra e) {
        return sum.complete(e) ? v * per100 : Food::kUnknown;
    };
    f.fibre = extra(sum.fibre, Nutrients::Fibre);
    f.zuccheri = extra(sum.zuccheri, Nutrients::Zuccheri);
    f.saturi = extra(sum.saturi, Nutrients::Saturi);
    f.sodio = extra(sum.sodio, Nutrients::Sodio);
    f.measures.append(Measure{QStringLiteral("1 porzione"), grams / recipe.portions});
    return f;
}

QList<Food> PersonalFoods::searchable(const FoodTable *table) const {
    QList<Food> out = foods;
    for (const Recipe &r : recipes)
        out.append(recipeFood(r, table));
    return out;
}

QString PersonalFoods::whyKept(const Food &food) const {
    QStringList users;
    for (const Recipe &r : recipes)
        if (std::any_of(r.lines.begin(), r.lines.end(),
                        [&](const MealLine &l) { return FoodLineText::sameFood(l.food, food); }))
            users << r.name.trimmed();
    if (users.isEmpty())
        return {};
    return QStringLiteral("%1 \"%2\" non si può eliminare: è un ingrediente %3 %4. Toglierlo "
                          "prima dalla ricetta.")
        .arg(food.recipe ? QStringLiteral("La ricetta") : QStringLiteral("L'alimento"),
             food.name.trimmed(),
             users.size() == 1 ? QStringLiteral("della ricetta") : QStringLiteral("delle ricette"),
             quotedList(users));
}

void PersonalFoods::replaceFood(int i, const Food &food) {
    if (i < 0 || i >= foods.size())
        return;
    const Food old = foods[i];
    foods[i] = food;
    for (Recipe &r : recipes)
        for (MealLine &l : r.lines)
            if (FoodLineText::sameFood(l.food, old)) {
                // The stored values follow too: they are what the recipe is made of now.
                const QString unit = l.unit;
                l.food = food;
                l.food.measures.clear();
                l.unit = unit;
            }
}

QByteArray PersonalFoods::bytes() const {
    QString out;
    for (const Food &food : foods) {
        out += escape(food.name.trimmed());
        for (double v : {food.kcal, food.proteine, food.grassi, food.carbo})
            out += u';' + Numbers::general(v);
        if (food.measures.isEmpty())
            out += QStringLiteral(";;");
        else
            out += u';' + escape(food.measures.first().label.trimmed()) + u';' +
                   Numbers::general(food.measures.first().grams);
        out += u'\n';
    }
    for (const QString &l : keptLines)
        out += l + u'\n';
    return QByteArray(kHeader) + out.toUtf8();
}

bool PersonalFoods::save(const QString &path, QString *error) const {
    // A new file renamed into place: a failed write keeps the old list, and a
    // link or FIFO in its place is refused, never followed.
    const auto write = [error](const QString &to, const QByteArray &data) {
        const SafeIo::Problem p =
            SafeIo::replace(to, [&data](QIODevice &out) { return out.write(data) == data.size(); });
        if (p != SafeIo::Problem::None && error)
            *error = SafeIo::message(p, to);
        return p == SafeIo::Problem::None;
    };
    if (!write(path, bytes()))
        return false;
    // No recipes file is made for a list without recipes; one refused is left alone.
    const QString rpath = recipesPath(path);
    if (!recipesWritable_ || (recipes.isEmpty() && keptRecipes_.isEmpty() && !QFile::exists(rpath)))
        return true;
    return write(rpath, recipeBytes());
}
