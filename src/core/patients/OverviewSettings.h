#pragma once

#include <QByteArray>
#include <QString>

// What the patients overview remembers from one use to the next, in
// "Pazienti_impostazioni.txt" of the data folder.
//
// Text, UTF-8, lines ending in LF (CR LF accepted):
//
//   file    = "NUTREVO-PAZIENTI-IMPOSTAZIONI 1" LF *setting
//   setting = key "=" value LF
//
//   ordine=<column key>          the column the rows are sorted by (see
//                                Overview::columns(), e.g. "giorni")
//   verso=crescente|decrescente
//   filtro=<text>                the name filter; a backslash is written \\,
//                                a line feed \n, a carriage return \r
//   giorni=7|14|30               the N of "senza schede da più di N giorni"
//   solo_non_visti=0|1           only those rows are shown
//
// Keys not known and lines without "=" are passed over; a value out of its
// range keeps the default. A file of another form or version, too large or
// not a regular file gives the defaults.
struct OverviewSettings {
    static constexpr const char *kFileName = "Pazienti_impostazioni.txt";

    QString sortKey = QStringLiteral("diario");
    bool descending = false;
    QString filter;
    int notSeenDays = 14;
    bool onlyNotSeen = false;

    bool operator==(const OverviewSettings &) const = default;

    static OverviewSettings parse(const QByteArray &text);
    QByteArray format() const;

    static OverviewSettings load(const QString &path);
    // Through the safe writer; false when it could not be written.
    bool save(const QString &path) const;
};
