#pragma once

#include <QString>

// Dates of the cards already in a diary.
namespace CardDates {
// The 1-based position of the first card of the diary whose measurement date
// is date (both trimmed), or 0 when none has it or the diary cannot be read.
qint64 firstWithDate(const QString &diaryPath, const QString &date);
} // namespace CardDates
