#pragma once

#include "storage/Scheda.h"

#include <QString>

// A card for the visit report's fixtures: date, weight and target, the day's
// kilocalories, proteins and fats in grams (at lunch) and a note.
inline TScheda reportCard(const QString &date, const QString &weight, const QString &target,
                          const QString &kcal, const QString &proteins, const QString &fats,
                          const QString &note = {}) {
    TScheda c;
    c[Scheda::Paziente] = QStringLiteral("Rossi");
    c[Scheda::Data] = date;
    c[Scheda::Peso] = weight;
    c[Scheda::Obiettivo] = target;
    c[Scheda::TotKcal] = kcal;
    c[Scheda::PraProteine] = proteins;
    c[Scheda::PraGrassi] = fats;
    c[Scheda::Note] = note;
    return c;
}
