#include "patients/FiguresCache.h"

#include "storage/SafeIo.h"
#include "storage/TabText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QIODevice>

#include <cctype>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace FiguresCache {
namespace {
using Patients::Figures;

constexpr QByteArrayView kMagic = "NUTREVO-PAZIENTI-CACHE 1\n";
constexpr int kFields = 24;

QByteArray dateText(const QDate &d) {
    return d.isValid() ? d.toString(Qt::ISODate).toLatin1() : QByteArray("-");
}

bool readDate(QByteArrayView t, QDate &out) {
    if (t == "-") {
        out = {};
        return true;
    }
    out = QDate::fromString(QString::fromLatin1(t), Qt::ISODate);
    return out.isValid() && t.size() == 10;
}

QByteArray numberText(double v) {
    return Patients::has(v) ? QByteArray::number(v, 'g', 17) : QByteArray("-");
}

bool readNumber(QByteArrayView t, double &out) {
    if (t == "-") {
        out = Patients::kNone;
        return true;
    }
    bool ok = false;
    out = t.toByteArray().toDouble(&ok);
    return ok && std::isfinite(out);
}

template <typename Int> bool readInt(QByteArrayView t, Int &out) {
    bool ok = false;
    if constexpr (std::is_signed_v<Int>)
        out = Int(t.toByteArray().toLongLong(&ok));
    else
        out = Int(t.toByteArray().toULongLong(&ok));
    return ok;
}

bool readBits(QByteArrayView t, quint64 &out) {
    if (t.size() != 16)
        return false;
    for (const char c : t)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    bool ok = false;
    out = t.toByteArray().toULongLong(&ok, 16);
    return ok;
}

void appendStamp(QByteArray &line, const Patients::FileStamp &s) {
    line += '\t' + QByteArray::number(s.size) + '\t' + QByteArray::number(s.mtimeNs) + '\t' +
            QByteArray::number(s.inode);
}

bool readStamp(const TabText::Fields &f, int at, Patients::FileStamp &s) {
    return readInt(f[at], s.size) && readInt(f[at + 1], s.mtimeNs) && readInt(f[at + 2], s.inode);
}

bool parseEntry(QByteArrayView line, Figures &e) {
    const TabText::Fields f = TabText::split(line);
    if (f.size() != kFields + 1 || f[0] != "D")
        return false;
    QString sex;
    const bool ok =
        TabText::unescape(f[1], e.name) && !e.name.isEmpty() && readStamp(f, 2, e.diary) &&
        readStamp(f, 5, e.subject) && readDate(f[8], e.computedOn) && e.computedOn.isValid() &&
        TabText::unescape(f[9], e.paziente) && readInt(f[10], e.cards) &&
        readInt(f[11], e.undated) && readDate(f[12], e.lastCard) && readDate(f[13], e.recentEnd) &&
        readBits(f[14], e.recent) && readDate(f[15], e.lastWeighing) &&
        readNumber(f[16], e.weight) && readNumber(f[17], e.target) &&
        readNumber(f[18], e.changeAll) && readNumber(f[19], e.change30) &&
        readNumber(f[20], e.pace) && readNumber(f[21], e.kcal7) && readNumber(f[22], e.height) &&
        TabText::unescape(f[23], sex) && sex.size() <= 1 && TabText::unescape(f[24], e.subjectNote);
    if (!ok)
        return false;
    e.sex = sex.isEmpty() ? QChar() : sex.front();
    e.state = Figures::State::Read;
    return true;
}
} // namespace

QByteArray format(const std::vector<Figures> &rows) {
    QByteArray out = kMagic.toByteArray();
    int count = 0;
    for (const Figures &e : rows) {
        if (e.state != Figures::State::Read || e.racy)
            continue;
        QByteArray line = "D\t" + TabText::escape(e.name);
        appendStamp(line, e.diary);
        appendStamp(line, e.subject);
        line += '\t' + dateText(e.computedOn) + '\t' + TabText::escape(e.paziente) + '\t' +
                QByteArray::number(e.cards) + '\t' + QByteArray::number(e.undated) + '\t' +
                dateText(e.lastCard) + '\t' + dateText(e.recentEnd) + '\t' +
                QByteArray::number(e.recent, 16).rightJustified(16, '0') + '\t' +
                dateText(e.lastWeighing);
        for (double v : {e.weight, e.target, e.changeAll, e.change30, e.pace, e.kcal7, e.height})
            line += '\t' + numberText(v);
        line += '\t' + TabText::escape(e.sex.isNull() ? QString() : QString(e.sex)) + '\t' +
                TabText::escape(e.subjectNote) + '\n';
        out += line;
        ++count;
    }
    const QByteArray sha = QCryptographicHash::hash(out, QCryptographicHash::Sha256).toHex();
    return out + "FINE " + QByteArray::number(count) + ' ' + sha + '\n';
}

bool parse(const QByteArray &text, std::vector<Figures> &out) {
    out.clear();
    // CR LF as well as LF: one form for both.
    QByteArray t = text;
    if (t.contains('\r'))
        t.replace("\r\n", "\n");
    const qsizetype finAt = t.lastIndexOf("\nFINE ");
    if (!t.startsWith(kMagic) || finAt < 0 || !t.endsWith('\n'))
        return false;
    const QByteArrayView body(t.constData(), finAt + 1);
    const QList<QByteArray> fin = t.mid(finAt + 1, t.size() - finAt - 2).split(' ');
    if (fin.size() != 3 ||
        fin[2] != QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex())
        return false;
    bool countOk = false;
    const qsizetype count = fin[1].toLongLong(&countOk);
    qsizetype at = kMagic.size();
    while (at < body.size()) {
        const qsizetype end = t.indexOf('\n', at);
        Figures e;
        if (!parseEntry(body.sliced(at, end - at), e)) {
            out.clear();
            return false;
        }
        out.push_back(std::move(e));
        at = end + 1;
    }
    if (!countOk || count != qsizetype(out.size())) {
        out.clear();
        return false;
    }
    return true;
}

std::vector<Figures> load(const QString &path) {
    QByteArray text;
    std::vector<Figures> out;
    if (SafeIo::readCapped(path, kCap, text) == SafeIo::Problem::None)
        parse(text, out);
    return out;
}

bool save(const QString &path, const QByteArray &text) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // The cache is the program's own: a link in its place is taken away (the
    // link, never what it points to) so the cache can be written again.
    if (::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode) &&
        ::unlink(native.constData()) != 0)
        return false;
    return SafeIo::replace(path, [&text](QIODevice &out) {
               return out.write(text) == text.size();
           }) == SafeIo::Problem::None;
}
} // namespace FiguresCache
