#include "storage/Scheda.h"

#include "storage/Formats.h"
#include "storage/Win1252.h"

#include <cstring>

namespace {
constexpr std::array<std::pair<const char *, int>, Scheda::kFieldCount> kWidths = {{
    {"Paziente", 50},    {"Sesso", 1},        {"DataNasc", 10},    {"Statura", 3},
    {"Recapito", 50},    {"Peso", 5},         {"Data", 10},        {"Obiettivo", 5},
    {"Differenza", 10},  {"Colazione", 250},  {"Spuntino", 250},   {"Pranzo", 250},
    {"Merenda", 250},    {"Cena", 250},       {"ColProteine", 12}, {"SpuProteine", 12},
    {"PraProteine", 12}, {"MerProteine", 12}, {"CenProteine", 12}, {"ColGrassi", 12},
    {"SpuGrassi", 12},   {"PraGrassi", 12},   {"MerGrassi", 12},   {"CenGrassi", 12},
    {"ColCarbo", 12},    {"SpuCarbo", 12},    {"PraCarbo", 12},    {"MerCarbo", 12},
    {"CenCarbo", 12},    {"ColKcal", 8},      {"SpuKcal", 8},      {"PraKcal", 8},
    {"MerKcal", 8},      {"CenKcal", 8},      {"TotKcal", 15},     {"Attivita", 250},
    {"Note", 250},
}};

constexpr std::array<Scheda::FieldInfo, Scheda::kFieldCount> makeFields() {
    std::array<Scheda::FieldInfo, Scheda::kFieldCount> out{};
    int offset = 0;
    for (int i = 0; i < Scheda::kFieldCount; ++i) {
        out[i] = {kWidths[i].first, kWidths[i].second, offset};
        offset += kWidths[i].second + 1;
    }
    return out;
}

constexpr auto kFields = makeFields();
static_assert(kFields.back().offset + kFields.back().width + 1 == Scheda::kSize);
} // namespace

const std::array<Scheda::FieldInfo, Scheda::kFieldCount> &Scheda::fields() { return kFields; }

QByteArrayView Scheda::fieldBytes(const char *record, int field) {
    const FieldInfo &f = kFields[field];
    const auto *b = reinterpret_cast<const unsigned char *>(record + f.offset + 1);
    const unsigned char *e = b + qMin<int>(static_cast<unsigned char>(record[f.offset]), f.width);
    while (b < e && *b <= 32)
        ++b;
    while (e > b && e[-1] <= 32)
        --e;
    return QByteArrayView(b, e - b);
}

QString Scheda::readField(const char *record, int field) {
    return Win1252::decode(fieldBytes(record, field));
}

QByteArray TScheda::toBytes() const {
    QByteArray out(Scheda::kSize, '\0');
    for (int i = 0; i < Scheda::kFieldCount; ++i) {
        const Scheda::FieldInfo &f = kFields[i];
        const QByteArray text = Win1252::encode(Formats::trim(campi[i])).left(f.width);
        out[f.offset] = static_cast<char>(text.size());
        std::memcpy(out.data() + f.offset + 1, text.constData(), text.size());
    }
    return out;
}

TScheda TScheda::fromBytes(const char *record) {
    TScheda s;
    for (int i = 0; i < Scheda::kFieldCount; ++i)
        s.campi[i] = Scheda::readField(record, i);
    return s;
}
