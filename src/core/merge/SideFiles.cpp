#include "merge/SideFiles.h"

#include "storage/IniFile.h"
#include "storage/SafeIo.h"

#include <QDir>
#include <QHash>

#include <tuple>

namespace SideFiles {
namespace {
// The subject file: every key of every section, "Dati Personali" first of all.
class SubjectFile : public Kind {
public:
    QString suffix() const override { return QStringLiteral(".ini"); }
    QString title() const override { return QStringLiteral("Dati personali"); }

    bool read(const QByteArray &content, QList<Entry> &out, QString *) const override {
        for (const IniFile::Entry &e : IniFile(QString(), content).entries()) {
            const QString label =
                e.section.compare(QStringLiteral("Dati Personali"), Qt::CaseInsensitive) == 0
                    ? e.key
                    : QStringLiteral("[%1] %2").arg(e.section, e.key);
            out.append({e.section + u'\n' + e.key, label, e.value});
        }
        return true;
    }

    QByteArray write(const QByteArray &ours, const QList<Entry> &set) const override {
        IniFile ini(QString(), ours);
        for (const Entry &e : set) {
            const qsizetype cut = e.key.indexOf(u'\n');
            ini.setValue(e.key.left(cut), e.key.mid(cut + 1), e.value);
        }
        return ini.bytes();
    }
};

// A missing file is an empty one; anything refused is said by name.
bool readSide(const QString &path, QByteArray &content, bool *exists, QString *problem) {
    const SafeIo::Problem p = SafeIo::readCapped(path, SafeIo::kSmallFileCap, content);
    *exists = p == SafeIo::Problem::None;
    if (p == SafeIo::Problem::None || p == SafeIo::Problem::Missing)
        return true;
    *problem = SafeIo::message(p, path);
    return false;
}

QString keyOf(const Entry &e) { return e.key.toCaseFolded(); }
} // namespace

const std::vector<const Kind *> &kinds() {
    static const SubjectFile subject;
    static const std::vector<const Kind *> all{&subject};
    return all;
}

bool compare(const Kind &kind, const QString &oursPath, const QString &theirsPath, Diff &out,
             QString *problem) {
    out = Diff{};
    out.kind = &kind;
    out.oursPath = oursPath;
    out.theirsPath = theirsPath;
    QByteArray theirsContent;
    bool theirsExists = false;
    if (!readSide(oursPath, out.oursContent, &out.oursExists, problem) ||
        !readSide(theirsPath, theirsContent, &theirsExists, problem))
        return false;
    QList<Entry> ours, theirs;
    QString why;
    for (const auto &[content, path, entries] : {std::tuple{&out.oursContent, &oursPath, &ours},
                                                 std::tuple{&theirsContent, &theirsPath, &theirs}})
        if (!kind.read(*content, *entries, &why)) {
            *problem = QStringLiteral("Il file \"%1\" non si può leggere: %2")
                           .arg(QDir::toNativeSeparators(*path), why);
            return false;
        }
    QHash<QString, qsizetype> oursAt;
    for (qsizetype i = ours.size() - 1; i >= 0; --i) // the first of a key is the one read
        oursAt.insert(keyOf(ours[i]), i);
    QHash<QString, bool> seen;
    for (const Entry &t : theirs) {
        const QString k = keyOf(t);
        if (seen.contains(k))
            continue;
        seen.insert(k, true);
        const auto at = oursAt.constFind(k);
        if (at == oursAt.cend())
            out.items.append({Entry{}, t});
        else if (ours[*at].value != t.value)
            out.items.append({ours[*at], t});
        else
            ++out.identical;
    }
    return true;
}

bool changes(const Diff &d) {
    for (const Item &i : d.items)
        if (!i.conflict() || i.takeTheirs)
            return true;
    return false;
}

QByteArray merged(const Diff &d) {
    QList<Entry> set;
    for (const Item &i : d.items)
        if (!i.conflict() || i.takeTheirs)
            set.append(i.theirs);
    return d.kind->write(d.oursContent, set);
}
} // namespace SideFiles
