/*
 * Builds test diaries from card(k): writeDiary stores cards 1 to n back to back, then any trailing
 * bytes.
 */
#pragma once

#include "storage/Scheda.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// Small diaries for tests: card k (1-based) has the name "Card k".
namespace Fixtures {
inline TScheda card(int k) {
    TScheda s;
    s[Scheda::Paziente] = QStringLiteral("Card %1").arg(k);
    // Day is k % 28 + 1, two digits: card 5 gets "06/01/2024", card 28 "01/01/2024", so dates
    // repeat every 28 cards.
    s[Scheda::Data] = QStringLiteral("%1/01/2024").arg(k % 28 + 1, 2, 10, QChar('0'));
    s[Scheda::Peso] = QString::number(70 + k % 10);
    return s;
}

inline bool writeDiary(const QString &path, int cards, const QByteArray &trailing = {}) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (int k = 1; k <= cards; ++k)
        f.write(card(k).toBytes());
    f.write(trailing);
    return true;
}

inline void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    // On failure QVERIFY and QCOMPARE return only from this helper; the calling test goes on
    // unless it checks QTest::currentTestFailed().
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

inline QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace Fixtures
