#include "diaries/DiaryFiles.h"

#include "diaries/DiaryList.h"
#include "storage/DiaryCompanions.h"
#include "storage/DiaryFile.h"
#include "storage/RemovalLog.h"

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

bool DiaryFiles::removeListed(const QString &folder, const QString &name, SafeIo::Problem *why) {
    const QString path = folder + name;
    const QString journal = DiaryFile::journalPath(path);
    SafeIo::Problem problem = SafeIo::Problem::None;
    const auto done = [&](bool gone) {
        if (why)
            *why = gone ? SafeIo::Problem::None : problem;
        return gone;
    };
    if (!DiaryList::names(folder).contains(name))
        return done(!taken(path));
    // Under the diary's exclusive lock, so no save elsewhere is half done when
    // the file goes. A link or FIFO in the list has nothing to lock: the entry
    // itself is removed, never what it points to.
    DiaryFile diary;
    bool locked = diary.open(path, DiaryFile::Mode::Write).ok();
    // A read-only diary in a writable folder can still go, under a shared lock.
    if (!locked && diary.status().problem() == SafeIo::Problem::Io)
        locked = diary.open(path, DiaryFile::Mode::Read).ok();
    problem = diary.status().problem();
    if (!locked && problem != SafeIo::Problem::Link && problem != SafeIo::Problem::NotRegular)
        return done(false);
    problem = SafeIo::Problem::Io;
    // The journal first: left alone, it would be applied to a later diary of
    // the same name.
    QFile::remove(journal);
    QFile::remove(RemovalLog::pathOf(path));
    for (const DiaryCompanions::Companion &c : DiaryCompanions::kAll)
        if (c.deletedWithDiary)
            QFile::remove(DiaryCompanions::beside(path, c));
    QFile::remove(path);
    SafeIo::syncFolder(path);
    diary.close();
    return done(!taken(path) && !taken(journal));
}
