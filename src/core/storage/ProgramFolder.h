#pragma once

#include <QString>

// The folder that holds everything the program keeps: the executable's folder,
// so the whole folder can be copied or backed up. Always ends in '/'.
namespace ProgramFolder {
QString path();
// Full path of a file in the program folder.
QString file(const QString &name);
// Tests point the program at a temporary folder; an empty path restores the default.
void setOverride(const QString &folder);
} // namespace ProgramFolder
