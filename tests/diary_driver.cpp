// A writer process for the storage tests: saves cards through the program's own
// save path and says on stdout what it was told was saved.
//   diary_driver <diary> append <tag> <n>   appends n cards, updating every
//                                          fifth one of its own afterwards
//   diary_driver <diary> hammer <seed>      overwrites and appends cards until killed
//   diary_driver <diary> export <xls> <other diary>
//                                          exports one diary, then the other, to the
//                                          same spreadsheet file until killed
//   diary_driver <diary> mixed <tag> <seed> <n>
//                                          n steps of a person at a workstation: reads a
//                                          card, then changes it, deletes it or adds one,
//                                          answering Sì to every question; says "add <id>"
//                                          and "del <id>" for each card added or deleted
//   diary_driver <diary> tear <k>          takes the lock, says "locked", and on a line
//                                          from stdin starts overwriting card k and dies
//                                          half way, its journal written
//   diary_driver <diary> shift <n>         deletes the first card n times in a row,
//                                          saying "started" after the first
//   diary_driver <diary> meals <tag> <n> <d>
//                                          appends n cards, each with a remembered
//                                          breakfast of its own (MealCards.h), and
//                                          deletes the diary's first card after each of
//                                          the first d of them
// A card always holds the same mark in its first field and its last, so a card
// torn between two writes shows two different marks.
#include "MealCards.h"
#include "export/ExportGrid.h"
#include "export/Spreadsheet.h"
#include "foods/MealMemory.h"
#include "storage/DiaryFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

void say(const QString &what, const QString &id) {
    std::printf("%s %s\n", qPrintable(what), qPrintable(id));
    std::fflush(stdout);
}

int mixed(const QString &path, const QString &tag, quint32 seed, int steps) {
    QRandomGenerator rng(seed);
    for (int i = 0; i < steps; ++i) {
        const int what = int(rng.bounded(10));
        DiaryFile::Place place;
        {
            DiaryFile f;
            if (!f.open(path, DiaryFile::Mode::Read))
                return 1;
            if (f.count() > 0 && what >= 2 && !f.readPlace(rng.bounded(f.count()), place))
                return 1;
        }
        if (place.position < 0) {
            const QString id = QStringLiteral("%1-%2").arg(tag).arg(i);
            if (DiaryFile::save(path, DiaryFile::Place{}, marked(id)).outcome !=
                DiaryFile::Outcome::Saved)
                return 1;
            say("add", id);
            continue;
        }
        // The person looks at the card a moment, while the others go on.
        QThread::usleep(rng.bounded(3000));
        const QString id = Scheda::readField(place.record.constData(), Scheda::Paziente);
        if (what < 4) {
            const auto r = DiaryFile::removeCard(path, place);
            if (r.outcome == DiaryFile::Outcome::Saved)
                say("del", id);
            else if (r.outcome != DiaryFile::Outcome::Changed)
                return 1;
            continue;
        }
        TScheda card = marked(id);
        card[Scheda::Attivita] = QStringLiteral("%1 %2").arg(tag).arg(i);
        auto r = DiaryFile::save(path, place, card);
        while (r.outcome == DiaryFile::Outcome::Changed) {
            if (r.stored.isEmpty()) { // "Salvare la scheda corrente come nuova scheda?" Sì
                r = DiaryFile::save(path, DiaryFile::Place{}, card);
                if (r.outcome == DiaryFile::Outcome::Saved)
                    say("add", id);
            } else { // "Sovrascriverla con la scheda corrente?" Sì
                r = DiaryFile::save(path, r.place, card);
            }
        }
        if (r.outcome != DiaryFile::Outcome::Saved)
            return 1;
    }
    return 0;
}

// A save that dies half way through card k, as the program's own save does it:
// the journal synced first, then part of the new card.
[[noreturn]] void tear(const QString &path, qint64 k) {
    DiaryFile f;
    if (!f.open(path, DiaryFile::Mode::Write))
        std::exit(1);
    std::printf("locked\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    // A reader started meanwhile is waiting for the lock by now.
    QThread::msleep(300);
    QByteArray old;
    f.readRaw(k, old);
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    QByteArray body = "NUTREVO-JOURNAL 2\r\ncard=" + QByteArray::number(k) +
                      "\r\nold=" + old.toHex() +
                      "\r\ninode=" + QByteArray::number(quint64(st.st_ino)) +
                      "\r\nsize=" + QByteArray::number(qint64(st.st_size)) + "\r\n";
    body += "sha256=" + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "\r\n";
    QFile j(DiaryFile::journalPath(path));
    if (!j.open(QIODevice::WriteOnly) || j.write(body) != body.size() || !j.flush())
        std::exit(1);
    ::fsync(j.handle());
    const QByteArray half = marked(QStringLiteral("torn")).toBytes().left(Scheda::kSize / 2);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::pwrite(fd, half.constData(), size_t(half.size()), off_t(k * Scheda::kSize)) !=
                      half.size())
        std::exit(1);
    ::fdatasync(fd);
    ::raise(SIGKILL);
    std::exit(1);
}

int shift(const QString &path, int n) {
    for (int i = 0; i < n; ++i) {
        if (DiaryFile::removeCard(path, 0).outcome != DiaryFile::Outcome::Saved)
            return 1;
        if (i == 0) {
            std::printf("started\n");
            std::fflush(stdout);
        }
    }
    return 0;
}

int meals(const QString &path, const QString &tag, int n, int deletions) {
    for (int i = 0; i < n; ++i) {
        const CardMeals m = MealCards::breakfastOnly(tag, i);
        TScheda card = MealCards::withMeals(MealCards::dated(QStringLiteral("20/03/2024")), m);
        card[Scheda::Paziente] = QStringLiteral("%1-%2").arg(tag).arg(i);
        const auto r = MealMemory::saveCard(path, DiaryFile::Place{}, card, m);
        if (r.card.outcome != DiaryFile::Outcome::Saved || !r.problem.isEmpty()) {
            std::fprintf(stderr, "meals %d: %d %s\n", i, int(r.card.outcome),
                         qPrintable(r.problem));
            return 1;
        }
        if (i < deletions && DiaryFile::removeCard(path, 0).outcome != DiaryFile::Outcome::Saved)
            return 1;
    }
    return 0;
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
    if (a.size() == 6 && a[2] == "mixed")
        return mixed(a[1], a[3], a[4].toUInt(), a[5].toInt());
    if (a.size() == 4 && a[2] == "tear")
        tear(a[1], a[3].toLongLong());
    if (a.size() == 4 && a[2] == "shift")
        return shift(a[1], a[3].toInt());
    if (a.size() == 6 && a[2] == "meals")
        return meals(a[1], a[3], a[4].toInt(), a[5].toInt());
    std::fprintf(stderr, "usage: diary_driver <diary> append <tag> <n> | hammer <seed> | export "
                         "<xls> <other diary> | mixed <tag> <seed> <n> | tear <k> | shift <n> | "
                         "meals <tag> <n> <d>\n");
    return 2;
}
