/*
 * Builds the layout of a day card at compile time from the field table, then reads and writes its
 * counted strings. Each field is a length byte followed by its width of text bytes, laid end to
 * end, and the static_assert ties the summed widths to the record size. Reading trims the stored
 * bytes and decodes Windows-1252; writing trims, encodes and cuts at the width.
 */
#include "storage/Scheda.h"

#include "storage/FieldTable.h"
#include "storage/Formats.h"
#include "storage/Win1252.h"

#include <cstring>

namespace {
constexpr std::array<Scheda::FieldInfo, Scheda::kFieldCount> makeFields() {
    std::array<Scheda::FieldInfo, Scheda::kFieldCount> out{};
    int offset = 0;
    for (int i = 0; i < Scheda::kFieldCount; ++i) {
        const FieldRow &r = FieldTable::row(i);
        out[i] = {r.name, r.width, offset};
        // The next field starts after this one's text and its length byte: widths 3 then 5 give
        // offsets 0 and 4.
        offset += r.width + 1;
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
    // A length byte above the width is read as the width, so a count never reaches into the next
    // field's bytes.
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
        // The count written is the length after the cut, so it never exceeds the width and the
        // reader takes it as it stands.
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
