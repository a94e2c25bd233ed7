/*
 * Holds an INI file as its decoded lines, so a save writes back every untouched line as it was.
 * Lookups find the first matching section, then a key before the next section line; setValue edits
 * or inserts in that list, and bytes re-encodes it as Windows-1252 with CR LF.
 */
#include "storage/IniFile.h"

#include "storage/Formats.h"
#include "storage/Win1252.h"

#include <QIODevice>

namespace {
bool isSectionLine(const QString &line, QString *name = nullptr) {
    const QString t = Formats::trim(line);
    // Trimmed, a section line starts with '[' and holds a ']'; its name is what lies between, and
    // any text after ']' is ignored.
    if (!t.startsWith('[') || !t.contains(']'))
        return false;
    if (name)
        *name = Formats::trim(t.mid(1, t.indexOf(']') - 1));
    return true;
}
} // namespace

IniFile::IniFile(const QString &path) : path_(path) {
    QByteArray raw;
    // On a read problem the lines stay empty and every value gives its default.
    problem_ = SafeIo::readCapped(path, SafeIo::kSmallFileCap, raw);
    if (problem_ == SafeIo::Problem::None)
        *this = IniFile(path, raw);
}

IniFile::IniFile(const QString &path, const QByteArray &content) : path_(path) {
    const QString text = Win1252::decode(content);
    lines_ = text.split('\n');
    for (QString &l : lines_)
        if (l.endsWith('\r'))
            l.chop(1);
    // A final newline leaves an empty last string; dropping it keeps bytes() from adding one more
    // CR LF.
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
}

int IniFile::findSection(const QString &section) const {
    QString name;
    for (int i = 0; i < lines_.size(); ++i)
        if (isSectionLine(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::findKey(int sectionLine, const QString &key) const {
    for (int i = sectionLine + 1; i < lines_.size() && !isSectionLine(lines_[i]); ++i) {
        const QString &l = lines_[i];
        const int eq = l.indexOf('=');
        // eq > 0 skips lines without '=' and those starting with it, which name no key.
        if (eq > 0 && Formats::trim(l.left(eq)).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::value(const QString &section, const QString &key,
                       const QString &defaultValue) const {
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key);
    if (k < 0)
        return defaultValue;
    const QString &l = lines_[k];
    // The value is everything after the first '=', so it may itself hold '='.
    return Formats::trim(l.mid(l.indexOf('=') + 1));
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value) {
    const QString line = key + '=' + value;
    int s = findSection(section);
    if (s < 0) {
        lines_.append('[' + section + ']');
        lines_.append(line);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        lines_[k] = line;
        return;
    }
    // After the section's last non-blank line, before the next section.
    int end = s + 1;
    // Example: for the lines [A], x=1, blank, [B], y=2 goes right after x=1, so the blank line
    // still comes before [B].
    for (int i = s + 1; i < lines_.size() && !isSectionLine(lines_[i]); ++i)
        if (!Formats::trim(lines_[i]).isEmpty())
            end = i + 1;
    lines_.insert(end, line);
}

QList<IniFile::Entry> IniFile::entries() const {
    QList<Entry> out;
    QString section;
    for (const QString &l : lines_) {
        if (isSectionLine(l, &section))
            continue;
        const qsizetype eq = l.indexOf('=');
        if (eq > 0)
            out.append({section, Formats::trim(l.left(eq)), Formats::trim(l.mid(eq + 1))});
    }
    return out;
}

QByteArray IniFile::bytes() const {
    QByteArray out;
    for (const QString &l : lines_)
        out += Win1252::encode(l) + "\r\n";
    return out;
}

bool IniFile::writeTo(QIODevice &out) const {
    const QByteArray data = bytes();
    // A short write from the device counts as failure, so save returns false.
    return out.write(data) == data.size();
}

bool IniFile::save() const {
    // A folder that takes no new file but holds a writable one still lets the
    // user save, in place; everywhere else the replace is all or nothing.
    return SafeIo::replace(
               path_, [this](QIODevice &out) { return writeTo(out); }, true) ==
           SafeIo::Problem::None;
}
