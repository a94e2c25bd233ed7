#include "foods/FoodLineText.h"

#include <QLocale>

#include <cmath>

namespace {
// What a value per 100 g may be: energy and grams as the personal foods allow,
// sodium up to that of salt itself and more.
constexpr double kMostKcal = 1000;
constexpr double kMostGramsPer100 = 100;
constexpr double kMostSodium = 100000;

char kindOf(const Food &f) { return f.ndb > 0 ? 't' : f.recipe ? 'r' : 'p'; }
} // namespace

QByteArray FoodLineText::number(double v) {
    if (std::isnan(v))
        return {};
    return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
}

bool FoodLineText::readNumber(QByteArrayView field, double most, double &out, bool emptyIsUnknown) {
    if (field.isEmpty()) {
        out = Food::kUnknown;
        return emptyIsUnknown;
    }
    bool ok = false;
    out = field.toDouble(&ok);
    return ok && std::isfinite(out) && out >= 0 && out <= most;
}

QByteArray FoodLineText::write(const MealLine &l) {
    const Food &f = l.food;
    const bool grams = l.unitGrams <= 0;
    QByteArray b;
    b += kindOf(f);
    b += '\t' + (f.ndb > 0 ? QByteArray::number(f.ndb) : QByteArray());
    b += '\t' + escape(f.name);
    b += '\t' + number(l.quantity());
    b += '\t' + (grams ? QByteArray("g") : escape(l.unit));
    b += '\t' + number(grams ? 1 : l.unitGrams);
    for (double v : {f.kcal, f.proteine, f.grassi, f.carbo, f.fibre, f.zuccheri, f.saturi, f.sodio})
        b += '\t' + number(v);
    return b;
}

std::optional<MealLine> FoodLineText::read(const QByteArrayView *f, const char **why) {
    MealLine l;
    Food &food = l.food;
    const QByteArrayView kind = f[0];
    if (kind != "t" && kind != "p" && kind != "r") {
        *why = "unknown kind of food";
        return std::nullopt;
    }
    bool ok = kind != "t" ? f[1].isEmpty() : true;
    if (kind == "t")
        food.ndb = f[1].toInt(&ok);
    food.recipe = kind == "r";
    if (!ok || (kind == "t" && food.ndb <= 0)) {
        *why = "bad food number";
        return std::nullopt;
    }
    QString unit;
    if (!unescape(f[2], food.name) || food.name.trimmed().isEmpty() || !unescape(f[4], unit) ||
        unit.trimmed().isEmpty()) {
        *why = "bad name or unit";
        return std::nullopt;
    }
    double quantity = 0, unitGrams = 0;
    if (!readNumber(f[3], NutrientMath::kMostGrams, quantity) || !(quantity > 0) ||
        !readNumber(f[5], NutrientMath::kMostGrams, unitGrams) || !(unitGrams > 0) ||
        quantity * unitGrams > NutrientMath::kMostGrams) {
        *why = "bad quantity";
        return std::nullopt;
    }
    if (unit == u"g" && unitGrams == 1) {
        l.grams = quantity;
    } else {
        l.unit = unit;
        l.unitGrams = unitGrams;
        l.grams = quantity * unitGrams;
    }
    const struct {
        double *into;
        double most;
        bool optional;
    } values[] = {
        {&food.kcal, kMostKcal, false},          {&food.proteine, kMostGramsPer100, false},
        {&food.grassi, kMostGramsPer100, false}, {&food.carbo, kMostGramsPer100, false},
        {&food.fibre, kMostGramsPer100, true},   {&food.zuccheri, kMostGramsPer100, true},
        {&food.saturi, kMostGramsPer100, true},  {&food.sodio, kMostSodium, true}};
    for (int i = 0; i < 8; ++i)
        if (!readNumber(f[6 + i], values[i].most, *values[i].into, values[i].optional)) {
            *why = "bad value";
            return std::nullopt;
        }
    return l;
}

bool FoodLineText::sameFood(const Food &a, const Food &b) {
    if (a.ndb > 0 || b.ndb > 0)
        return a.ndb == b.ndb;
    return a.recipe == b.recipe && a.name == b.name;
}

FoodLineText::Blocks
FoodLineText::readBlocks(const QByteArray &data, QByteArrayView magic, QByteArrayView headTag,
                         QByteArrayView lineTag, const std::function<Head(const Fields &)> &head,
                         const std::function<void(MealLine &&)> &line,
                         const std::function<void(bool, QByteArrayView)> &end) {
    Blocks out;
    QByteArray raw; // the lines of the block being read, as they were
    bool open = false, bad = false, skip = false;
    int lineNo = 0;
    const QByteArray taggedLine = lineTag.toByteArray() + '\t';
    const auto finish = [&] {
        if (open)
            end(!bad, skip && !bad ? QByteArrayView(raw) : QByteArrayView());
        if (bad)
            out.kept.append(raw);
        raw.clear();
        open = bad = skip = false;
    };
    const auto fail = [&] {
        bad = true;
        if (!out.firstBad)
            out.firstBad = lineNo;
    };
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype stop = data.indexOf('\n', start);
        if (stop < 0)
            stop = data.size();
        QByteArrayView text = QByteArrayView(data).sliced(start, stop - start);
        start = stop + 1;
        ++lineNo;
        if (text.endsWith('\r'))
            text.chop(1);
        if (lineNo == 1) {
            if (text.startsWith("\xEF\xBB\xBF")) // a byte order mark an editor added
                text = text.sliced(3);
            if (text != magic)
                return out;
            out.ours = true;
            continue;
        }
        if (text.isEmpty() || text.startsWith('#'))
            continue;
        if (skip && !bad && text.startsWith(taggedLine)) {
            // Read when it is wanted; a bad one is then kept as it is.
            raw += '\n';
            raw += text;
            continue;
        }
        const Fields f = split(text);
        if (f[0] == headTag) {
            finish();
            raw = text.toByteArray();
            const Head h = head(f);
            open = h != Head::Bad;
            skip = h == Head::Skip;
            if (!open)
                fail();
            continue;
        }
        if (raw.isEmpty()) { // a line outside any block stands alone
            raw = text.toByteArray();
            fail();
            finish();
            continue;
        }
        raw += '\n' + text.toByteArray();
        if (bad)
            continue;
        const char *why = nullptr;
        std::optional<MealLine> l;
        if (!skip && f[0] == lineTag && f.size() == 1 + kFields)
            l = read(f.constData() + 1, &why);
        if (l)
            line(std::move(*l));
        else
            fail();
    }
    finish();
    return out;
}
