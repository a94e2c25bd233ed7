#pragma once

#include <QDate>
#include <QString>

// Where a print to PDF goes unless the user says otherwise: the user's
// documents folder, named after the diary, what is printed and the day, so
// that two prints never share a name and none replaces an earlier one.
namespace PdfFileName {
// A diary's name as part of a file name: no folder separators, not hidden.
QString safeName(const QString &diaryName);

// The documents folder of the desktop (XDG_DOCUMENTS_DIR, ~/Documents),
// or the home folder where there is none. Ends in '/'.
QString documentsFolder();

// "<folder><diary> - <what> <yyyy-mm-dd>.pdf"; where that file exists, the
// first free of " (2)", " (3)" ... before ".pdf".
QString fresh(const QString &folder, const QString &diaryName, const QString &what,
              const QDate &day);
// fresh() in the documents folder, today.
QString forToday(const QString &diaryName, const QString &what);
} // namespace PdfFileName
