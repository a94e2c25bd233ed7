// A writer process for the storage tests: saves cards through the program's own
// save path and says on stdout what it was told was saved.
//   diary_driver <diary> append <tag> <n>   appends n cards, updating every
//                                          fifth one of its own afterwards
//   diary_driver <diary> hammer <seed>      overwrites and appends cards until killed
//   diary_driver <diary> export <xls> <other diary>
//                                          exports one diary, then the other, to the
//                                          same spreadsheet file until killed
// A card always holds the same mark in its first field and its last, so a card
// torn between two writes shows two different marks.
#include "export/ExportGrid.h"
#include "export/Spreadsheet.h"
#include "storage/DiaryFile.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

namespace {
TScheda marked(const QString &mark) {
    TScheda s;
    s[Scheda::Paziente] = mark;
    s[Scheda::Note] = mark;
    s[Scheda::Colazione] = QString(100, 'x') + mark;
    return s;
}

int append(const QString &path, const QString &tag, int n) {
    QList<qint64> mine;
    for (int i = 0; i < n; ++i) {
        const auto r = DiaryFile::save(path, -1, marked(QStringLiteral("%1-%2").arg(tag).arg(i)));
        if (r.outcome != DiaryFile::Outcome::Saved) {
            std::fprintf(stderr, "append %d failed: %d\n", i, int(r.outcome));
            return 1;
        }
        mine.append(r.position - 1);
        if (i % 5 == 4) {
            // Its own card, loaded as it was saved: no one else changes it.
            const qint64 k = mine[i - 2];
            const auto u =
                DiaryFile::save(path, k, marked(QStringLiteral("%1-%2").arg(tag).arg(i - 2)),
                                marked(QStringLiteral("%1-%2").arg(tag).arg(i - 2)).toBytes());
            if (u.outcome != DiaryFile::Outcome::Saved) {
                std::fprintf(stderr, "update %d failed: %d\n", i - 2, int(u.outcome));
                return 1;
            }
        }
    }
    return 0;
}

[[noreturn]] void hammer(const QString &path, quint32 seed) {
    QRandomGenerator rng(seed);
    for (qint64 gen = qint64(seed) * 1000000;; ++gen) {
        qint64 count = 0;
        {
            DiaryFile f;
            if (f.open(path, DiaryFile::Mode::Read))
                count = f.count();
        }
        const qint64 k = (count == 0 || rng.bounded(10) == 0) ? -1 : rng.bounded(count);
        const auto r = DiaryFile::save(path, k, marked(QString::number(gen)));
        if (r.outcome == DiaryFile::Outcome::Saved) {
            // Confirmed: from here on this card may never read older than gen.
            std::printf("%lld %lld\n", static_cast<long long>(r.position - 1),
                        static_cast<long long>(gen));
            std::fflush(stdout);
        }
    }
}

// The export window's own writer, over and over; says which diary each
// finished export holds.
[[noreturn]] void exportForever(const QString &first, const QString &xls, const QString &second) {
    ExportGrid grids[2];
    grids[0].load(first);
    grids[1].load(second);
    for (int i = 0;; i ^= 1)
        if (Spreadsheet::write(xls, grids[i])) {
            std::printf("%d\n", i);
            std::fflush(stdout);
        }
}
} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 5 && a[2] == "append")
        return append(a[1], a[3], a[4].toInt());
    if (a.size() == 4 && a[2] == "hammer")
        hammer(a[1], a[3].toUInt());
    if (a.size() == 5 && a[2] == "export")
        exportForever(a[1], a[3], a[4]);
    std::fprintf(stderr,
                 "usage: diary_driver <diary> append <tag> <n> | hammer <seed> | export <xls> "
                 "<other diary>\n");
    return 2;
}
