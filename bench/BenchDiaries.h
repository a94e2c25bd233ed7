#pragma once

#include "storage/Scheda.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

// A diary of the given cards made once for the whole run, in a folder that
// goes away with the program. card(k) gives card k (0-based).
inline QString benchDiary(const QString &name, qint64 cards,
                          const std::function<TScheda(qint64)> &card) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!QFile::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            for (qint64 k = 0; k < cards; ++k)
                f.write(card(k).toBytes());
    }
    return path;
}

// Every field filled to its width: the most text a diary of this size can
// hold, and summary lines longer than the printed page.
inline TScheda fullCard(qint64 k) {
    TScheda s;
    const QString words = QString::fromUtf8("pane e latte, caffè, più frutta; ");
    for (int f = 0; f < Scheda::kFieldCount; ++f) {
        QString t = QString::number(k) + ' ';
        while (t.size() < Scheda::fields()[f].width)
            t += words;
        s[f] = t.left(Scheda::fields()[f].width);
    }
    return s;
}
