/*
 * names lists a folder's ".dia" files, hidden and system ones included and conflict copies left
 * out. It orders them with lessThan, which compares code units with only a-z taken as A-Z, so
 * "b.dia" sorts after "A.dia" and before "C.dia". choose turns a listed name into the diary's
 * path, its name and its ".ini" path.
 */
#include "diaries/DiaryList.h"

#include "merge/ConflictCopies.h"
#include "storage/Formats.h"

#include <QDir>

#include <algorithm>

namespace {
char16_t upperAscii(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') ? u - 32 : u;
}
} // namespace

bool DiaryList::lessThan(const QString &a, const QString &b) {
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = upperAscii(a[i]), y = upperAscii(b[i]);
        if (x != y)
            return x < y;
    }
    // When one name is a prefix of the other, the shorter sorts first: "AB" comes before "ABC".
    return a.size() < b.size();
}

QStringList DiaryList::names(const QString &folder) {
    QDir dir(folder);
    QStringList out;
    for (const QString &n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        // A synchronisation tool's conflict copy is merged into its diary, never
        // opened as one.
        if (n.endsWith(QStringLiteral(".dia"), Qt::CaseInsensitive) && !ConflictCopies::parse(n))
            out.append(n);
    // The sort is stable, so names differing only in a-z case keep entryList's order.
    std::stable_sort(out.begin(), out.end(), lessThan);
    return out;
}

DiaryList::Chosen DiaryList::choose(const QString &folder, const QString &listed) {
    // left(size - 4) drops the last four characters before any trimming; diaryPath trims the
    // listed text, but name is not trimmed.
    const QString name = listed.left(listed.size() - 4);
    return {Formats::trim(QString(folder + Formats::trim(listed))), name,
            folder + name + QStringLiteral(".ini")};
}
