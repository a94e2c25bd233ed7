/*
 * Builds a FileStamp from lstat of a path or fstat of a descriptor; when either call fails the
 * result is the default stamp, whose size is -1.
 */
#include "storage/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace {
FileStamp fromStat(const struct stat &st) {
    // Modification time in nanoseconds: the seconds times 10^9 plus the fraction.
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            quint64(st.st_ino)};
}
} // namespace

FileStamp FileStamp::of(const QString &path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return fromStat(st);
}

FileStamp FileStamp::ofOpen(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    return fromStat(st);
}
