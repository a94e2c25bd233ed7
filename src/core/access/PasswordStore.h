#pragma once

#include <QString>

#include <stdexcept>

// The password store: an INI file "unins000.dll" in the program folder, section
// "Accesso", key "Valore", holding the enciphered password.
namespace PasswordStore {
// The store exists but cannot be read, or cannot be rewritten.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    StoreError(const std::string &what, const QString &refusal)
        : std::runtime_error(what), refusal_(refusal) {}
    // The sentence naming the store when the file itself was refused (a link,
    // a FIFO or device, too large); empty for every other failure.
    const QString &refusal() const { return refusal_; }

private:
    QString refusal_;
};

// The store's file name, in the data folder.
inline constexpr char kFileName[] = "unins000.dll";
QString path();

// A typed password as it is compared and stored: a-z upper-cased (every other
// character keeps its case), then trimmed.
QString typed(const QString &text);

// The trimmed, deciphered stored password; empty when the file, section or key
// is missing. Throws StoreError or Crypt::ConversionError.
QString read();
QString readFrom(const QString &storePath);

// Enciphers the password (already in its typed form) and rewrites the store in
// one step; a failure leaves the old store as it was. Throws StoreError.
void write(const QString &password);

// Whether the cipher gives the password back unchanged: at most 255 characters,
// none above U+00FF.
bool fitsCipher(const QString &password);

// The install step: writes the initial password where the store holds no
// usable password (no file, no value, or a damaged one), and keeps every
// readable store as it is, so a reinstall never resets a changed password.
enum class InstallResult { Written, Kept, Failed };
InstallResult install(const QString &storePath, const QString &initialPassword, QString *report);
} // namespace PasswordStore
