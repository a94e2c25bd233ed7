#pragma once

#include <QProcess>
#include <QString>

// The text of a PDF as pdftotext lays it out (pages end in a form feed);
// empty when the tool fails.
inline QString pdfText(const QString &pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
