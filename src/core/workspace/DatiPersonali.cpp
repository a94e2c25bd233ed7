#include "workspace/DatiPersonali.h"

#include "storage/Formats.h"
#include "storage/IniFile.h"

#include <QDir>

namespace {
const QString kSection = QStringLiteral("Dati Personali");

constexpr std::array<DatiPersonali::Key, FieldTable::kSubjectFields> makeKeys() {
    std::array<DatiPersonali::Key, FieldTable::kSubjectFields> out{};
    std::size_t i = 0;
    for (const FieldRow &r : FieldTable::kRows)
        if (FieldTable::isSubject(r))
            out[i++] = {r.subjectKey, r.field};
    return out;
}
constexpr auto kKeys = makeKeys();

// A line break inside a value would end its line and start another key or
// section; every control character becomes a blank.
QString oneLine(const QString &value) {
    QString v = Formats::trim(value);
    for (QChar &c : v)
        if (c.unicode() < 32)
            c = u' ';
    return v;
}

Status cannotWrite(SafeIo::Problem why, const QString &path) {
    return {why == SafeIo::Problem::None ? SafeIo::Problem::Io : why,
            QStringLiteral("Impossibile scrivere il file dei dati personali \"%1\".")
                .arg(QDir::toNativeSeparators(path))};
}
} // namespace

const std::array<DatiPersonali::Key, FieldTable::kSubjectFields> &DatiPersonali::keys() {
    return kKeys;
}

Result<DatiPersonali::Values> DatiPersonali::load(const QString &path) {
    const IniFile ini(path);
    Result<Values> out;
    // Only what is refused on purpose is told here; a file that cannot be
    // read at all is reported when it is stored.
    if (ini.problem() == SafeIo::Problem::Link || ini.problem() == SafeIo::Problem::NotRegular ||
        ini.problem() == SafeIo::Problem::TooLarge)
        out.status = Status::of(ini.problem(), path);
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        out.value[i] = ini.value(kSection, QString::fromLatin1(kKeys[i].name));
    return out;
}

Status DatiPersonali::store(const QString &path, const Values &values) {
    // A file that is there but cannot be read would be replaced by these keys
    // alone, losing everything else it holds.
    IniFile ini(path);
    if (ini.problem() != SafeIo::Problem::None && ini.problem() != SafeIo::Problem::Missing)
        return cannotWrite(ini.problem(), path);
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        ini.setValue(kSection, QString::fromLatin1(kKeys[i].name), oneLine(values[i]));
    // The whole file is replaced in one step: a failure leaves the old one intact.
    if (!ini.save())
        return cannotWrite(SafeIo::Problem::Io, path);
    return {};
}
