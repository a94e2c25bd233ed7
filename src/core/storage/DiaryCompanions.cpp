#include "storage/DiaryCompanions.h"

QString DiaryCompanions::path(const QString &folder, const QString &name, const Companion &c) {
    return folder + name + QLatin1String(c.suffix);
}

QString DiaryCompanions::beside(const QString &diaryPath, const Companion &c) {
    // The diary list takes ".DIA" too; its name is what comes before.
    const bool dia = diaryPath.endsWith(QLatin1String(".dia"), Qt::CaseInsensitive);
    return (dia ? diaryPath.chopped(4) : diaryPath) + QLatin1String(c.suffix);
}
