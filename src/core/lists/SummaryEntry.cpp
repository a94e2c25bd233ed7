#include "lists/SummaryEntry.h"

#include "storage/Win1252.h"

using namespace Scheda;

namespace {
// A field's stored text, trimmed, without decoding it.
QByteArrayView storedText(const char *record, int field) {
    const FieldInfo &f = fields()[field];
    const int len = qMin<int>(static_cast<unsigned char>(record[f.offset]), f.width);
    return Summary::trimmed(QByteArrayView(record + f.offset + 1, len));
}

// The trimmed text filled with spaces, or cut, to exactly n characters.
void appendColumn(QByteArray &out, QByteArrayView text, int n) {
    const QByteArrayView cut = text.first(qMin<qsizetype>(text.size(), n));
    out.append(cut);
    out.append(n - cut.size(), ' ');
}

struct Column {
    const char *label;
    int field;
    int width; // 0 = at full length
};

// The column widths equal the stored widths, so a stored value is never cut.
constexpr Column kColumns[] = {
    {"Peso: kg ", Peso, 5},         {"  Data: ", Data, 10},
    {"  Meta: kg ", Obiettivo, 5},  {"  Differenza: kg ", Differenza, 10},
    {"  Tot. kcal: ", TotKcal, 15}, {"  Note: ", Note, 0},
};
} // namespace

QByteArrayView Summary::trimmed(QByteArrayView bytes) {
    qsizetype b = 0, e = bytes.size();
    while (b < e && static_cast<unsigned char>(bytes[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(bytes[e - 1]) <= 32)
        --e;
    return bytes.sliced(b, e - b);
}

void Summary::appendEntry(const char *record, QByteArray &out) {
    for (const Column &c : kColumns) {
        out.append(c.label);
        const QByteArrayView text = storedText(record, c.field);
        if (c.width > 0)
            appendColumn(out, text, c.width);
        else
            out.append(text);
    }
}

QByteArray Summary::entry(const char *record) {
    QByteArray out;
    out.reserve(128);
    appendEntry(record, out);
    return out;
}

QString Summary::entry(const TScheda &card) {
    return Win1252::decode(entry(card.toBytes().constData()));
}

bool Summary::isListed(const char *record) { return !storedText(record, Paziente).isEmpty(); }
