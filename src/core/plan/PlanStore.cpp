/*
 * Reads and writes a diary's plan file. parse drops a leading byte order mark, refuses any byte
 * outside printable ASCII and tab, and keeps each non-blank line as its words along with its real
 * line number. Parser then walks those lines with a single cursor: each take consumes a line with
 * the expected key and word count, and the first fault is recorded with its line. Once the
 * structure is read, MealPlan::check judges the values, and its issue is mapped back to a line.
 * save checks the plan, takes the diary's lock, rereads the file and compares it with what was
 * loaded, sets a damaged file aside, and only then writes format's text.
 */
#include "plan/PlanStore.h"

#include "storage/DiaryCompanions.h"
#include "storage/DiaryFile.h"
#include "storage/Formats.h"
#include "storage/Numbers.h"
#include "storage/SafeIo.h"
#include "trend/Trend.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <sys/stat.h>

using MealPlan::Amount;
using MealPlan::DayPlan;
using MealPlan::History;
using MealPlan::Prescription;

namespace {
// The first line must split into exactly these words; a first line with this name and any other
// second word is reported as a version from a newer program.
constexpr QByteArrayView kMagic = "NUTREVO-PIANO 1";
constexpr QByteArrayView kMagicName = "NUTREVO-PIANO";
constexpr QByteArrayView kBom = "\xEF\xBB\xBF";
// Indexed by weekday from lun to dom, the same order as a prescription's days when parsing and
// formatting.
const char *const kDayNames[] = {"lun", "mar", "mer", "gio", "ven", "sab", "dom"};
// In the order of the nutrient index. A day's nutrient lines follow this order, and the issue
// mapping in run counts on it.
const char *const kNutrientKeys[] = {"proteine", "grassi", "carboidrati"};

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

QByteArray number(double v) { return Numbers::general(v).toLatin1(); }

QByteArray amount(const Amount &a) {
    switch (a.unit) {
    case Amount::Unit::Grams:
        return number(a.value) + " g";
    case Amount::Unit::Percent:
        return number(a.value) + " %";
    case Amount::Unit::None:
        break;
    }
    return "-";
}

// The lines that hold something, with their 1-based numbers.
struct Line {
    // The line's number in the file, blank lines included, so a fault names the line a person
    // sees.
    int number;
    QList<QByteArray> words;
};

class Parser {
public:
    explicit Parser(QList<Line> lines) : lines_(std::move(lines)) {}

    std::optional<History> run(QString *why);

private:
    // The next line, when it starts with `key` and has `count` words after it.
    const Line *take(const char *key, qsizetype count);
    bool fail(const QString &reason, int line = 0);
    std::optional<double> numberAt(const Line &l, qsizetype i);
    bool day(DayPlan &out, const char *name);

    QList<Line> lines_;
    qsizetype at_ = 0;
    QString why_;
};

bool Parser::fail(const QString &reason, int line) {
    if (line == 0)
        line = at_ < lines_.size() ? lines_[at_].number
                                   : (lines_.isEmpty() ? 1 : lines_.last().number);
    why_ = QStringLiteral("riga %1: %2").arg(line).arg(reason);
    return false;
}

const Line *Parser::take(const char *key, qsizetype count) {
    if (at_ >= lines_.size()) {
        fail(QStringLiteral("il file finisce dove era atteso \"%1\"").arg(QLatin1String(key)));
        return nullptr;
    }
    const Line &l = lines_[at_];
    if (l.words.size() != count + 1 || l.words[0] != key) {
        fail(QStringLiteral("atteso \"%1\"").arg(QLatin1String(key)));
        return nullptr;
    }
    // Only a match moves the cursor. The returned pointer is into lines_, which is only read after
    // construction.
    ++at_;
    return &l;
}

std::optional<double> Parser::numberAt(const Line &l, qsizetype i) {
    const auto v = Numbers::read(QString::fromLatin1(l.words[i]));
    if (!v)
        fail(QStringLiteral("\"%1\" non è un numero").arg(QString::fromLatin1(l.words[i])),
             l.number);
    return v;
}

bool Parser::day(DayPlan &out, const char *name) {
    const Line *l = take("giorno", 1);
    if (!l)
        return false;
    if (l->words[1] != name)
        return fail(QStringLiteral("atteso \"giorno %1\"").arg(QLatin1String(name)), l->number);
    if (!(l = take("kcal", 1)))
        return false;
    const auto kcal = numberAt(*l, 1);
    if (!kcal)
        return false;
    out.kcal = *kcal;
    for (int n = 0; n < MealPlan::kNutrients; ++n) {
        const char *key = kNutrientKeys[n];
        // A "-" line is looked for before take, because take(key, 2) would refuse a line with a
        // single word after the key.
        if (at_ < lines_.size() && lines_[at_].words.size() == 2 && lines_[at_].words[0] == key &&
            lines_[at_].words[1] == "-") {
            out.nutrients[std::size_t(n)] = {};
            ++at_;
            continue;
        }
        if (!(l = take(key, 2)))
            return false;
        const QByteArray &unit = l->words[2];
        // The unit is checked before the number is read, so a line with both a bad unit and a bad
        // number reports the unit.
        if (unit != "g" && unit != "%")
            return fail(QStringLiteral("unità \"%1\" sconosciuta: attesa g o %")
                            .arg(QString::fromLatin1(unit)),
                        l->number);
        const auto v = numberAt(*l, 1);
        if (!v)
            return false;
        out.nutrients[std::size_t(n)] = {unit == "g" ? Amount::Unit::Grams : Amount::Unit::Percent,
                                         *v};
    }
    if (!(l = take("pasti", MealPlan::kMeals)))
        return false;
    for (int m = 0; m < MealPlan::kMeals; ++m) {
        const auto v = numberAt(*l, m + 1);
        if (!v)
            return false;
        out.shares[std::size_t(m)] = *v;
    }
    return true;
}

std::optional<History> Parser::run(QString *why) {
    const auto failed = [&]() -> std::optional<History> {
        if (why)
            *why = why_;
        return std::nullopt;
    };
    if (lines_.isEmpty() || lines_[0].number != 1 ||
        lines_[0].words != QByteArray(kMagic.data(), kMagic.size()).split(' ')) {
        if (!lines_.isEmpty() && lines_[0].number == 1 && lines_[0].words.size() == 2 &&
            lines_[0].words[0] == kMagicName)
            fail(QStringLiteral("versione %1 del piano, scritta da una versione più recente del "
                                "programma")
                     .arg(QString::fromLatin1(lines_[0].words[1])),
                 1);
        else
            fail(QStringLiteral("non è un piano alimentare"), 1);
        return failed();
    }
    at_ = 1;
    History h;
    // The line where each prescription and each of its days begin, for the faults
    // the plan's own rules find.
    QList<std::array<int, MealPlan::kDays + 1>> where;
    while (at_ < lines_.size()) {
        std::array<int, MealPlan::kDays + 1> lineOf{};
        const Line *l = take("dal", 1);
        if (!l)
            return failed();
        lineOf[0] = l->number;
        Prescription p;
        p.from = Trend::parseDate(l->words[1]);
        if (!p.from.isValid()) {
            fail(QStringLiteral("\"%1\" non è una data valida")
                     .arg(QString::fromLatin1(l->words[1])),
                 l->number);
            return failed();
        }
        // Peeks at the next line. "giorno" followed by any name other than "tutti" makes this a
        // plan by weekday, and day() then demands lun to dom in order; anything else makes day()
        // demand "giorno tutti".
        p.byWeekday = at_ < lines_.size() && lines_[at_].words.size() == 2 &&
                      lines_[at_].words[0] == "giorno" && lines_[at_].words[1] != "tutti";
        for (int d = 0; d < (p.byWeekday ? MealPlan::kDays : 1); ++d) {
            lineOf[std::size_t(d) + 1] = at_ < lines_.size() ? lines_[at_].number : 0;
            if (!day(p.days[std::size_t(d)], p.byWeekday ? kDayNames[d] : "tutti"))
                return failed();
        }
        // A plan for every day is copied into all seven slots, so every weekday slot holds the
        // same day plan.
        if (!p.byWeekday)
            p.days.fill(p.days[0]);
        h.prescriptions << p;
        where << lineOf;
    }
    if (const auto issue = MealPlan::check(h)) {
        const auto &lineOf = where[issue->prescription];
        // A day's lines: giorno, kcal, the three nutrients, pasti.
        int line = lineOf[std::size_t(issue->day) + 1];
        switch (issue->field) {
        case MealPlan::Issue::Field::From:
            line = lineOf[0];
            break;
        case MealPlan::Issue::Field::Kcal:
            line += 1;
            break;
        case MealPlan::Issue::Field::Nutrient:
            line += 2 + issue->index;
            break;
        case MealPlan::Issue::Field::Share:
            line += 5;
            break;
        }
        QString reason = issue->message;
        // The warning prefix is dropped so that the reason reads as a fault after "riga N:".
        reason.remove(QStringLiteral("Attenzione: "));
        fail(reason, line);
        return failed();
    }
    return h;
}

bool exists(const QString &path) {
    struct stat st {};
    // lstat does not follow links, so a link with that name, even a broken one, counts as taken.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool writeAll(const QString &path, const QByteArray &bytes) {
    return SafeIo::replace(path, [&bytes](QIODevice &out) {
               return out.write(bytes) == bytes.size();
           }) == SafeIo::Problem::None;
}

// A damaged plan is kept under a name of its own before the new one takes its place.
bool keepDamaged(const QString &path, const QByteArray &bytes) {
    // Uses the first free name from .scartato-1 upward; when all 1000 are taken, no copy is made
    // and save stops.
    for (int n = 1; n <= 1000; ++n) {
        const QString to = path + QStringLiteral(".scartato-%1").arg(n);
        if (!exists(to))
            return writeAll(to, bytes);
    }
    return false;
}
} // namespace

QString PlanStore::pathOf(const QString &diaryPath) {
    return DiaryCompanions::beside(diaryPath, DiaryCompanions::kPlan);
}

QByteArray PlanStore::format(const History &history) {
    // Lines end in CR LF, and a blank line comes before each dal; parse skips blank lines.
    QByteArray out = kMagic.toByteArray() + "\r\n";
    for (const Prescription &p : history.prescriptions) {
        out += "\r\ndal " + Formats::date(p.from).toLatin1() + "\r\n";
        // For a plan for every day, only days[0] is written, under the name "tutti", which run
        // copies into the other six slots when reading.
        for (int d = 0; d < (p.byWeekday ? MealPlan::kDays : 1); ++d) {
            const DayPlan &day = p.days[std::size_t(d)];
            out += QByteArray("giorno ") + (p.byWeekday ? kDayNames[d] : "tutti") + "\r\n";
            out += "kcal " + number(day.kcal) + "\r\n";
            for (int n = 0; n < MealPlan::kNutrients; ++n)
                out += QByteArray(kNutrientKeys[n]) + ' ' + amount(day.nutrients[std::size_t(n)]) +
                       "\r\n";
            out += "pasti";
            for (double share : day.shares)
                out += ' ' + number(share);
            out += "\r\n";
        }
    }
    return out;
}

std::optional<History> PlanStore::parse(const QByteArray &text, QString *why) {
    QByteArrayView rest(text);
    if (rest.startsWith(kBom))
        rest = rest.sliced(kBom.size());
    QList<Line> lines;
    int number = 0;
    // Splitting on LF and then chopping one CR reads both CR LF and LF files. Every piece, blank
    // or not, counts toward the line number, and a final newline only adds an empty piece.
    for (QByteArray line : QByteArray(rest.data(), rest.size()).split('\n')) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        // Every word of the form is plain ASCII: anything else (a NUL, a
        // control character, a byte of a binary file) is no plan.
        for (const char c : line) {
            // Bytes from 0x80 up fail one of the two tests whether char is signed or not, so any
            // non-ASCII byte is refused, UTF-8 included. Tab is the only control character let
            // through.
            if ((c < 0x20 && c != '\t') || c > 0x7E) {
                if (why)
                    *why = QStringLiteral("riga %1: carattere non ammesso").arg(number);
                return std::nullopt;
            }
        }
        // simplified turns tabs and runs of spaces into single spaces and trims both ends, so the
        // words can be split on a single space.
        const QByteArray words = line.simplified();
        if (!words.isEmpty())
            lines << Line{number, words.split(' ')};
    }
    return Parser(std::move(lines)).run(why);
}

PlanStore::Loaded PlanStore::load(const QString &diaryPath) {
    const QString path = pathOf(diaryPath);
    QByteArray text;
    const SafeIo::Problem p = SafeIo::readCapped(path, kCap, text);
    // A missing file means no plan: an empty history, no problem and not damaged.
    if (p == SafeIo::Problem::Missing)
        return {};
    // A file that could not be read is refused but not marked damaged, since its content was never
    // seen.
    if (p != SafeIo::Problem::None)
        return {{},
                SafeIo::message(p, path) +
                    QStringLiteral(" Il piano alimentare del diario non viene usato."),
                false};
    QString why;
    std::optional<History> h = parse(text, &why);
    // Only a readable file that fails to parse is marked damaged, and the message carries parse's
    // line and reason.
    if (!h)
        return {{},
                QStringLiteral("Il piano alimentare \"%1\" è danneggiato (%2) e non viene usato.")
                    .arg(native(path), why),
                true};
    return {std::move(*h), {}, false};
}

PlanStore::Saved PlanStore::save(const QString &diaryPath, const History &history,
                                 const History &loaded) {
    using Outcome = Saved::Outcome;
    // The plan's own rules are checked before the diary is locked, so an invalid plan never
    // touches the files.
    if (const auto issue = MealPlan::check(history))
        return {Outcome::Failed, issue->message};
    // Under the diary's exclusive lock, as every writer of its files: two
    // workstations never write the plan at once, and a deletion waits.
    DiaryFile lock;
    // WriteExisting needs the diary to be there, so a plan file is never written beside a missing
    // diary.
    if (!lock.open(diaryPath, DiaryFile::Mode::WriteExisting)) {
        if (lock.status().problem() == SafeIo::Problem::Missing)
            return {Outcome::Failed,
                    QStringLiteral("Il diario \"%1\" non si trova più nella cartella: il piano "
                                   "alimentare non è stato salvato.")
                        .arg(native(diaryPath))};
        return {Outcome::Failed, SafeIo::message(lock.status().problem(), diaryPath)};
    }
    // The lock stays open from here through the reread, the comparison and the write.
    const QString path = pathOf(diaryPath);
    QByteArray current;
    const SafeIo::Problem p = SafeIo::readCapped(path, kCap, current);
    if (p != SafeIo::Problem::None && p != SafeIo::Problem::Missing)
        return {Outcome::Failed, SafeIo::message(p, path)};
    // A missing file counts as an empty history. A damaged one parses to nothing, which value_or
    // also treats as empty when comparing with loaded.
    const std::optional<History> now = p == SafeIo::Problem::Missing ? History{} : parse(current);
    // Any difference means the file changed after the caller loaded it, and nothing is written.
    if (now.value_or(History{}) != loaded)
        return {Outcome::Changed,
                QStringLiteral("Il piano alimentare è stato cambiato da un'altra postazione dopo "
                               "l'apertura di questa finestra, e non è stato salvato: chiudere "
                               "la finestra e riaprirla per vedere il piano attuale.")};
    // Reached only when the file held something that does not parse; its bytes are copied aside
    // before they are replaced.
    if (!now && !keepDamaged(path, current))
        return {Outcome::Failed,
                QStringLiteral("Impossibile conservare una copia del piano alimentare "
                               "danneggiato \"%1\": il piano non è stato salvato.")
                    .arg(native(path))};
    if (!writeAll(path, format(history)))
        return {Outcome::Failed,
                QStringLiteral("Impossibile salvare il piano alimentare nel file \"%1\".")
                    .arg(native(path))};
    return {Outcome::Saved, {}};
}
