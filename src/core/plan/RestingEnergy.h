#pragma once

#include "workspace/Bmi.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The daily kilocalories the "Calcola" command proposes: the resting energy of
// Mifflin-St Jeor (10 x weight in kg + 6,25 x height in cm - 5 x age in years,
// + 5 for a man, - 161 for a woman), times the factor of an activity level,
// minus a chosen deficit. Meant for adults: from 18 to 100 years.
namespace RestingEnergy {
inline constexpr int kMinAge = 18;
inline constexpr int kMaxAge = 100;

struct Level {
    const char *name; // Italian, as the window lists it
    double factor;
};
inline constexpr std::array<Level, 5> kLevels{{
    {"Sedentario", 1.2},
    {"Leggermente attivo", 1.375},
    {"Moderatamente attivo", 1.55},
    {"Molto attivo", 1.725},
    {"Estremamente attivo", 1.9},
}};

double mifflinStJeor(Bmi::Sesso sex, double weightKg, double heightCm, int ageYears);

// Whole years from the birth date to the day.
int ageOn(const QDate &birth, const QDate &day);

// What the formula takes, as the diary holds it: the subject data's texts and
// the latest weighing of the cards.
struct Subject {
    QString sesso;       // "F"/"D" a woman, "M"/"U" a man
    QString dataNascita; // dd/MM/yyyy
    QString statura;     // cm
    double weight = 0;   // kg; 0 when the diary has no weighing
    QDate weighed;       // the day of that weighing
};

struct Proposal {
    // The reason nothing is proposed (missing data named, an age outside the
    // formula's, a deficit too large); empty when kcal stands.
    QString problem;
    int age = 0;
    double resting = 0; // kcal a day
    double total = 0;   // resting times the level's factor
    double kcal = 0;    // total minus the deficit, whole kcal
    // The figures and the formula, a line each, in Italian.
    QStringList lines;
};

// level indexes kLevels; deficit in kcal (0 for none), as typed.
Proposal propose(const Subject &subject, const QDate &today, int level, const QString &deficit);
} // namespace RestingEnergy
