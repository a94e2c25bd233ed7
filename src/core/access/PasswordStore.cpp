#include "access/PasswordStore.h"

#include "access/Crypt.h"
#include "storage/Formats.h"
#include "storage/IniFile.h"
#include "storage/ProgramFolder.h"

#include <algorithm>

namespace {
// A store refused for what it is (not for how it reads) is named to the user,
// who can fix it; every other failure keeps the window's own message.
QString refusal(SafeIo::Problem p, const QString &path) {
    const bool refused = p == SafeIo::Problem::Link || p == SafeIo::Problem::NotRegular ||
                         p == SafeIo::Problem::TooLarge;
    return refused ? SafeIo::message(p, path) : QString();
}

const QString kSection = QStringLiteral("Accesso");
const QString kKey = QStringLiteral("Valore");

void writeStore(const QString &storePath, const QString &password) {
    IniFile ini(storePath);
    // Rewriting what could not be read would lose it; a link is never followed.
    if (ini.problem() != SafeIo::Problem::None && ini.problem() != SafeIo::Problem::Missing)
        throw PasswordStore::StoreError("cannot read " + storePath.toStdString(),
                                        refusal(ini.problem(), storePath));
    ini.setValue(kSection, kKey, Formats::trim(Crypt::EncryptToHex(password)));
    if (!ini.save())
        throw PasswordStore::StoreError("cannot write " + storePath.toStdString());
}
} // namespace

QString PasswordStore::path() { return ProgramFolder::file(QString::fromLatin1(kFileName)); }

QString PasswordStore::typed(const QString &text) {
    QString up = text;
    for (QChar &c : up)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(char16_t(c.unicode() - 32));
    return Formats::trim(up);
}

QString PasswordStore::read() { return readFrom(path()); }

QString PasswordStore::readFrom(const QString &p) {
    // IniFile reads an unreadable file as an empty one; here that would lock the
    // user out with "wrong password" instead of telling what is wrong.
    const IniFile ini(p);
    if (ini.problem() != SafeIo::Problem::None && ini.problem() != SafeIo::Problem::Missing)
        throw StoreError(SafeIo::message(ini.problem(), p).toStdString(),
                         refusal(ini.problem(), p));
    return Formats::trim(Crypt::DecryptFromHex(ini.value(kSection, kKey)));
}

void PasswordStore::write(const QString &password) { writeStore(path(), password); }

bool PasswordStore::fitsCipher(const QString &password) {
    return password.size() <= Crypt::kMaxLength &&
           std::all_of(password.begin(), password.end(),
                       [](QChar c) { return c.unicode() <= 0xFF; });
}

PasswordStore::InstallResult
PasswordStore::install(const QString &storePath, const QString &initialPassword, QString *report) {
    const QString password = typed(initialPassword);
    if (password.isEmpty() || !fitsCipher(password)) {
        *report = QStringLiteral("the initial password must have 1 to 255 characters, none "
                                 "above U+00FF");
        return InstallResult::Failed;
    }
    try {
        if (!readFrom(storePath).isEmpty()) {
            *report = storePath + QStringLiteral(": kept as it is");
            return InstallResult::Kept;
        }
    } catch (const StoreError &) {
        *report = storePath + QStringLiteral(": cannot be read, left as it is");
        return InstallResult::Kept;
    } catch (const Crypt::ConversionError &) {
        // Damaged: the user could never log in again; the initial password goes back.
    }
    try {
        writeStore(storePath, password);
    } catch (const StoreError &e) {
        *report = QString::fromStdString(e.what());
        return InstallResult::Failed;
    }
    *report = storePath + QStringLiteral(": initial password written");
    return InstallResult::Written;
}
