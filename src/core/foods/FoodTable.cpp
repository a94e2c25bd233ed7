#include "foods/FoodTable.h"

#include "storage/ProgramFolder.h"
#include "storage/SafeIo.h"

#include <QDir>
#include <QIODevice>

#include <algorithm>
#include <cmath>

namespace {
constexpr char kMagic[] = "NUTREVO-ALIMENTI 2";
constexpr char kMagic1[] = "NUTREVO-ALIMENTI 1";

bool toNumber(QByteArrayView v, double &out) {
    bool ok = false;
    out = v.toDouble(&ok);
    return ok && std::isfinite(out) && out >= 0;
}

// An empty field is a value the source does not have.
bool toOptional(QByteArrayView v, double &out) {
    if (v.isEmpty()) {
        out = Food::kUnknown;
        return true;
    }
    return toNumber(v, out);
}

// Calls f on each piece of v between separators, empty pieces included; stops
// early when f returns false.
template <typename F> void forEachPiece(QByteArrayView v, char sep, F f) {
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = v.indexOf(sep, start);
        if (!f(v.sliced(start, (end < 0 ? v.size() : end) - start)) || end < 0)
            return;
        start = end + 1;
    }
}

QByteArray number(double v) { return QByteArray::number(v, 'g', 10); }
QByteArray optional(double v) { return std::isnan(v) ? QByteArray() : number(v); }

// Tabs and line breaks would break the record; names never need them.
QByteArray clean(const QString &s) {
    QString t = s;
    for (QChar &c : t)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return t.trimmed().toUtf8();
}
} // namespace

bool FoodTable::load(const QString &path, QString *error) {
    // Never through a link, never blocked on a FIFO, never without a bound: the
    // program folder may hold anything a person or another program put there.
    QByteArray data;
    const SafeIo::Problem p = SafeIo::readCapped(path, kMaxBytes, data);
    if (p != SafeIo::Problem::None) {
        foods_.clear();
        italian_.clear();
        if (error)
            *error = SafeIo::message(p, path);
        return false;
    }
    QString why;
    if (parse(data, &why))
        return true;
    if (error)
        *error = QStringLiteral("Il file \"%1\" è danneggiato (%2).")
                     .arg(QDir::toNativeSeparators(path), why);
    return false;
}

const FoodTable *FoodTable::installed(QString *error) {
    static FoodTable table;
    static QString loadedFrom;
    static QString failure;
    // Installed beside the executable, like the manual; the user's data may live elsewhere.
    const QString path = ProgramFolder::installPath() + QString::fromLatin1(kFileName);
    if (path != loadedFrom) {
        loadedFrom = path;
        failure.clear();
        table.load(path, &failure);
    }
    if (!failure.isEmpty() && error)
        *error = failure;
    return failure.isEmpty() ? &table : nullptr;
}

bool FoodTable::parse(const QByteArray &data, QString *error) {
    foods_.clear();
    italian_.clear();
    int lineNo = 0;
    const char *why = nullptr;
    forEachPiece(data, '\n', [&](QByteArrayView line) {
        why = parseLine(line, ++lineNo);
        return !why;
    });
    if (!why && lineNo == 1 && foods_.isEmpty() && QByteArrayView(data).trimmed().isEmpty())
        why = "not a food table";
    if (!why)
        return true;
    if (error)
        *error = QStringLiteral("riga %1: %2").arg(lineNo).arg(QString::fromLatin1(why));
    foods_.clear();
    italian_.clear();
    return false;
}

const char *FoodTable::parseLine(QByteArrayView line, int lineNo) {
    if (line.endsWith('\r'))
        line.chop(1);
    if (lineNo == 1) {
        version_ = line == QByteArrayView(kMagic) ? 2 : line == QByteArrayView(kMagic1) ? 1 : 0;
        return version_ ? nullptr : "not a food table";
    }
    if (line.isEmpty() || line.startsWith('#'))
        return nullptr;
    constexpr int kMost = 11;
    QByteArrayView fields[kMost];
    int n = 0;
    forEachPiece(line, '\t', [&](QByteArrayView p) {
        if (n < kMost)
            fields[n] = p;
        return ++n <= kMost;
    });
    if (n > kMost)
        return "too many fields";
    const int foodFields = version_ == 1 ? 7 : 11;
    if (fields[0] == "F" && n == foodFields) {
        Food food;
        bool ok = false;
        food.ndb = fields[1].toInt(&ok);
        const QByteArrayView name = fields[foodFields - 1];
        if (!ok || food.ndb <= 0 || !toNumber(fields[2], food.kcal) ||
            !toNumber(fields[3], food.proteine) || !toNumber(fields[4], food.grassi) ||
            !toNumber(fields[5], food.carbo) || name.isEmpty())
            return "bad food";
        if (version_ == 2 &&
            (!toOptional(fields[6], food.fibre) || !toOptional(fields[7], food.zuccheri) ||
             !toOptional(fields[8], food.saturi) || !toOptional(fields[9], food.sodio)))
            return "bad food";
        food.name = QString::fromUtf8(name);
        foods_.append(std::move(food));
    } else if (fields[0] == "M" && n == 3) {
        Measure m;
        if (foods_.isEmpty() || !toNumber(fields[1], m.grams) || m.grams <= 0)
            return "bad measure";
        m.label = QString::fromUtf8(fields[2]);
        foods_.last().measures.append(std::move(m));
    } else if (fields[0] == "I" && n == 3) {
        bool ok = false;
        const int ndb = fields[1].toInt(&ok);
        if (!ok || fields[2].isEmpty() || !addItalianName(ndb, QString::fromUtf8(fields[2])))
            return "bad Italian name";
    } else {
        return "unknown record";
    }
    return nullptr;
}

int FoodTable::indexOf(int ndb) const {
    // The converter writes the foods in number order; a hand-made table may not be.
    const auto it = std::lower_bound(foods_.begin(), foods_.end(), ndb,
                                     [](const Food &f, int n) { return f.ndb < n; });
    if (it != foods_.end() && it->ndb == ndb)
        return int(it - foods_.begin());
    for (qsizetype i = 0; i < foods_.size(); ++i)
        if (foods_[i].ndb == ndb)
            return int(i);
    return -1;
}

bool FoodTable::addItalianName(int ndb, const QString &name) {
    const int i = indexOf(ndb);
    if (i < 0)
        return false;
    italian_.append({name, i});
    return true;
}

bool FoodTable::write(QIODevice &out) const {
    QByteArray b = QByteArray(kMagic) + "\n";
    for (const Food &f : foods_) {
        b += "F\t" + QByteArray::number(f.ndb) + '\t' + number(f.kcal) + '\t' + number(f.proteine) +
             '\t' + number(f.grassi) + '\t' + number(f.carbo) + '\t' + optional(f.fibre) + '\t' +
             optional(f.zuccheri) + '\t' + optional(f.saturi) + '\t' + optional(f.sodio) + '\t' +
             clean(f.name) + '\n';
        for (const Measure &m : f.measures)
            b += "M\t" + number(m.grams) + '\t' + clean(m.label) + '\n';
    }
    for (const ItalianName &n : italian_)
        b += "I\t" + QByteArray::number(foods_[n.food].ndb) + '\t' + clean(n.name) + '\n';
    return out.write(b) == b.size();
}
