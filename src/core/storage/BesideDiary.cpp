#include "storage/BesideDiary.h"

#include <array>

namespace {
using namespace BesideDiary;

// The subject data stays when its diary is deleted: a diary created again
// under that name finds it.
constexpr std::array kFiles{
    File{".ini", Backup | Imported,
         "Il diario è stato copiato, ma non i dati personali del soggetto (\"%1\"): andranno "
         "inseriti di nuovo."},
    File{kPlan, Backup | Deleted | Imported,
         "Il diario è stato copiato, ma non il suo piano alimentare (\"%1\"): andrà inserito "
         "di nuovo."},
};
} // namespace

std::span<const File> BesideDiary::files() { return kFiles; }

QString BesideDiary::pathOf(const QString &diaryPath, const char *suffix) {
    const bool dia = diaryPath.endsWith(QLatin1String(".dia"), Qt::CaseInsensitive);
    return (dia ? diaryPath.chopped(4) : diaryPath) + QLatin1String(suffix);
}
