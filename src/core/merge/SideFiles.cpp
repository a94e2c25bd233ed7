/*
 * Compares the subject's side files (personal data, meal plan, remembered meals, last visit
 * report) between two copies and merges the chosen differences into ours. Each Kind turns a file's
 * content into keyed entries holding a shown value and, where needed, the raw bytes of that piece.
 * It also writes a list of such entries over our content. compare reads both files, reads entries
 * with the kind, and fills a Diff with one item for each key of theirs that ours lacks or holds
 * with another value. changes and merged then use the items whose theirs side is taken, after the
 * caller has set takeTheirs.
 */
#include "merge/SideFiles.h"

#include "foods/MealMemory.h"
#include "plan/PlanStore.h"
#include "plan/VisitReport.h"
#include "storage/Formats.h"
#include "storage/IniFile.h"
#include "storage/SafeIo.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <tuple>

namespace SideFiles {
namespace {
// The subject file: every key of every section, "Dati Personali" first of all.
class SubjectFile : public Kind {
public:
    QString suffix() const override { return QStringLiteral(".ini"); }
    QString title() const override { return QStringLiteral("Dati personali"); }

    // The key joins section and key with a line break, so that write can split them again. Only
    // "Dati Personali" keys are labelled bare; the others carry their section. No raw bytes are
    // kept, because write needs only the key and the value.
    bool read(const QByteArray &content, QList<Entry> &out, QString *) const override {
        for (const IniFile::Entry &e : IniFile(QString(), content).entries()) {
            const QString label =
                e.section.compare(QStringLiteral("Dati Personali"), Qt::CaseInsensitive) == 0
                    ? e.key
                    : QStringLiteral("[%1] %2").arg(e.section, e.key);
            out.append({e.section + u'\n' + e.key, label, e.value, {}});
        }
        return true;
    }

    QByteArray write(const QByteArray &ours, const QList<Entry> &set) const override {
        IniFile ini(QString(), ours);
        for (const Entry &e : set) {
            // Splitting at the first line break gets back the section that read put before it.
            const qsizetype cut = e.key.indexOf(u'\n');
            ini.setValue(e.key.left(cut), e.key.mid(cut + 1), e.value);
        }
        return ini.bytes();
    }
};

// The plan: a prescription a date. Its text in the file form is what gets set,
// so that the merged plan is formatted, ordered and checked as any other.
class PlanFile : public Kind {
public:
    QString suffix() const override { return QStringLiteral(".piano"); }
    QString title() const override { return QStringLiteral("Piano alimentare"); }

    // The key is the prescription's start date, so the two sides' prescriptions pair up by date.
    // The value is the readable text that is compared, and raw is a plan file holding just that
    // prescription.
    bool read(const QByteArray &content, QList<Entry> &out, QString *why) const override {
        const std::optional<MealPlan::History> h = history(content, why);
        if (!h)
            return false;
        for (const MealPlan::Prescription &p : h->prescriptions) {
            const QString date = p.from.toString(QStringLiteral("dd/MM/yyyy"));
            out.append({date, QStringLiteral("Prescrizione dal %1").arg(date), text(p),
                        PlanStore::format({{p}})});
        }
        return true;
    }

    QByteArray write(const QByteArray &ours, const QList<Entry> &set) const override {
        // Both sides were read whole at comparison time and are unchanged since.
        MealPlan::History h = history(ours, nullptr).value_or(MealPlan::History{});
        for (const Entry &e : set) {
            const std::optional<MealPlan::History> one = PlanStore::parse(e.raw);
            // A raw that does not parse to exactly one prescription is skipped.
            if (!one || one->prescriptions.size() != 1)
                continue;
            const MealPlan::Prescription &p = one->prescriptions.front();
            // A prescription with the same start date is replaced, otherwise the new one is
            // appended. The sort then keeps the file in date order.
            const auto at = std::find_if(h.prescriptions.begin(), h.prescriptions.end(),
                                         [&p](const auto &q) { return q.from == p.from; });
            if (at != h.prescriptions.end())
                *at = p;
            else
                h.prescriptions.append(p);
        }
        std::sort(h.prescriptions.begin(), h.prescriptions.end(),
                  [](const auto &a, const auto &b) { return a.from < b.from; });
        return PlanStore::format(h);
    }

private:
    static std::optional<MealPlan::History> history(const QByteArray &content, QString *why) {
        // Empty content is a plan with no prescriptions, so a missing file compares as an empty
        // one.
        if (content.isEmpty())
            return MealPlan::History{};
        return PlanStore::parse(content, why);
    }

    static QString amount(const MealPlan::Amount &a) {
        switch (a.unit) {
        case MealPlan::Amount::Unit::Grams:
            return MealPlan::shown(a.value, 1) + QStringLiteral(" g");
        case MealPlan::Amount::Unit::Percent:
            return MealPlan::shown(a.value, 1) + QStringLiteral(" %");
        case MealPlan::Amount::Unit::None:
            break;
        }
        return QStringLiteral("-");
    }

    static QString text(const MealPlan::Prescription &p) {
        QStringList days;
        // With byWeekday, one line is written for each weekday, otherwise a single "Ogni giorno"
        // line from the first day. Each line gives the kcal, every nutrient and every meal's
        // share.
        for (int d = 0; d < (p.byWeekday ? MealPlan::kDays : 1); ++d) {
            const MealPlan::DayPlan &day = p.days[std::size_t(d)];
            QStringList parts{MealPlan::shown(day.kcal, 1) + QStringLiteral(" kcal")};
            for (int n = 0; n < MealPlan::kNutrients; ++n)
                parts << MealPlan::nutrientName(n) + u' ' + amount(day.nutrients[std::size_t(n)]);
            for (int m = 0; m < MealPlan::kMeals; ++m)
                parts << MealPlan::mealName(m) + u' ' +
                             MealPlan::shown(day.shares[std::size_t(m)], 1) + QStringLiteral(" %");
            days << (p.byWeekday ? MealPlan::weekdayName(d) : QStringLiteral("Ogni giorno")) +
                        QStringLiteral(": ") + parts.join(QStringLiteral(", "));
        }
        return days.join(u'\n');
    }
};

// The remembered meals: one entry a meal, set through the meals file's own
// reader and writer so that the merged file is one it reads back.
class MealsFile : public Kind {
public:
    QString suffix() const override { return QStringLiteral(".pasti"); }
    QString title() const override { return QStringLiteral("Pasti ricordati"); }

    bool read(const QByteArray &content, QList<Entry> &out, QString *why) const override {
        MealMemory memory;
        // The whole file is refused if it cannot be written back or if any block is damaged, so no
        // entry is made from a partial reading.
        memory.read(content, QString());
        // A meal that cannot be read would be lost or half merged: none is.
        if (!memory.writable()) {
            *why = QStringLiteral("non è un elenco di pasti ricordati che questa versione del "
                                  "programma sa leggere.");
            return false;
        }
        if (!memory.problem().isEmpty()) {
            *why = QStringLiteral("alcuni pasti ricordati sono danneggiati.");
            return false;
        }
        for (const MealMemory::Block &b : memory.blocks()) {
            // Each block is put alone into a fresh MealMemory, so that an entry's raw bytes hold
            // exactly that meal.
            MealMemory one;
            one.set(b);
            QStringList lines;
            for (const MealLine &l : b.remembered.lines)
                lines << l.text();
            if (!b.remembered.typed.foods.trimmed().isEmpty())
                lines << QStringLiteral("Scritto a mano: ") + b.remembered.typed.foods.trimmed();
            out.append(
                {b.date + u'\n' + QString::number(b.meal) + u'\n' + QString::fromLatin1(b.tie),
                 QStringLiteral("%1 del %2").arg(MealPlan::mealName(b.meal), b.date.trimmed()),
                 lines.join(u'\n'), one.bytes()});
        }
        return true;
    }

    QByteArray write(const QByteArray &ours, const QList<Entry> &set) const override {
        MealMemory memory;
        // Starts from our meals and sets into them the blocks read back from each chosen entry's
        // raw bytes.
        memory.read(ours, QString());
        for (const Entry &e : set) {
            MealMemory one;
            one.read(e.raw, QString());
            for (const MealMemory::Block &b : one.blocks())
                memory.set(b);
        }
        return memory.bytes();
    }
};

// The end of the last visit report: one date, which the other side's file sets whole.
class ReportFile : public Kind {
public:
    QString suffix() const override { return QStringLiteral(".resoconto"); }
    QString title() const override { return QStringLiteral("Ultimo resoconto"); }

    bool read(const QByteArray &content, QList<Entry> &out, QString *why) const override {
        // An empty or missing file gives no entry, so any report of theirs shows up as new.
        if (content.isEmpty())
            return true;
        const std::optional<QDate> end = VisitReport::parseLastReport(content);
        if (!end) {
            *why = QStringLiteral("non è la data di un resoconto.");
            return false;
        }
        // The key is fixed, so the one entry of each side is always paired with the other.
        out.append({QStringLiteral("fino al"), QStringLiteral("Ultimo resoconto fino al"),
                    Formats::date(*end), VisitReport::formatLastReport(*end)});
        return true;
    }

    QByteArray write(const QByteArray &ours, const QList<Entry> &set) const override {
        // The last chosen entry's raw bytes become the whole file; with none chosen, ours is kept
        // as it is.
        return set.isEmpty() ? ours : set.last().raw;
    }
};

// A missing file is an empty one; anything refused is said by name.
bool readSide(const QString &path, QByteArray &content, bool *exists, QString *problem) {
    // Side files are read with SafeIo's small-file cap instead of the table cap.
    const SafeIo::Problem p = SafeIo::readCapped(path, SafeIo::kSmallFileCap, content);
    *exists = p == SafeIo::Problem::None;
    // A missing file is not a failure, and exists is false for it; every other problem stops the
    // comparison with its message.
    if (p == SafeIo::Problem::None || p == SafeIo::Problem::Missing)
        return true;
    *problem = SafeIo::message(p, path);
    return false;
}

// Keys are compared case-folded, so ini keys that differ only in case pair up.
QString keyOf(const Entry &e) { return e.key.toCaseFolded(); }
} // namespace

// The four kinds are function-local statics that live for the whole program, so the pointers in
// the returned list stay valid.
const std::vector<const Kind *> &kinds() {
    static const SubjectFile subject;
    static const PlanFile plan;
    static const MealsFile meals;
    static const ReportFile report;
    static const std::vector<const Kind *> all{&subject, &plan, &meals, &report};
    return all;
}

bool compare(const Kind &kind, const QString &oursPath, const QString &theirsPath, Diff &out,
             QString *problem) {
    // Resets the Diff before anything is read, so a failure leaves no items from an earlier
    // comparison.
    out = Diff{};
    out.kind = &kind;
    out.oursPath = oursPath;
    out.theirsPath = theirsPath;
    QByteArray theirsContent;
    bool theirsExists = false;
    if (!readSide(oursPath, out.oursContent, &out.oursExists, problem) ||
        !readSide(theirsPath, theirsContent, &theirsExists, problem))
        return false;
    QList<Entry> ours, theirs;
    QString why;
    // Both sides go through one loop, so a failure names whichever file failed, ours first.
    for (const auto &[content, path, entries] : {std::tuple{&out.oursContent, &oursPath, &ours},
                                                 std::tuple{&theirsContent, &theirsPath, &theirs}})
        if (!kind.read(*content, *entries, &why)) {
            *problem = QStringLiteral("Il file \"%1\" non si può leggere: %2")
                           .arg(QDir::toNativeSeparators(*path), why);
            return false;
        }
    QHash<QString, qsizetype> oursAt;
    // Inserting from the end makes the first entry of each key the one stored in oursAt.
    for (qsizetype i = ours.size() - 1; i >= 0; --i) // the first of a key is the one read
        oursAt.insert(keyOf(ours[i]), i);
    QHash<QString, bool> seen;
    // Only the first entry of a key in theirs is compared. Entries found only in ours make no item
    // and remain in the merged file, because write starts from our content.
    for (const Entry &t : theirs) {
        const QString k = keyOf(t);
        if (seen.contains(k))
            continue;
        seen.insert(k, true);
        const auto at = oursAt.constFind(k);
        if (at == oursAt.cend())
            out.items.append({Entry{}, t});
        else if (ours[*at].value != t.value)
            out.items.append({ours[*at], t});
        else
            ++out.identical;
    }
    return true;
}

bool changes(const Diff &d) {
    // True as soon as any item would be passed to write by merged, which uses the same test.
    for (const Item &i : d.items)
        if (!i.conflict() || i.takeTheirs)
            return true;
    return false;
}

QByteArray merged(const Diff &d) {
    QList<Entry> set;
    for (const Item &i : d.items)
        if (!i.conflict() || i.takeTheirs)
            set.append(i.theirs);
    // Our content is the base, and write lays the chosen theirs entries over it in item order.
    return d.kind->write(d.oursContent, set);
}
} // namespace SideFiles
