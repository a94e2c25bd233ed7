#include "workspace/CardDates.h"

#include "storage/DiaryFile.h"
#include "storage/Formats.h"

qint64 CardDates::firstWithDate(const QString &diaryPath, const QString &date) {
    const QString wanted = Formats::trim(date);
    if (wanted.isEmpty())
        return 0;
    qint64 found = 0;
    DiaryFile::forEachRecord(diaryPath, [&](qint64 k, const char *record) {
        if (Scheda::readField(record, Scheda::Data) != wanted)
            return true;
        found = k + 1;
        return false;
    });
    return found;
}
