// A diary record from any bytes: every field reads within the record, and a
// card read and stored again reads back the same.
#include "storage/Scheda.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char record[Scheda::kSize] = {};
    std::memcpy(record, data, size < sizeof record ? size : sizeof record);
    const TScheda card = TScheda::fromBytes(record);
    const QByteArray again = card.toBytes();
    if (again.size() != Scheda::kSize)
        std::abort();
    const TScheda back = TScheda::fromBytes(again.constData());
    for (int f = 0; f < Scheda::kFieldCount; ++f)
        if (back[f] != card[f] || Scheda::fieldBytes(record, f).size() > Scheda::fields()[f].width)
            std::abort();
    return 0;
}
