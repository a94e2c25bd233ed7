#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// One day card: 37 counted strings of fixed width, 2166 bytes, no gaps.
// A diary file is nothing but a sequence of them.
namespace Scheda {
inline constexpr int kSize = 2166;
inline constexpr int kFieldCount = 37;

// One line per group of the record, as they stand in it.
// clang-format off
enum Field {
    Paziente, Sesso, DataNasc, Statura, Recapito, Peso, Data, Obiettivo, Differenza,
    Colazione, Spuntino, Pranzo, Merenda, Cena,
    ColProteine, SpuProteine, PraProteine, MerProteine, CenProteine,
    ColGrassi, SpuGrassi, PraGrassi, MerGrassi, CenGrassi,
    ColCarbo, SpuCarbo, PraCarbo, MerCarbo, CenCarbo,
    ColKcal, SpuKcal, PraKcal, MerKcal, CenKcal,
    TotKcal, Attivita, Note
};
// clang-format on

struct FieldInfo {
    const char *name;
    int width;  // text bytes; the field takes width + 1 with its length byte
    int offset; // of the length byte inside the record
};

const std::array<FieldInfo, kFieldCount> &fields();

// Reading rule: L bytes after the length byte (L above the width counts as the
// width), decoded, trimmed at both ends.
QString readField(const char *record, int field);
// The same text as stored bytes, trimmed in place without decoding (bytes of
// code 32 or below decode to the same codes, so trimming either gives one text).
QByteArrayView fieldBytes(const char *record, int field);
} // namespace Scheda

struct TScheda {
    std::array<QString, Scheda::kFieldCount> campi;

    QString &operator[](int f) { return campi[f]; }
    const QString &operator[](int f) const { return campi[f]; }

    // Storing rule: trimmed, encoded, cut at the field width. Bytes after the
    // text are zero.
    QByteArray toBytes() const;
    static TScheda fromBytes(const char *record);
};
