#include "diaries/DiaryFiles.h"

#include "diaries/DiaryList.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace {
const QString kTypedRefused = QString::fromUtf8("\"*/:<>?\\°ÇÑçñ");
// What a file name cannot hold here or on the removable disks the folder is copied to.
const QString kNameRefused = QStringLiteral("\"*/:<>?\\");
} // namespace

bool DiaryFiles::refusedWhenTyped(QChar c) { return kTypedRefused.contains(c); }

bool DiaryFiles::isPlainName(const QString &name) {
    if (name.isEmpty() || std::all_of(name.begin(), name.end(), [](QChar c) { return c == '.'; }))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() < 32 || c.unicode() == 127 || kNameRefused.contains(c);
    });
}

bool DiaryFiles::taken(const QString &path) {
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

void DiaryFiles::createEmpty(const QString &path) {
    QFile f(path);
    // NewOnly: never truncate or follow into something that appeared meanwhile.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw std::runtime_error(QStringLiteral("Impossibile creare il file %1: %2")
                                     .arg(path, f.errorString())
                                     .toStdString());
    f.close();
}

bool DiaryFiles::removeListed(const QString &folder, const QString &name) {
    const QString path = folder + name;
    if (DiaryList::names(folder).contains(name))
        QFile::remove(path);
    return !taken(path);
}
