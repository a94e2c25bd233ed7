#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <limits>
#include <vector>

// The summary entries of a diary in file order. Kept as one Windows-1252 buffer
// with offsets, not one string object per card, so a diary of 100,000 cards
// costs a little over one byte a character and searching scans plain memory.
class SummaryList {
public:
    void clear();
    int size() const { return static_cast<int>(offsets_.size()) - 1; }
    bool isEmpty() const { return size() == 0; }
    QByteArrayView bytes(int i) const;
    QString text(int i) const;
    // Every entry's text, in order.
    QStringList texts() const;
    // The same into lines, whose earlier texts are let go by the same two
    // threads that decode the new ones.
    void texts(QStringList &lines) const;
    void append(QByteArrayView entry);

    // Lists every card with a name, in file order; a missing file is created
    // empty. On a read failure the entries read so far stay and false is returned.
    bool load(const QString &diaryPath) { return load(diaryPath, 0, kToEnd); }
    // The same for the cards from first up to end; with kToEnd also those
    // added while reading. A raised stop ends the reading early (false).
    static constexpr qint64 kToEnd = std::numeric_limits<qint64>::max();
    bool load(const QString &diaryPath, qint64 first, qint64 end,
              const std::atomic_bool *stop = nullptr);

    // The first entry, in the order the search steps through them, that holds
    // key as a contiguous substring with the letters A to Z folded to lower case
    // on both sides (nothing else folded). The order starts at start, or just
    // after it when testStart is false, and wraps round once. -1 when none.
    int find(QStringView key, int start, bool testStart) const;

    // The key as the search compares it: A to Z lower-cased, nothing else.
    static QString foldKey(QStringView typed);

private:
    QByteArray buf_;
    std::vector<qsizetype> offsets_{0};
};
