#pragma once

#include <QString>
#include <QStringList>

// The diaries of a folder: file names ending in ".dia", directly in the folder,
// in the list's order (code unit by code unit, a-z taken as A-Z).
namespace DiaryList {
QStringList names(const QString &folder);
bool lessThan(const QString &a, const QString &b);
} // namespace DiaryList
