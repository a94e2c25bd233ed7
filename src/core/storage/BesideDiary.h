#pragma once

#include <QString>

#include <span>

// The files that hold a diary's data beside "<name>.dia": "<name><suffix>".
// The daily copy and its restore, the deletion of a diary and its copy into
// the data folder go through this one list, so a new file goes everywhere its
// diary goes by adding one row. (The journal and the deletions list belong to
// the diary file itself: DiaryFile and RemovalLog name them.)
namespace BesideDiary {
enum Carry : unsigned {
    Backup = 1u,   // copied each day with the diary, put back by a restore
    Deleted = 2u,  // goes when the diary is deleted
    Imported = 4u, // copied with the diary from a read-only program folder
};

struct File {
    const char *suffix; // ".ini"
    unsigned carry;     // Carry flags
    // The Italian sentence when the diary was copied without it (%1: the file).
    const char *notCopied;
};

// The suffixes that code beside the list names.
inline constexpr char kPlan[] = ".piano";

std::span<const File> files();

// "<folder><name><suffix>" for the diary "<folder><name>.dia" (the ".dia" in
// any case, as the diary list takes it).
QString pathOf(const QString &diaryPath, const char *suffix);
inline QString pathOf(const QString &diaryPath, const File &file) {
    return pathOf(diaryPath, file.suffix);
}
} // namespace BesideDiary
