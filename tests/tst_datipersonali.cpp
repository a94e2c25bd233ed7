/*
 * Checks how DatiPersonali writes and reads the [Dati Personali] section of the ini file beside
 * each diary. It covers the six keys in order and the card field each fills, and the exact bytes
 * of a new file. It also covers accents kept across a round trip, empty values when file, section
 * or keys are missing, and updates that leave the rest of a hand-written file alone. Line breaks
 * in values are flattened, and a store that cannot write reports the path.
 */
#include "Fixtures.h"

#include "workspace/DatiPersonali.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Builds the six values from a list of six strings, in the order of keys().
DatiPersonali::Values values(const QStringList &l) { return {l[0], l[1], l[2], l[3], l[4], l[5]}; }
} // namespace

// The subject data file beside each diary.
class TestDatiPersonali : public QObject {
    Q_OBJECT
private slots:
    void keysInOrder();
    void newFileExactBytes();
    void roundTripKeepsAccents();
    void missingGivesEmpty_data();
    void missingGivesEmpty();
    void handWrittenFileReadAndKept();
    void lineBreakInValueStaysOnItsLine();
    void failedStoreNamesFileAndKeepsOld();

private:
    QTemporaryDir dir_;
};

void TestDatiPersonali::keysInOrder() {
    // keys() pairs each ini key name with the Scheda field it fills.
    QStringList names;
    QList<int> fields;
    for (const auto &k : DatiPersonali::keys()) {
        names << k.name;
        fields << k.field;
    }
    QCOMPARE(names, (QStringList{"Nome", "Sesso", "Data Nascita", "Statura", "Recapito",
                                 "Peso Obiettivo"}));
    QCOMPARE(fields, (QList<int>{Scheda::Paziente, Scheda::Sesso, Scheda::DataNasc, Scheda::Statura,
                                 Scheda::Recapito, Scheda::Obiettivo}));
}

void TestDatiPersonali::newFileExactBytes() {
    const QString path = dir_.filePath("Mario.ini");
    // Values are trimmed on store ("Mario Rossi  " becomes "Mario Rossi", " M" becomes "M"), and
    // an empty value still gets its key line.
    DatiPersonali::store(path, values({"Mario Rossi  ", " M", "01/02/1970", "175", "", "70"}));
    QCOMPARE(Fixtures::readAll(path), QByteArray("[Dati Personali]\r\n"
                                                 "Nome=Mario Rossi\r\n"
                                                 "Sesso=M\r\n"
                                                 "Data Nascita=01/02/1970\r\n"
                                                 "Statura=175\r\n"
                                                 "Recapito=\r\n"
                                                 "Peso Obiettivo=70\r\n"));
}

void TestDatiPersonali::roundTripKeepsAccents() {
    const QString path = dir_.filePath("Nicco.ini");
    const auto v = values({QString::fromUtf8("Niccolò Citè"), "F", "", "0", "333 1234567", "0"});
    DatiPersonali::store(path, v);
    // Stored as single Latin-1 bytes, ò as 0xF2 and è as 0xE8, and loaded back to the same values.
    QVERIFY(Fixtures::readAll(path).contains("Nome=Niccol\xF2 Cit\xE8\r\n"));
    QCOMPARE(DatiPersonali::load(path).value, v);
}

void TestDatiPersonali::missingGivesEmpty_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("other section") << QByteArray("[Altro]\r\nNome=X\r\n");
    QTest::newRow("section without keys") << QByteArray("[Dati Personali]\r\n");
}

void TestDatiPersonali::missingGivesEmpty() {
    QFETCH(QByteArray, content);
    // The file name is the data tag, such as "no file.ini"; for the empty row no file is written
    // at all.
    const QString path = dir_.filePath(QTest::currentDataTag()) + ".ini";
    if (!content.isEmpty())
        Fixtures::writeFile(path, content);
    for (const QString &v : DatiPersonali::load(path).value)
        QCOMPARE(v, QString());
}

void TestDatiPersonali::handWrittenFileReadAndKept() {
    const QString path = dir_.filePath("Mano.ini");
    Fixtures::writeFile(path, "; scritto a mano\r\n"
                              "[Altro]\r\nChiave=1\r\n\r\n"
                              "[Dati Personali]\r\n"
                              "Peso Obiettivo=60\r\n"
                              "Extra=x\r\n"
                              "Nome=Vecchio\r\n"
                              "\r\n"
                              "[Dopo]\r\nK=v\r\n");
    // Keys are read wherever they stand in the section; Extra and the keys of other sections are
    // ignored, and missing keys read as empty.
    QCOMPARE(DatiPersonali::load(path).value, values({"Vecchio", "", "", "", "", "60"}));

    DatiPersonali::store(path, values({"Nuovo", "F", "03/04/1980", "160", "", "55"}));
    // Known keys change in place, missing ones follow the section's last line,
    // everything else stays as it was.
    QCOMPARE(Fixtures::readAll(path), QByteArray("; scritto a mano\r\n"
                                                 "[Altro]\r\nChiave=1\r\n\r\n"
                                                 "[Dati Personali]\r\n"
                                                 "Peso Obiettivo=55\r\n"
                                                 "Extra=x\r\n"
                                                 "Nome=Nuovo\r\n"
                                                 "Sesso=F\r\n"
                                                 "Data Nascita=03/04/1980\r\n"
                                                 "Statura=160\r\n"
                                                 "Recapito=\r\n"
                                                 "\r\n"
                                                 "[Dopo]\r\nK=v\r\n"));
}

void TestDatiPersonali::lineBreakInValueStaysOnItsLine() {
    const QString path = dir_.filePath("Righe.ini");
    // Each CR and LF in a value becomes a blank, so "Anna\r\n[Altro]" is written as "Anna
    // [Altro]" on the Nome line and cannot start a section of its own.
    DatiPersonali::store(path, values({"Anna\r\n[Altro]\r\nX=1", "F", "", "", "", ""}));
    QVERIFY(Fixtures::readAll(path).startsWith(
        "[Dati Personali]\r\nNome=Anna  [Altro]  X=1\r\nSesso=F"));
    QCOMPARE(DatiPersonali::load(path).value[0], QString("Anna  [Altro]  X=1"));
}

void TestDatiPersonali::failedStoreNamesFileAndKeepsOld() {
    // A "folder" that is a plain file: nothing can be written under it.
    const QString plain = dir_.filePath("piano");
    Fixtures::writeFile(plain, "x");
    const QString path = plain + "/Mario.ini";
    // store returns a Status; on failure its message names the file that could not be written, and
    // the plain file keeps its content.
    const Status stored = DatiPersonali::store(path, values({"Mario", "", "", "", "", ""}));
    QVERIFY2(!stored.ok(), "no failure reported");
    QVERIFY2(stored.message().contains(path), qPrintable(stored.message()));
    QCOMPARE(Fixtures::readAll(plain), QByteArray("x"));
}

QTEST_GUILESS_MAIN(TestDatiPersonali)
#include "tst_datipersonali.moc"
