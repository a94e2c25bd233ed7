#include "lists/PdfFileName.h"

#include "storage/Formats.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString PdfFileName::safeName(const QString &diaryName) {
    QString name = Formats::trim(diaryName);
    name.replace(u'/', u'_').replace(u'\\', u'_');
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(u'_');
    return name;
}

QString PdfFileName::documentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString PdfFileName::fresh(const QString &folder, const QString &diaryName, const QString &what,
                           const QDate &day) {
    const QString base =
        QStringLiteral("%1%2 - %3 %4")
            .arg(folder, safeName(diaryName), what, day.toString(QStringLiteral("yyyy-MM-dd")));
    QString path = base + QStringLiteral(".pdf");
    // Taken by anything, a dangling link included. Past the bound the print
    // dialog still asks before it writes over a file.
    const auto taken = [](const QString &p) {
        const QFileInfo fi(p);
        return fi.exists() || fi.isSymLink();
    };
    for (int n = 2; taken(path) && n < 1000; ++n)
        path = QStringLiteral("%1 (%2).pdf").arg(base).arg(n);
    return path;
}

QString PdfFileName::forToday(const QString &diaryName, const QString &what) {
    return fresh(documentsFolder(), diaryName, what, QDate::currentDate());
}
