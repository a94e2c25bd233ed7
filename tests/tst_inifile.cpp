/*
 * Checks IniFile against real files in one temporary folder that lives as long as the test object.
 * The four tests cover a new file's exact bytes, hand-written content that must survive a save,
 * reading a file that does not exist, and a save that fails.
 */
#include "Fixtures.h"

#include "storage/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void newFileExactBytes();
    void foreignContentSurvives();
    void readMissing();
    void failedSaveKeepsOldFile();

private:
    QTemporaryDir dir_;
};

void TestIniFile::newFileExactBytes() {
    const QString path = dir_.filePath("Mario.ini");
    IniFile ini(path);
    ini.setValue("Dati Personali", "Nome", "Mario Rossi");
    ini.setValue("Dati Personali", "Data Nascita", QString::fromUtf8("01/02/1970"));
    ini.setValue("Dati Personali", "Recapito", "");
    ini.setValue("Dati Personali", "Peso Obiettivo", QString::fromUtf8("città"));
    QVERIFY(ini.save());
    // Saved lines end in CR LF and keys keep the order they were set in. An empty value still
    // writes its key. The à is written as a single byte, not as UTF-8's two.
    QCOMPARE(Fixtures::readAll(path), QByteArray("[Dati Personali]\r\nNome=Mario Rossi\r\n"
                                                 "Data Nascita=01/02/1970\r\nRecapito=\r\n"
                                                 "Peso Obiettivo=citt\xE0\r\n"));
    IniFile back(path);
    QCOMPARE(back.value("Dati Personali", "Peso Obiettivo"), QString::fromUtf8("città"));
    // An empty stored value comes back empty; the default is used only for a key that is absent.
    QCOMPARE(back.value("Dati Personali", "Recapito", "default"), QString());
}

void TestIniFile::foreignContentSurvives() {
    const QString path = dir_.filePath("hand.ini");
    Fixtures::writeFile(path, "; scritto a mano\n[Altro]\nChiave = valore\n\n[dati personali]\n"
                              "Statura=180\nNome=Anna\n\n[Ultima]\nx=1\n");
    IniFile ini(path);
    // Section and key names match regardless of case: [dati personali] answers to "Dati
    // Personali", and Nome answers to "nome".
    QCOMPARE(ini.value("Dati Personali", "nome"), QString("Anna"));
    QCOMPARE(ini.value("Altro", "Chiave"), QString("valore"));
    ini.setValue("Dati Personali", "Nome", "Bice");
    ini.setValue("Dati Personali", "Sesso", "F");
    QVERIFY(ini.save());
    // Kept as they were: the comment, the spaces around '=', blank lines, the other sections and
    // the stored section name's case. Only the line ends become CR LF. Nome is replaced in place,
    // and the new Sesso key follows the section's last key, before its blank line.
    QCOMPARE(Fixtures::readAll(path),
             QByteArray("; scritto a mano\r\n[Altro]\r\nChiave = valore\r\n\r\n"
                        "[dati personali]\r\nStatura=180\r\nNome=Bice\r\n"
                        "Sesso=F\r\n\r\n[Ultima]\r\nx=1\r\n"));
}

void TestIniFile::readMissing() {
    IniFile ini(dir_.filePath("none.ini"));
    QCOMPARE(ini.value("Accesso", "Valore", "def"), QString("def"));
    // A missing file reads as no bytes at all, and every lookup returns its default.
    QCOMPARE(ini.bytes(), QByteArray());
}

void TestIniFile::failedSaveKeepsOldFile() {
    const QString notAFolder = dir_.filePath("plain");
    Fixtures::writeFile(notAFolder, "x");
    // A path under an ordinary file cannot be created. save must report failure and leave that
    // file's bytes untouched.
    IniFile ini(notAFolder + "/a.ini");
    ini.setValue("A", "b", "c");
    QVERIFY(!ini.save());
    QCOMPARE(Fixtures::readAll(notAFolder), QByteArray("x"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
