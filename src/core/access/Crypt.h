#pragma once

#include "Settings.h"

#include <QString>

#include <stdexcept>

// The cipher of the password store: a byte-wise XOR keystream from a 16-bit
// register that advances with each enciphered byte (ciphertext feedback), so
// deciphering reproduces the same keystream. Written as two upper-case hex
// digits per character. It only hides the password from a casual look at the
// file; the limits below follow from its 8-bit character counter.
namespace Crypt {
struct Keys {
    quint16 seed;
    quint16 multiplier;
    quint16 addend;
};
inline constexpr Keys kInstalledKeys{Settings::kCryptKey, Settings::kCryptC1, Settings::kCryptC2};

// The longest text that comes back unchanged; characters above U+00FF lose
// their high byte.
inline constexpr int kMaxLength = 255;

// A digit pair that is not hexadecimal, or a value longer than any password gives.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Only the first (length mod 256) characters are enciphered.
QString EncryptToHex(const QString &plain, const Keys &keys = kInstalledKeys);
// Accepts a-f in either case and ignores a last unpaired digit; throws
// ConversionError on a pair that is not two hex digits or on more than 510 digits.
QString DecryptFromHex(const QString &hex, const Keys &keys = kInstalledKeys);
} // namespace Crypt
