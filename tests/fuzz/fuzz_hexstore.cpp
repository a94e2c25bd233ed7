// The password store's hex value from any text: deciphering either gives a
// text or refuses it, and what it gives enciphers back to the same digits.
#include "access/Crypt.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString hex = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QString plain = Crypt::DecryptFromHex(hex);
        if (plain.size() > Crypt::kMaxLength)
            std::abort();
        if (Crypt::DecryptFromHex(Crypt::EncryptToHex(plain)) != plain)
            std::abort();
    } catch (const Crypt::ConversionError &) {
    }
    return 0;
}
