// Numbers from any text: whatever reads as a finite number is written in the
// general form, and that form reads back as a number again.
#include "storage/Numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto v = Numbers::read(text);
    if (!v || !std::isfinite(*v))
        return 0;
    const QString form = Numbers::general(*v);
    const auto back = Numbers::read(form);
    if (!back || !std::isfinite(*back))
        std::abort();
    return 0;
}
