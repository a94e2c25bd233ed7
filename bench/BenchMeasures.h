#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fstream>
#include <string>

// A figure of /proc/self/status in MB ("VmRSS", "VmHWM").
inline double benchStatusMB(const char *key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
    return 0;
}

// Starts a fresh peak (VmHWM) for what follows.
inline void benchResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Reads the file to its end in blocks of 1 MB, doing nothing with the bytes:
// the baseline of every reader of a whole diary.
inline qint64 benchReadRaw(const QString &path) {
    static QByteArray block(1 << 20, Qt::Uninitialized);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    for (qint64 n; (n = f.read(block.data(), block.size())) > 0;)
        total += n;
    return total;
}
