// Converts the USDA SR24 archive (a zip of one XML file per food), the Italian
// name list and the Italian measure names into the program's food table. An
// Italian name that points at a number the archive lacks fails the
// conversion, so a typo cannot ship.
//
//   mkfoods <usda_sr24.jar> <italian-names.txt> <measure-names.txt> <output table>

#include "foods/FoodTable.h"
#include "foods/MeasureNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>

namespace {
int failWith(const QString &message) {
    std::fprintf(stderr, "mkfoods: %s\n", qPrintable(message));
    return 1;
}

// The archive is read with unzip, started without a shell.
bool unzip(const QString &archive, const QString &member, QByteArray &out, QString &error) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) {
        error = QStringLiteral("cannot run unzip: %1").arg(p.errorString());
        return false;
    }
    out = p.readAllStandardOutput();
    // 11: no member matched, which only the optional indexes may do.
    if (p.exitCode() != 0 && p.exitCode() != 11) {
        error = QStringLiteral("unzip %1 failed: %2")
                    .arg(archive, QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

QSet<int> indexNumbers(const QByteArray &index) {
    QSet<int> s;
    for (const QByteArray &line : index.split('\n'))
        s.insert(line.left(line.indexOf('|')).toInt());
    return s;
}

// Each member holds one <food> element; the stream of all of them is wrapped
// in one root so a single reader takes it.
bool readFoods(const QByteArray &xml, const MeasureNames &measures, QList<Food> &foods,
               QString &error) {
    QXmlStreamReader r(QByteArray("<foods>") + xml + "</foods>");
    Food food;
    bool hasEnergy = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto a = r.attributes();
            if (r.name() == u"food") {
                food = Food{};
                hasEnergy = false;
                food.ndb = a.value(QLatin1String("uid")).toInt();
                food.name = a.value(QLatin1String("name")).toString().simplified();
            } else if (r.name() == u"measure") {
                const double amount = a.value(QLatin1String("amount")).toDouble();
                const double grams = a.value(QLatin1String("grams")).toDouble();
                if (amount > 0 && grams > 0)
                    food.measures.append(Measure{
                        measures.label(amount, a.value(QLatin1String("name")).toString()), grams});
            } else if (r.name() == u"nutrient") {
                const auto n = a.value(QLatin1String("name"));
                const double v = a.value(QLatin1String("amount")).toDouble();
                if (n == u"Energy") {
                    food.kcal = v;
                    hasEnergy = true;
                } else if (n == u"Protein") {
                    food.proteine = v;
                } else if (n == u"Fat") {
                    food.grassi = v;
                } else if (n == u"Carbs") {
                    food.carbo = v;
                } else if (n == u"Fiber") {
                    food.fibre = v;
                } else if (n == u"Sugars") {
                    food.zuccheri = v;
                } else if (n == u"Saturated") {
                    food.saturi = v;
                } else if (n == u"Sodium") {
                    food.sodio = v; // mg, as the table keeps it
                }
            }
        } else if (r.isEndElement() && r.name() == u"food") {
            // A food without energy (a calculator entry) is of no use to a meal.
            if (food.ndb > 0 && hasEnergy && !food.name.isEmpty())
                foods.append(food);
        }
    }
    if (r.hasError()) {
        error = QStringLiteral("XML error at line %1: %2").arg(r.lineNumber()).arg(r.errorString());
        return false;
    }
    return true;
}

// "NDB | Italian name" per line; '#' starts a comment.
bool addItalianNames(const QString &path, FoodTable &table, QString &error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    int lineNo = 0;
    QStringList unknown;
    while (!f.atEnd()) {
        ++lineNo;
        QString line = QString::fromUtf8(f.readLine());
        line = line.left(line.indexOf(u'#')).trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype bar = line.indexOf(u'|');
        bool ok = false;
        const int ndb = line.left(bar).trimmed().toInt(&ok);
        const QString name = line.mid(bar + 1).trimmed();
        if (bar < 0 || !ok || name.isEmpty()) {
            error = QStringLiteral("%1:%2: expected \"NDB | name\"").arg(path).arg(lineNo);
            return false;
        }
        if (!table.addItalianName(ndb, name))
            unknown
                << QStringLiteral("%1:%2: unknown NDB number %3").arg(path).arg(lineNo).arg(ndb);
    }
    if (!unknown.isEmpty()) {
        error = unknown.join(u'\n');
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return failWith(
            "usage: mkfoods <usda_sr24.jar> <italian-names.txt> <measure-names.txt> <output>");

    QString error;
    MeasureNames measures;
    QFile measureFile(args[3]);
    if (!measureFile.open(QIODevice::ReadOnly))
        return failWith(QStringLiteral("%1: %2").arg(args[3], measureFile.errorString()));
    if (!measures.parse(measureFile.readAll(), &error))
        return failWith(QStringLiteral("%1: %2").arg(args[3], error));

    QByteArray xml, current, deprecated;
    if (!unzip(args[1], QStringLiteral("usda_sr24/*.xml"), xml, error) ||
        !unzip(args[1], QStringLiteral("usda_sr24/foods.index"), current, error) ||
        !unzip(args[1], QStringLiteral("usda_sr24/deprecated.index"), deprecated, error))
        return failWith(error);

    QList<Food> foods;
    if (!readFoods(xml, measures, foods, error))
        return failWith(error);
    if (foods.isEmpty())
        return failWith(QStringLiteral("%1 holds no food").arg(args[1]));

    // Old entries kept only under their former abbreviated names are left out.
    const QSet<int> live = indexNumbers(current);
    const QSet<int> old = indexNumbers(deprecated);
    std::sort(foods.begin(), foods.end(),
              [](const Food &a, const Food &b) { return a.ndb < b.ndb; });
    FoodTable table;
    for (const Food &f : foods)
        if (!old.contains(f.ndb) || live.contains(f.ndb))
            table.addFood(f);

    if (!addItalianNames(args[2], table, error))
        return failWith(error);

    QSaveFile out(args[4]);
    if (!out.open(QIODevice::WriteOnly) || !table.write(out) || !out.commit())
        return failWith(QStringLiteral("cannot write %1: %2").arg(args[4], out.errorString()));
    std::printf("mkfoods: %lld foods, %lld Italian names\n",
                static_cast<long long>(table.foods().size()),
                static_cast<long long>(table.italianNames().size()));
    return 0;
}
