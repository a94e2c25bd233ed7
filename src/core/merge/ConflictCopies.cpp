/*
 * Recognises the names that synchronisation tools give conflict copies, and groups the copies
 * found in a folder by diary and marker. parse tries each form in turn and keeps the first whose
 * captured date is a real calendar day. inFolder keeps only copies whose extension is merged and
 * whose stem names a diary present in the folder. It gathers them into one Copy per stem and
 * marker and sorts those by time. ofDiary narrows that list to one diary.
 */
#include "merge/ConflictCopies.h"

#include "diaries/DiaryList.h"
#include "merge/SideFiles.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace ConflictCopies {
namespace {
// Each form: the stem, the marker, then year, month, day [, hour, minute,
// second], then the extension, as captures 1, 2, 3..., last.
struct Form {
    const char *tool;
    QRegularExpression pattern;
    // Whether captures 6 to 8 hold the time. The Dropbox form gives only the day, so its extension
    // is capture 6.
    bool time;
};

const QList<Form> &forms() {
    // Built on the first call and shared afterwards, so the patterns are compiled once, not once
    // per file name.
    static const QList<Form> all{
        {"Syncthing",
         QRegularExpression(
             QStringLiteral("^(.+)(\\.sync-conflict-(\\d{4})(\\d{2})(\\d{2})-"
                            "(\\d{2})(\\d{2})(\\d{2})(?:-[A-Z0-9]{7})?)(\\.[^.]+)$")),
         true},
        {"Nextcloud o ownCloud",
         QRegularExpression(QStringLiteral("^(.+)( \\(conflicted copy (?:[^()]+ )?(\\d{4})-"
                                           "(\\d{2})-(\\d{2}) (\\d{2})(\\d{2})(\\d{2})\\))"
                                           "(\\.[^.]+)$")),
         true},
        {"Nextcloud o ownCloud",
         QRegularExpression(QStringLiteral("^(.+)(_conflict-(\\d{4})(\\d{2})(\\d{2})-(\\d{2})"
                                           "(\\d{2})(\\d{2}))(\\.[^.]+)$")),
         true},
        {"Dropbox",
         QRegularExpression(QString::fromUtf8("^(.+)( \\([^()]+['’]s conflicted copy (\\d{4})-"
                                              "(\\d{2})-(\\d{2})(?: \\(\\d+\\))?\\))(\\.[^.]+)$")),
         false},
    };
    return all;
}

bool isDiaryExt(const QString &ext) { return ext.compare(u".dia", Qt::CaseInsensitive) == 0; }

// Only the diary itself, or a kind of side file whose suffix equals the extension in any case, is
// merged. Copies of any other file are ignored.
bool merges(const QString &ext) {
    if (isDiaryExt(ext))
        return true;
    const auto &kinds = SideFiles::kinds();
    return std::any_of(kinds.begin(), kinds.end(), [&](const SideFiles::Kind *k) {
        return k->suffix().compare(ext, Qt::CaseInsensitive) == 0;
    });
}
} // namespace

std::optional<Name> parse(const QString &fileName) {
    // Every form says "conflict": the lists of a folder skip the rest at once.
    if (!fileName.contains(u"conflict", Qt::CaseInsensitive))
        return std::nullopt;
    for (const Form &f : forms()) {
        // The patterns are anchored at both ends, so the whole name must fit one form.
        const QRegularExpressionMatch m = f.pattern.match(fileName);
        if (!m.hasMatch())
            continue;
        const auto n = [&](int i) { return m.captured(i).toInt(); };
        // A name that fits a form but gives an impossible day, such as 20240230, is not taken; the
        // next form is tried.
        if (!QDate(n(3), n(4), n(5)).isValid())
            continue;
        // For "report.sync-conflict-20240501-143022-ABCDEFG.dia" the stem is "report", the marker
        // ".sync-conflict-20240501-143022-ABCDEFG", the extension ".dia", and when is "2024-05-01
        // 14:30:22".
        QString when = QStringLiteral("%1-%2-%3").arg(m.captured(3), m.captured(4), m.captured(5));
        if (f.time)
            when += QStringLiteral(" %1:%2:%3").arg(m.captured(6), m.captured(7), m.captured(8));
        // The extension is each form's last group and always takes part in a match, so the last
        // captured index is always the extension.
        return Name{m.captured(1), m.captured(m.lastCapturedIndex()), m.captured(2),
                    QString::fromUtf8(f.tool), when};
    }
    return std::nullopt;
}

QString Copy::diaryFile() const {
    const auto it = std::find_if(files.begin(), files.end(), [](const QString &f) {
        return f.endsWith(QStringLiteral(".dia"), Qt::CaseInsensitive);
    });
    return it == files.end() ? QString() : *it;
}

QString Copy::fileFor(const QString &suffix) const { return diary + marker + suffix; }

QString Copy::description() const { return tool + QStringLiteral(", ") + when; }

QList<Copy> inFolder(const QString &folder) {
    const QDir dir(folder);
    // Diaries by their name less ".dia", whatever the case of the extension.
    QHash<QString, QString> diaries;
    for (const QString &d : DiaryList::names(folder))
        diaries.insert(d.chopped(4), d);
    // Index in out of the Copy for each stem and marker pair, so every file of one conflict joins
    // the same entry.
    QHash<QString, qsizetype> at;
    QList<Copy> out;
    // Hidden and System entries are listed too, so copies that are links or FIFOs still reach the
    // merge.
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const std::optional<Name> n = parse(f);
        if (!n || !merges(n->ext) || !diaries.contains(n->stem))
            continue;
        const QString key = n->stem + u'\n' + n->marker;
        if (!at.contains(key)) {
            at.insert(key, out.size());
            out.append({n->stem, n->marker, n->tool, n->when, {}});
        }
        QStringList &files = out[at.value(key)].files;
        if (isDiaryExt(n->ext))
            files.prepend(f);
        else
            files.append(f);
    }
    // The dates are zero-padded, so comparing the strings orders them by time. A Dropbox day sorts
    // before any timed copy of the same day, because it is a prefix of the timed string.
    std::stable_sort(out.begin(), out.end(), [](const Copy &a, const Copy &b) {
        return std::tie(a.when, a.marker) < std::tie(b.when, b.marker);
    });
    return out;
}

// Lists the whole folder again on every call and compares names case-sensitively.
QList<Copy> ofDiary(const QString &folder, const QString &name) {
    QList<Copy> out;
    for (const Copy &c : inFolder(folder))
        if (c.diary == name)
            out.append(c);
    return out;
}
} // namespace ConflictCopies
