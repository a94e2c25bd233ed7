#include "patients/OverviewSettings.h"

#include "patients/OverviewTable.h"
#include "storage/SafeIo.h"

#include <QIODevice>
#include <QList>

namespace {
constexpr QByteArrayView kMagic = "NUTREVO-PAZIENTI-IMPOSTAZIONI 1";
constexpr qint64 kCap = qint64(64) * 1024;

QByteArray escaped(const QString &text) {
    QByteArray out;
    for (const char c : text.toUtf8()) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

QString unescaped(QByteArrayView in) {
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 1 < in.size()) {
            const char n = in[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += in[i];
        }
    }
    return QString::fromUtf8(out);
}
} // namespace

OverviewSettings OverviewSettings::parse(const QByteArray &text) {
    OverviewSettings s;
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    if (lines.isEmpty() || lines.front() != kMagic)
        return s;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = lines[i].left(eq);
        const QByteArray value = lines[i].mid(eq + 1);
        if (key == "ordine" && Overview::columnOf(QString::fromUtf8(value)) >= 0) {
            s.sortKey = QString::fromUtf8(value);
        } else if (key == "verso" && (value == "crescente" || value == "decrescente")) {
            s.descending = value == "decrescente";
        } else if (key == "filtro") {
            s.filter = unescaped(value);
        } else if (key == "giorni" && (value == "7" || value == "14" || value == "30")) {
            s.notSeenDays = value.toInt();
        } else if (key == "solo_non_visti" && (value == "0" || value == "1")) {
            s.onlyNotSeen = value == "1";
        }
    }
    return s;
}

QByteArray OverviewSettings::format() const {
    return kMagic.toByteArray() + "\nordine=" + sortKey.toUtf8() +
           "\nverso=" + (descending ? "decrescente" : "crescente") + "\nfiltro=" + escaped(filter) +
           "\ngiorni=" + QByteArray::number(notSeenDays) +
           "\nsolo_non_visti=" + (onlyNotSeen ? "1" : "0") + "\n";
}

OverviewSettings OverviewSettings::load(const QString &path) {
    QByteArray text;
    if (SafeIo::readCapped(path, kCap, text) != SafeIo::Problem::None)
        return {};
    return parse(text);
}

bool OverviewSettings::save(const QString &path) const {
    const QByteArray text = format();
    return SafeIo::replace(path, [&text](QIODevice &out) {
               return out.write(text) == text.size();
           }) == SafeIo::Problem::None;
}
