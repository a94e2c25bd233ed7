#include "storage/ProgramFolder.h"

#include <QCoreApplication>

namespace {
QString &overridePath() {
    static QString p;
    return p;
}
} // namespace

QString ProgramFolder::path() {
    QString p = overridePath().isEmpty() ? QCoreApplication::applicationDirPath() : overridePath();
    if (!p.endsWith('/'))
        p += '/';
    return p;
}

QString ProgramFolder::file(const QString &name) { return path() + name; }

void ProgramFolder::setOverride(const QString &folder) { overridePath() = folder; }
