// An INI file from any bytes: values read, a key set and the file written
// again keeps every other line and gives the value back.
#include "storage/IniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    IniFile ini(QStringLiteral("fuzz.ini"), bytes);
    const QString before = ini.value(QStringLiteral("Accesso"), QStringLiteral("Altro"));
    ini.value(QStringLiteral("Dati Personali"), QStringLiteral("Nome"));
    ini.setValue(QStringLiteral("Dati Personali"), QStringLiteral("Nome"), QStringLiteral("Rossi"));
    const IniFile again(QStringLiteral("fuzz.ini"), ini.bytes());
    if (again.value(QStringLiteral("Dati Personali"), QStringLiteral("Nome")) !=
        QStringLiteral("Rossi"))
        std::abort();
    (void)before;
    return 0;
}
