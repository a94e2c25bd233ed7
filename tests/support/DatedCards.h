#pragma once

#include "Fixtures.h"
#include "storage/Scheda.h"

#include <QList>
#include <QString>

// Small diaries for the merge tests: cards told apart by patient, date and weight.
namespace DatedCards {
inline TScheda dated(const QString &name, const QString &date, const QString &weight = "70") {
    TScheda s;
    s[Scheda::Paziente] = name;
    s[Scheda::Data] = date;
    s[Scheda::Peso] = weight;
    return s;
}

inline void writeCards(const QString &path, const QList<TScheda> &cards) {
    QByteArray b;
    for (const TScheda &c : cards)
        b += c.toBytes();
    Fixtures::writeFile(path, b);
}
} // namespace DatedCards
