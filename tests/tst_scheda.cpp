/*
 * Checks the fixed-width card record: its table of field offsets and widths, the 2166-byte size of
 * a whole card, how a value set through TScheda is stored and read back, and the Win1252 codec.
 * Each stored field is one length byte followed by its width in bytes of code-page text, so the
 * next field starts at offset plus width plus one. Every *_data slot fills rows that QTest runs
 * through the slot of the same name without the suffix.
 */
#include "storage/Scheda.h"
#include "storage/Win1252.h"

#include <QTest>

class TestScheda : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void totalSize();
    void store_data();
    void store();
    void lengthByteAboveWidth();
    void codec_data();
    void codec();
};

// The expected table is in field-number order, so row i is field i. Each offset is the previous
// offset plus its width plus one for the length byte: Paziente at 0 with width 50 puts Sesso at
// 51.
void TestScheda::layout_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    const struct {
        const char *n;
        int o, w;
    } rows[] = {
        {"Paziente", 0, 50},       {"Sesso", 51, 1},          {"DataNasc", 53, 10},
        {"Statura", 64, 3},        {"Recapito", 68, 50},      {"Peso", 119, 5},
        {"Data", 125, 10},         {"Obiettivo", 136, 5},     {"Differenza", 142, 10},
        {"Colazione", 153, 250},   {"Spuntino", 404, 250},    {"Pranzo", 655, 250},
        {"Merenda", 906, 250},     {"Cena", 1157, 250},       {"ColProteine", 1408, 12},
        {"SpuProteine", 1421, 12}, {"PraProteine", 1434, 12}, {"MerProteine", 1447, 12},
        {"CenProteine", 1460, 12}, {"ColGrassi", 1473, 12},   {"SpuGrassi", 1486, 12},
        {"PraGrassi", 1499, 12},   {"MerGrassi", 1512, 12},   {"CenGrassi", 1525, 12},
        {"ColCarbo", 1538, 12},    {"SpuCarbo", 1551, 12},    {"PraCarbo", 1564, 12},
        {"MerCarbo", 1577, 12},    {"CenCarbo", 1590, 12},    {"ColKcal", 1603, 8},
        {"SpuKcal", 1612, 8},      {"PraKcal", 1621, 8},      {"MerKcal", 1630, 8},
        {"CenKcal", 1639, 8},      {"TotKcal", 1648, 15},     {"Attivita", 1664, 250},
        {"Note", 1915, 250},
    };
    int i = 0;
    for (const auto &r : rows) {
        QTest::newRow(r.n) << i << QString(r.n) << r.o << r.w;
        ++i;
    }
    // Counting rows against kFieldCount makes a field added to or removed from Scheda fail here
    // until the table is updated.
    QCOMPARE(i, Scheda::kFieldCount);
}

void TestScheda::layout() {
    QFETCH(int, field);
    // fields() is indexed by the field number, so the row order above must match the enumerator
    // order.
    const Scheda::FieldInfo &f = Scheda::fields()[field];
    QFETCH(QString, name);
    QFETCH(int, offset);
    QFETCH(int, width);
    QCOMPARE(QString(f.name), name);
    QCOMPARE(f.offset, offset);
    QCOMPARE(f.width, width);
}

// The last field, Note, starts at 1915, and its length byte plus 250 bytes end at 2166, so the
// record ends right after Note even when every field is empty.
void TestScheda::totalSize() {
    TScheda empty;
    QCOMPARE(empty.toBytes().size(), 2166);
}

// Each row gives the text typed into a field, the bytes expected behind its length byte, and what
// reading the card gives back. Blanks and control characters are trimmed before the value is cut
// to the field's width, and reading trims again.
void TestScheda::store_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("readBack");
    const QString sixty = QString(60, 'x');
    QTest::newRow("blanks trimmed") << int(Scheda::Colazione) << " pane e latte  "
                                    << QByteArray("pane e latte") << "pane e latte";
    QTest::newRow("control chars trimmed") << int(Scheda::Note) << "\tnota\r\n"
                                           << QByteArray("nota") << "nota";
    QTest::newRow("name cut at 50")
        << int(Scheda::Paziente) << sixty << QByteArray(50, 'x') << QString(50, 'x');
    QTest::newRow("meal cut at 250")
        << int(Scheda::Cena) << QString(251, 'c') << QByteArray(250, 'c') << QString(250, 'c');
    // Sesso has width 1, so "M F" keeps only "M".
    QTest::newRow("cut leaves inner blank, read trims it")
        << int(Scheda::Sesso) << "M F" << QByteArray("M") << "M";
    // Peso has width 5, so "1234 678" is cut to "1234 ". The blank is stored and only dropped on
    // reading.
    QTest::newRow("cut can keep a blank at the end")
        << int(Scheda::Peso) << "1234 678" << QByteArray("1234 ") << "1234";
    QTest::newRow("accented letters one byte each")
        << int(Scheda::Attivita) << QString::fromUtf8("àèìòù") << QByteArray("\xE0\xE8\xEC\xF2\xF9")
        << QString::fromUtf8("àèìòù");
    QTest::newRow("euro sign") << int(Scheda::Note) << QString::fromUtf8("5 €")
                               << QByteArray("5 \x80") << QString::fromUtf8("5 €");
    // Each character the code page lacks becomes one '?', including the emoji, although it takes
    // two UTF-16 units in a QString.
    QTest::newRow("outside the code page")
        << int(Scheda::Note) << QString::fromUtf8("a\u4E2Db😀") << QByteArray("a?b?") << "a?b?";
    // An empty value stores a zero length byte and no text.
    QTest::newRow("empty") << int(Scheda::Note) << "" << QByteArray() << "";
}

void TestScheda::store() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    TScheda card;
    card[field] = typed;
    const QByteArray bytes = card.toBytes();
    const Scheda::FieldInfo &f = Scheda::fields()[field];
    // The cast keeps lengths above 127, such as 250 for a full meal, from comparing as negative
    // chars.
    QCOMPARE(int(static_cast<unsigned char>(bytes[f.offset])), stored.size());
    QCOMPARE(bytes.mid(f.offset + 1, stored.size()), stored);
    QFETCH(QString, readBack);
    // Reading back goes through the serialized bytes, not through the card held in memory.
    QCOMPARE(TScheda::fromBytes(bytes.constData())[field], readBack);
    // Other fields stay empty.
    for (int i = 0; i < Scheda::kFieldCount; ++i)
        if (i != field)
            QCOMPARE(bytes[Scheda::fields()[i].offset], '\0');
}

// A length byte larger than the field's width is clamped to the width on reading. 200 on the
// one-byte Sesso gives one 'Z', and 6 on the five-byte Peso gives five.
void TestScheda::lengthByteAboveWidth() {
    // Filling with 'Z' makes every byte nonzero, so only the two length bytes set below are under
    // control.
    QByteArray raw(Scheda::kSize, 'Z');
    raw[Scheda::fields()[Scheda::Sesso].offset] = char(200);
    raw[Scheda::fields()[Scheda::Peso].offset] = char(6); // width 5
    const TScheda s = TScheda::fromBytes(raw.constData());
    QCOMPARE(s[Scheda::Sesso], QString("Z"));
    QCOMPARE(s[Scheda::Peso], QString("ZZZZZ"));
}

// Each row must encode to exactly these bytes and decode back to the same text, so the mapping is
// checked both ways, including characters that Windows-1252 places outside the Latin-1 range.
void TestScheda::codec_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "Mario Rossi" << QByteArray("Mario Rossi");
    QTest::newRow("latin-1 range")
        << QString::fromUtf8("perché ü ÿ") << QByteArray("perch\xE9 \xFC \xFF");
    QTest::newRow("typographic quotes and dash") << QString::fromUtf8("“a” – ‘b’ …")
                                                 << QByteArray("\x93"
                                                               "a\x94 \x96 \x91"
                                                               "b\x92 \x85");
    QTest::newRow("oe and S caron") << QString::fromUtf8("œŠ") << QByteArray("\x9C\x8A");
    // The dash follows ten plain ASCII characters, so a non-ASCII character is also met away from
    // the start of the text.
    QTest::newRow("dash past the first eight") << QString::fromUtf8("1234567890–abcdefghij")
                                               << QByteArray("1234567890\x96"
                                                             "abcdefghij");
    // The euro sign is the last character, so the end of the text is covered too.
    QTest::newRow("euro at the end")
        << QString::fromUtf8("prezzo: 5€") << QByteArray("prezzo: 5\x80");
}

void TestScheda::codec() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Win1252::encode(text), bytes);
    QCOMPARE(Win1252::decode(bytes), text);
}

QTEST_GUILESS_MAIN(TestScheda)
#include "tst_scheda.moc"
