#pragma once

#include "storage/SafeIo.h"

#include <QString>

// Creating and deleting diary files in the program folder.
namespace DiaryFiles {
// Characters the name field does not let the user type.
bool refusedWhenTyped(QChar c);

// Whether a (trimmed) diary name gives a plain file name inside the program
// folder: no path separators or characters file names may not hold, no control
// characters, not made of dots alone. Pasted text reaches the create command
// unfiltered, so it is checked here.
bool isPlainName(const QString &name);

// True when something of that name is there (a dangling link included).
bool taken(const QString &path);

// Creates the diary file empty, never over anything already there.
// Throws std::runtime_error with the reason when it cannot.
void createEmpty(const QString &path);

// Deletes the diary, a journal left beside it, its deletions list and the
// files beside it that go with it (BesideDiary), only when `name` is one of
// the diaries listed in `folder`, under the diary's lock. True when neither
// file is left; otherwise *why says Locked when another workstation held the
// diary past the lock timeout.
bool removeListed(const QString &folder, const QString &name, SafeIo::Problem *why = nullptr);
} // namespace DiaryFiles
