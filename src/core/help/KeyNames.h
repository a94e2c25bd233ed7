#pragma once

#include <QString>

// Keys as an Italian keyboard prints them ("Ctrl+Inizio", "PagGiù",
// "Ctrl+Maiusc+Canc"), written the same wherever the program names a key: in
// the workspace's hints and in the manual built from the same command table.
namespace KeyNames {
// A shortcut in QKeySequence's portable form ("Ctrl+Home", "PgDown",
// "Ctrl+K, Ctrl+C"); a key without an Italian name keeps its own.
QString italian(const QString &portable);
} // namespace KeyNames
