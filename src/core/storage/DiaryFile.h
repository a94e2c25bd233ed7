#pragma once

#include "storage/Scheda.h"

#include <QFile>
#include <QString>

#include <functional>

// A diary file opened for one command and closed again when the object goes
// away, so no file stays open between user actions. Every operation reports
// failure; the caller shows its own fixed message.
class DiaryFile {
public:
    // Opens the file for reading and writing; a missing file is created empty.
    bool open(const QString &path);
    // Whole cards in the file; trailing bytes of an incomplete record do not count.
    qint64 count() const;
    // Reads card k (0-based). A card that is not complete in the file fails.
    bool read(qint64 k, TScheda &out);
    // Writes card k with one positioned write of the whole record; k == count()
    // appends, over any trailing bytes.
    bool write(qint64 k, const TScheda &card);
    void close() { file_.close(); }

    // Reads every whole card from the first on, in large blocks. The callback gets
    // each raw record of Scheda::kSize bytes; returning false stops early.
    // A missing file is created empty, as every opener of the diary does.
    static bool forEachRecord(const QString &path,
                              const std::function<bool(qint64 k, const char *record)> &fn);

private:
    QFile file_;
};
