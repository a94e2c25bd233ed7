#include "workspace/DatiPersonali.h"

#include "storage/Formats.h"
#include "storage/IniFile.h"

#include <QDir>

#include <stdexcept>

namespace {
const QString kSection = QStringLiteral("Dati Personali");

constexpr std::array<DatiPersonali::Key, 6> kKeys = {{
    {"Nome", Scheda::Paziente},
    {"Sesso", Scheda::Sesso},
    {"Data Nascita", Scheda::DataNasc},
    {"Statura", Scheda::Statura},
    {"Recapito", Scheda::Recapito},
    {"Peso Obiettivo", Scheda::Obiettivo},
}};

// A line break inside a value would end its line and start another key or
// section; every control character becomes a blank.
QString oneLine(const QString &value) {
    QString v = Formats::trim(value);
    for (QChar &c : v)
        if (c.unicode() < 32)
            c = u' ';
    return v;
}

[[noreturn]] void cannotWrite(const QString &path) {
    throw std::runtime_error(
        QStringLiteral("Impossibile scrivere il file dei dati personali \"%1\".")
            .arg(QDir::toNativeSeparators(path))
            .toStdString());
}
} // namespace

const std::array<DatiPersonali::Key, 6> &DatiPersonali::keys() { return kKeys; }

DatiPersonali::Values DatiPersonali::load(const QString &path, QString *problem) {
    const IniFile ini(path);
    // Only what is refused on purpose is told here; a file that cannot be
    // read at all is reported when it is stored.
    if (problem &&
        (ini.problem() == SafeIo::Problem::Link || ini.problem() == SafeIo::Problem::NotRegular ||
         ini.problem() == SafeIo::Problem::TooLarge))
        *problem = SafeIo::message(ini.problem(), path);
    Values out;
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        out[i] = ini.value(kSection, QString::fromLatin1(kKeys[i].name));
    return out;
}

void DatiPersonali::store(const QString &path, const Values &values) {
    // A file that is there but cannot be read would be replaced by the six keys
    // alone, losing everything else it holds.
    IniFile ini(path);
    if (ini.problem() != SafeIo::Problem::None && ini.problem() != SafeIo::Problem::Missing)
        cannotWrite(path);
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        ini.setValue(kSection, QString::fromLatin1(kKeys[i].name), oneLine(values[i]));
    // The whole file is replaced in one step: a failure leaves the old one intact.
    if (!ini.save())
        cannotWrite(path);
}
