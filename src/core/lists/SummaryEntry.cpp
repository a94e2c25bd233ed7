#include "lists/SummaryEntry.h"

#include "storage/Win1252.h"

#include <cstring>
#include <string_view>

using namespace Scheda;

namespace {
// A field's stored text, trimmed, without decoding it.
QByteArrayView storedText(const char *record, int field) {
    const FieldInfo &f = fields()[field];
    const int len = qMin<int>(static_cast<unsigned char>(record[f.offset]), f.width);
    return Summary::trimmed(QByteArrayView(record + f.offset + 1, len));
}

struct Column {
    std::string_view label;
    int field;
    int width; // 0 = at full length
};

// The column widths equal the stored widths, so a stored value is never cut.
constexpr Column kColumns[] = {
    {"Peso: kg ", Peso, 5},         {"  Data: ", Data, 10},
    {"  Meta: kg ", Obiettivo, 5},  {"  Differenza: kg ", Differenza, 10},
    {"  Tot. kcal: ", TotKcal, 15}, {"  Note: ", Note, 0},
};

int entryBound() {
    int n = 0;
    for (const Column &c : kColumns)
        n += int(c.label.size()) + (c.width > 0 ? c.width : fields()[c.field].width);
    return n;
}
} // namespace

const int Summary::kMaxEntry = entryBound();

QByteArrayView Summary::trimmed(QByteArrayView bytes) {
    qsizetype b = 0, e = bytes.size();
    while (b < e && static_cast<unsigned char>(bytes[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(bytes[e - 1]) <= 32)
        --e;
    return bytes.sliced(b, e - b);
}

char *Summary::writeEntry(const char *record, char *out) {
    char *p = out;
    for (const Column &c : kColumns) {
        std::memcpy(p, c.label.data(), c.label.size());
        p += c.label.size();
        const QByteArrayView text = storedText(record, c.field);
        const qsizetype n = c.width > 0 ? qMin<qsizetype>(text.size(), c.width) : text.size();
        std::memcpy(p, text.data(), std::size_t(n));
        p += n;
        if (c.width > n) {
            std::memset(p, ' ', std::size_t(c.width - n));
            p += c.width - n;
        }
    }
    return p;
}

void Summary::appendEntry(const char *record, QByteArray &out) {
    // Written in place into room made once: one append per field costs more
    // than the copying itself.
    const qsizetype start = out.size();
    out.resize(start + kMaxEntry);
    char *const begin = out.data() + start;
    out.resize(start + (writeEntry(record, begin) - begin));
}

QByteArray Summary::entry(const char *record) {
    QByteArray out;
    out.reserve(kMaxEntry);
    appendEntry(record, out);
    return out;
}

QString Summary::entry(const TScheda &card) {
    return Win1252::decode(entry(card.toBytes().constData()));
}

bool Summary::isListed(const char *record) { return !storedText(record, Paziente).isEmpty(); }
