#include "foods/PersonalFoods.h"

#include "foods/Nutrients.h"
#include "storage/Numbers.h"
#include "storage/SafeIo.h"

#include <QIODevice>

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
    QByteArray data;
    const SafeIo::Problem p = SafeIo::readCapped(path, kMaxBytes, data);
    if (p != SafeIo::Problem::None && p != SafeIo::Problem::Missing) {
        if (error)
            *error = SafeIo::message(p, path);
        return false;
    }
    read(data);
    return true;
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
    const QByteArray data = bytes();
    // A new file renamed into place: a failed write keeps the old list, and a
    // link or FIFO in its place is refused, never followed.
    const SafeIo::Problem p =
        SafeIo::replace(path, [&data](QIODevice &out) { return out.write(data) == data.size(); });
    if (p == SafeIo::Problem::None)
        return true;
    if (error)
        *error = SafeIo::message(p, path);
    return false;
}
