#pragma once

#include "plan/MealPlan.h"

#include <QByteArray>
#include <QString>

// The plan of a diary "<name>.dia" lives beside it in "<name>.piano": UTF-8
// text, one item a line, lines ending in CR LF (LF alone is read too), blank
// lines ignored, a byte order mark at the start skipped:
//
//   file         = "NUTREVO-PIANO 1" EOL { prescription }
//   prescription = "dal" SP date EOL ( day("tutti") | day("lun") day("mar")
//                  day("mer") day("gio") day("ven") day("sab") day("dom") )
//   day(name)    = "giorno" SP name EOL
//                  "kcal" SP number EOL
//                  "proteine" SP amount EOL
//                  "grassi" SP amount EOL
//                  "carboidrati" SP amount EOL
//                  "pasti" SP number SP number SP number SP number SP number EOL
//   amount       = "-" | number SP "g" | number SP "%"
//   date         = dd/MM/yyyy, a real day
//   number       = the program's number form ("," for decimals)
//
// "tutti" is one plan for every day, the seven days a plan by weekday. The
// prescriptions stand in the order of their dates, no two on one day; every
// value keeps the window's rules (MealPlan::check): a file that breaks any of
// them is damaged as a whole, and no part of it is used. "pasti" are the
// shares of colazione, spuntino, pranzo, merenda and cena, in percent.
//
// It is read capped and never through a link, and written as a new file
// renamed into place under the diary's exclusive lock, as every writer of
// the diary's files.
namespace PlanStore {
inline constexpr qint64 kCap = qint64(1) << 20;

QString pathOf(const QString &diaryPath);

struct Loaded {
    MealPlan::History history; // empty when there is no plan, or it is not usable
    // The Italian sentence naming the file when it was refused or is damaged;
    // empty when the plan is usable or there is none.
    QString problem;
    bool damaged = false; // the file is there and readable, but not a plan
};

Loaded load(const QString &diaryPath);

// The text of a file, and back. parse gives the line and the reason of the
// first fault in *why ("riga 4: ...").
QByteArray format(const MealPlan::History &history);
std::optional<MealPlan::History> parse(const QByteArray &text, QString *why = nullptr);

struct Saved {
    enum class Outcome {
        Saved,
        Changed, // the file is no longer what was loaded: nothing written
        Failed,  // message says why
    };
    Outcome outcome = Outcome::Failed;
    QString message;
};

// Writes the plan, when the file still holds `loaded` (what the caller read and
// changed; a damaged file counts as empty). A damaged file is kept beside it
// as "<name>.piano.scartato-<n>" first, so nothing a person wrote is lost. The
// diary must be there: a plan is never the start of a diary.
Saved save(const QString &diaryPath, const MealPlan::History &history,
           const MealPlan::History &loaded);
} // namespace PlanStore
