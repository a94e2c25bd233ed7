#pragma once

#include <QString>
#include <QStringList>

// The diaries of a folder: file names ending in ".dia", directly in the folder,
// in the list's order (code unit by code unit, a-z taken as A-Z). Conflict
// copies that synchronisation tools leave (merge/ConflictCopies.h) are none.
namespace DiaryList {
QStringList names(const QString &folder);
bool lessThan(const QString &a, const QString &b);

// What the workspace is given for a diary chosen from a list of the folder,
// from the list's text as it stands: its file, its name (the text less
// ".dia") and its subject data file.
struct Chosen {
    QString diaryPath;
    QString name;
    QString iniPath;
};
Chosen choose(const QString &folder, const QString &listed);
} // namespace DiaryList
