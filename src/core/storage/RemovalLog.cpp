#include "storage/RemovalLog.h"

#include "storage/SafeIo.h"

#include <QIODevice>

namespace {
constexpr QByteArrayView kMagic = "NUTREVO-REMOVALS 1";
// kKeep lines of four numbers of at most 20 digits, with room to spare.
constexpr qint64 kCap = qint64(64) * 1024;

bool write(const QString &diaryPath, const QList<RemovalLog::Entry> &entries) {
    QByteArray text = kMagic.toByteArray() + "\r\n";
    for (const RemovalLog::Entry &e : entries)
        text += QByteArray::number(e.number) + ' ' + QByteArray::number(e.card) + ' ' +
                QByteArray::number(e.from) + ' ' + QByteArray::number(e.to) + "\r\n";
    return SafeIo::replace(RemovalLog::pathOf(diaryPath), [&text](QIODevice &out) {
               return out.write(text) == text.size();
           }) == SafeIo::Problem::None;
}
} // namespace

QString RemovalLog::pathOf(const QString &diaryPath) {
    return diaryPath + QStringLiteral(".removals");
}

QList<RemovalLog::Entry> RemovalLog::read(const QString &diaryPath) {
    QByteArray text;
    if (SafeIo::readCapped(pathOf(diaryPath), kCap, text) != SafeIo::Problem::None)
        return {};
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines[0].trimmed() != kMagic)
        return {};
    QList<Entry> out;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        if (f.size() == 1 && f[0].isEmpty())
            continue;
        Entry e;
        bool ok[4] = {};
        if (f.size() == 4) {
            e.number = f[0].toLongLong(&ok[0]);
            e.card = f[1].toLongLong(&ok[1]);
            e.from = f[2].toULongLong(&ok[2]);
            e.to = f[3].toULongLong(&ok[3]);
        }
        // Numbered one after the other: anything else is not a list to follow.
        if (!(ok[0] && ok[1] && ok[2] && ok[3]) || e.card < 0 ||
            (!out.isEmpty() && e.number != out.last().number + 1))
            return {};
        out << e;
    }
    return out;
}

qint64 RemovalLog::last(const QList<Entry> &entries) {
    return entries.isEmpty() ? 0 : entries.last().number;
}

bool RemovalLog::add(const QString &diaryPath, qint64 card, quint64 from, quint64 to,
                     qint64 *number) {
    QList<Entry> entries = read(diaryPath);
    *number = last(entries) + 1;
    entries << Entry{*number, card, from, to};
    if (entries.size() > kKeep)
        entries.remove(0, entries.size() - kKeep);
    return write(diaryPath, entries);
}

void RemovalLog::undo(const QString &diaryPath, qint64 number) {
    QList<Entry> entries = read(diaryPath);
    if (!entries.isEmpty() && entries.last().number == number) {
        entries.removeLast();
        write(diaryPath, entries);
    }
}

RemovalLog::Trace RemovalLog::follow(const QList<Entry> &entries, qint64 since, quint64 from,
                                     quint64 to, qint64 *card) {
    // The entries after `since` must all be there, the first one included.
    qsizetype i = 0;
    while (i < entries.size() && entries[i].number <= since)
        ++i;
    if (since < 0 || (i < entries.size() && entries[i].number != since + 1) ||
        (i == entries.size() && since != last(entries)))
        return Trace::Unknown;
    quint64 file = from;
    qint64 k = *card;
    for (; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        // A deletion whose new file never took the name changed nothing.
        const bool tookName = i + 1 < entries.size() ? entries[i + 1].from == e.to : e.to == to;
        if (!tookName)
            continue;
        if (e.from != file)
            return Trace::Unknown;
        if (e.card == k)
            return Trace::Removed;
        if (e.card < k)
            --k;
        file = e.to;
    }
    if (file != to)
        return Trace::Unknown;
    *card = k;
    return Trace::Moved;
}
