#pragma once

#include <QString>

#include <array>

// The two values of a card computed from its other fields. Both take the field
// texts and give the result text in the general number form, or an empty text
// when an input is not a number (the result field is then left empty).
namespace Calcoli {
// Measured weight minus target weight, in kg.
QString differenza(const QString &peso, const QString &obiettivo);
// The day's kilocalories: the five meals added in meal order.
QString totaleKcal(const std::array<QString, 5> &kcal);
} // namespace Calcoli
