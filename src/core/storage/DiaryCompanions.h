#pragma once

#include "storage/SafeIo.h"

#include <QString>

// The files that live beside a diary "<name>.dia" and go wherever it goes: into
// its daily copies and back with a restore, into the data folder with the
// diary, away with it when it is deleted (those marked so). Each has its own
// documented form in the header of the code that reads it; a new kind of data
// about a diary is one more row of kAll.
namespace DiaryCompanions {
struct Companion {
    const char *suffix;    // after the diary's name, in place of ".dia"
    qint64 cap;            // the largest file its reader takes
    bool deletedWithDiary; // false: kept, as a new diary of that name finds it again
    const char *what;      // in Italian, for messages: "i dati personali del soggetto"
};

// The subject data (storage/IniFile.h, workspace/DatiPersonali.h).
inline constexpr Companion kSubject{".ini", SafeIo::kSmallFileCap, false,
                                    "i dati personali del soggetto"};
// The foods of the meals composed with "Alimenti" (foods/MealMemory.h).
inline constexpr Companion kMeals{".pasti", qint64(16) << 20, true, "gli alimenti dei pasti"};

// The diet plan and its history of prescriptions (plan/PlanStore.h).
inline constexpr Companion kPlan{".piano", SafeIo::kSmallFileCap, true, "il suo piano alimentare"};

// The end of the last visit report (plan/VisitReport.h).
inline constexpr Companion kReport{".resoconto", SafeIo::kSmallFileCap, true,
                                   "la data del suo ultimo resoconto"};

inline constexpr Companion kAll[] = {kSubject, kMeals, kPlan, kReport};

// "<folder><name><suffix>", name without ".dia".
QString path(const QString &folder, const QString &name, const Companion &c);
// The companion of the diary at diaryPath: "a/Rossi.dia" -> "a/Rossi.pasti".
QString beside(const QString &diaryPath, const Companion &c);
} // namespace DiaryCompanions
