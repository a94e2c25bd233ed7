#include "foods/MeasureNames.h"

#include "storage/Numbers.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

bool MeasureNames::parse(const QByteArray &text, QString *error) {
    names_.clear();
    longestWords_ = 0;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = QString::fromUtf8(lines[i]);
        line = line.left(line.indexOf(u'#')).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(u'|');
        QStringList p;
        for (const QString &part : parts)
            p << part.simplified();
        if (p.size() < 2 || p.size() > 3 || p.contains(QString())) {
            if (error)
                *error = QStringLiteral("riga %1: atteso \"english | italiano\" o \"english | "
                                        "singolare | plurale\"")
                             .arg(i + 1);
            names_.clear();
            return false;
        }
        const QString key = p[0].toLower();
        if (names_.contains(key)) {
            if (error)
                *error = QStringLiteral("riga %1: \"%2\" ha già un nome").arg(i + 1).arg(p[0]);
            names_.clear();
            return false;
        }
        names_.insert(key, {p[1], p.size() == 3 ? p[2] : p[1]});
        longestWords_ = qMax(longestWords_, int(p[0].count(u' ')) + 1);
    }
    return true;
}

std::optional<QString> MeasureNames::whole(const QString &english, bool plural) const {
    const QString e = english.simplified();
    const auto it = names_.constFind(e.toLower());
    if (it != names_.constEnd())
        return plural ? it->many : it->one;
    // "8 fl oz", "1.5 cups": an amount of a named measure.
    static const QRegularExpression counted(QStringLiteral("^(\\d+(?:[.,/-]\\d+)*) (.+)$"));
    const auto m = counted.match(e);
    if (m.hasMatch()) {
        const QString n = m.captured(1);
        const auto rest = whole(m.captured(2), n != u"1");
        if (rest)
            return QString(n).replace(u'.', u',') + u' ' + *rest;
    }
    return std::nullopt;
}

QString MeasureNames::rest(QString english) const {
    while (english.startsWith(u',') || english.startsWith(u' '))
        english.remove(0, 1);
    if (const auto w = whole(english, false))
        return QStringLiteral(", ") + *w;
    // Bracketed parts and the pieces between them, each named where the list
    // has it: "(10 oz) yields" -> " (10 once), resa".
    QString out;
    qsizetype i = 0;
    while (i < english.size()) {
        const QChar c = english[i];
        if (c == u',' || c == u' ') {
            ++i;
            continue;
        }
        if (c == u'(') {
            qsizetype depth = 0, j = i;
            for (; j < english.size(); ++j) {
                depth += english[j] == u'(' ? 1 : english[j] == u')' ? -1 : 0;
                if (depth == 0)
                    break;
            }
            const QString inner = english.mid(i + 1, j - i - 1);
            const auto w = whole(inner, false);
            out += QStringLiteral(" (") + (w ? *w : inner.simplified()) + u')';
            i = j + 1;
            continue;
        }
        qsizetype j = i;
        while (j < english.size() && english[j] != u',' && english[j] != u'(')
            ++j;
        const QString piece = english.mid(i, j - i).trimmed();
        const auto w = whole(piece, false);
        out += w ? QStringLiteral(", ") + *w : QStringLiteral(" (") + piece + u')';
        i = j;
    }
    return out;
}

QString MeasureNames::translate(const QString &english, bool plural) const {
    const QString e = english.simplified();
    if (const auto w = whole(e, plural))
        return *w;
    // The longest named head: "NLEA serving" before "serving"; a head ends
    // where a word does.
    const QStringList words = e.split(u' ');
    for (int n = qMin(longestWords_, int(words.size())); n > 0; --n) {
        QString head = words.mid(0, n).join(u' ');
        if (head.endsWith(u','))
            head.chop(1);
        const auto h = names_.constFind(head.toLower());
        if (h == names_.constEnd())
            continue;
        return (plural ? h->many : h->one) + rest(e.mid(head.size()).trimmed());
    }
    return u'(' + e + u')';
}

QString MeasureNames::label(double amount, const QString &english) const {
    // "0,5 tazza" as "mezza tazza"; the plural from more than one.
    return Numbers::general(amount) + u' ' + translate(english, amount > 1);
}
