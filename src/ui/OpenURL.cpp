#include "ui/OpenURL.h"

#include "ui/MessageFunnel.h"

#include <QProcess>

void TMisc::Open(const QString &argument) {
    QString arg = argument;
    if (arg.size() >= 2 && arg.startsWith('"') && arg.endsWith('"'))
        arg = arg.mid(1, arg.size() - 2);
    if (const auto &opener = MessageFunnel::shellOpener()) {
        opener(arg);
        return;
    }
    // "--" is not understood by xdg-open; an argument starting with '-' would be
    // read as an option, so make a relative path explicit.
    if (arg.startsWith('-'))
        arg.prepend(QStringLiteral("./"));
    QProcess::startDetached(QStringLiteral("xdg-open"), {arg});
}
