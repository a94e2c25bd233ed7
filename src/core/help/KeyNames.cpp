#include "help/KeyNames.h"

#include <QStringList>

namespace {
QString keyName(const QString &key) {
    // Qt's own Italian translation writes some keys as arrows ("↖" for Home),
    // which no keyboard prints and no screen reader reads well.
    static const struct {
        const char *portable;
        const char *italian;
    } kNames[] = {
        {"Shift", "Maiusc"},  {"Home", "Inizio"},   {"End", "Fine"},     {"PgUp", "PagSu"},
        {"PgDown", "PagGiù"}, {"Del", "Canc"},      {"Return", "Invio"}, {"Enter", "Invio"},
        {"Space", "Spazio"},  {"Left", "Sinistra"}, {"Right", "Destra"}, {"Up", "Su"},
        {"Down", "Giù"},      {"Print", "Stamp"},
    };
    for (const auto &n : kNames)
        if (key.compare(QLatin1String(n.portable), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(n.italian);
    return key;
}

QString chord(const QString &keys) {
    // The last key may be '+' itself ("Ctrl++").
    QString rest = keys;
    QString last;
    if (rest.endsWith(QLatin1String("++")) || rest == QLatin1String("+")) {
        last = QStringLiteral("+");
        rest.chop(rest == QLatin1String("+") ? 1 : 2);
    }
    QStringList parts = rest.isEmpty() ? QStringList() : rest.split(u'+');
    if (!last.isEmpty())
        parts << last;
    for (QString &p : parts)
        p = keyName(p.trimmed());
    return parts.join(u'+');
}
} // namespace

QString KeyNames::italian(const QString &portable) {
    QStringList chords = portable.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    for (QString &c : chords)
        c = chord(c);
    return chords.join(QStringLiteral(", "));
}
