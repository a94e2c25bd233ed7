#pragma once

#include <QString>

// What identifies one version of a file: a change to any of these means the
// file must be read again. size -1: no file there.
struct FileStamp {
    qint64 size = -1;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp &) const = default;
    bool exists() const { return size >= 0; }
    // Of the entry itself (a link is not followed).
    static FileStamp of(const QString &path);
    // Of an open file.
    static FileStamp ofOpen(int fd);
};
