#pragma once

#include <QString>
#include <QStringList>

// Diaries left in a program folder that can no longer be written (a portable
// folder made read-only, a program installed for everyone), the data folder
// having taken its place. They are offered beside the data folder's diaries and
// copied into it to be used: the workspace writes its cards, the subject data,
// the daily copies and the journal beside a diary, so a diary that cannot be
// written could only be looked at, while a copy goes on where it left off.
// The diary in the program folder stays as it is.
namespace DiaryImport {
// The diaries of programFolder ("<name>.dia", in the list's order) that
// dataFolder does not hold; none when the two are the same folder.
QStringList offered(const QString &programFolder, const QString &dataFolder);

// Copies the diary's whole cards (read under its shared lock) and the files
// beside it that are there (BesideDiary: subject file, plan) into dataFolder,
// each as a new file renamed into place. Never writes over a diary there; a
// file beside it already there (a subject file left by an earlier diary of
// that name) is kept, as a diary created anew would find it. A file beside it
// that cannot be copied leaves the diary copied all the same.
struct Outcome {
    bool copied = false; // the diary is in the data folder now
    QString message;     // in Italian, naming the file; empty when all went well
};
Outcome copyIn(const QString &programFolder, const QString &dataFolder, const QString &fileName);
} // namespace DiaryImport
