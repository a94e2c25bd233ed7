#include "Fixtures.h"

#include "access/Crypt.h"
#include "access/PasswordStore.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeIo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Crypt::Keys)

namespace {
// Fixed constants, so the vectors hold whatever an installation chooses.
constexpr Crypt::Keys kKeys{48213, 52845, 22719};
constexpr Crypt::Keys kOther{1, 3, 5};

// Every rewrite beyond `bytes` fails, as on a full disk.
class WriteLimit {
public:
    explicit WriteLimit(qint64 bytes) { SafeIo::setWriteLimit(bytes); }
    ~WriteLimit() { SafeIo::setWriteLimit(-1); }
};
} // namespace

class TestCrypt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void encrypt_data();
    void encrypt();
    void decrypt_data();
    void decrypt();
    void decryptRefuses_data();
    void decryptRefuses();
    void roundTrip_data();
    void roundTrip();
    void typedForm_data();
    void typedForm();
    void fitsCipher();
    void storeReadAndWrite();
    void storeUnreadable();
    void failedRewriteKeepsOldStore();
    void installStep_data();
    void installStep();

private:
    QString store() const { return dir_.filePath("unins000.dll"); }
    QTemporaryDir dir_;
};

void TestCrypt::initTestCase() { ProgramFolder::setOverride(dir_.path()); }

void TestCrypt::init() { QFile::remove(store()); }

void TestCrypt::encrypt_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<Crypt::Keys>("keys");
    QTest::addColumn<QString>("hex");
    QTest::newRow("empty") << "" << kKeys << "";
    QTest::newRow("word") << "NUTREVO" << kKeys << "F2445577820B8D";
    QTest::newRow("other constants") << "NUTREVO" << kOther << "4E55575E63232D";
    QTest::newRow("byte below 16 padded") << QString::fromUtf8("°") << kKeys << "0C";
    QTest::newRow("accented") << QString::fromUtf8("CITTà") << kKeys << "FFC45A233E";
    QTest::newRow("euro by its low byte") << QString::fromUtf8("€") << kKeys << "10";
    // The counter is 8 bits wide: 256 characters encipher to nothing, 257 to one.
    QTest::newRow("256 characters") << QString(256, 'x') << kKeys << "";
    QTest::newRow("257 characters") << QString(257, 'x') << kKeys << "C4";
}

void TestCrypt::encrypt() {
    QFETCH(QString, plain);
    QFETCH(Crypt::Keys, keys);
    QFETCH(QString, hex);
    QCOMPARE(Crypt::EncryptToHex(plain, keys), hex);
}

void TestCrypt::decrypt_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("plain");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("upper-case digits") << "F2445577820B8D"
                                       << "NUTREVO";
    QTest::newRow("lower-case digits") << "f2445577820b8d"
                                       << "NUTREVO";
    QTest::newRow("mixed case") << "F2445577820b8D"
                                << "NUTREVO";
    QTest::newRow("odd digit ignored") << "F2445577820B8D7"
                                       << "NUTREVO";
    QTest::newRow("single digit") << "F"
                                  << "";
    QTest::newRow("euro comes back as U+00AC") << "10" << QString::fromUtf8("¬");
}

void TestCrypt::decrypt() {
    QFETCH(QString, hex);
    QFETCH(QString, plain);
    QCOMPARE(Crypt::DecryptFromHex(hex, kKeys), plain);
}

void TestCrypt::decryptRefuses_data() {
    QTest::addColumn<QString>("hex");
    QTest::newRow("G1") << "F2G1";
    QTest::newRow("space inside a pair") << "F2 4";
    QTest::newRow("leading space") << " F24";
    QTest::newRow("sign") << "+1";
    QTest::newRow("prefix") << "0x12";
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("F٣");
    // No password within the limits gives more than 510 digits.
    QTest::newRow("512 digits") << QString(512, '0');
}

void TestCrypt::decryptRefuses() {
    QFETCH(QString, hex);
    QVERIFY_THROWS_EXCEPTION(Crypt::ConversionError, Crypt::DecryptFromHex(hex, kKeys));
}

void TestCrypt::roundTrip_data() {
    QTest::addColumn<QString>("plain");
    QString low, high;
    for (int c = 0; c < 255; ++c) {
        low += QChar(char16_t(c));
        high += QChar(char16_t(c + 1));
    }
    QTest::newRow("U+0000 to U+00FE") << low;
    QTest::newRow("U+0001 to U+00FF, 255 characters") << high;
    QTest::newRow("one character") << "A";
    QTest::newRow("blanks inside") << "A B  C";
}

void TestCrypt::roundTrip() {
    QFETCH(QString, plain);
    for (const Crypt::Keys &k : {kKeys, kOther, Crypt::kInstalledKeys}) {
        const QString hex = Crypt::EncryptToHex(plain, k);
        QCOMPARE(hex.size(), plain.size() * 2);
        QCOMPARE(hex, hex.toUpper());
        QCOMPARE(Crypt::EncryptToHex(plain, k), hex);
        QCOMPARE(Crypt::DecryptFromHex(hex, k), plain);
    }
}

void TestCrypt::typedForm_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("form");
    QTest::newRow("a to z upper-cased") << "mario"
                                        << "MARIO";
    QTest::newRow("blanks around dropped") << " \t Mario  "
                                           << "MARIO";
    QTest::newRow("blanks inside kept") << "mario rossi"
                                        << "MARIO ROSSI";
    QTest::newRow("accented keep their case")
        << QString::fromUtf8("città") << QString::fromUtf8("CITTà");
    QTest::newRow("capital accented kept") << QString::fromUtf8("ÀbÇ") << QString::fromUtf8("ÀBÇ");
}

void TestCrypt::typedForm() {
    QFETCH(QString, typed);
    QFETCH(QString, form);
    QCOMPARE(PasswordStore::typed(typed), form);
}

void TestCrypt::fitsCipher() {
    QVERIFY(PasswordStore::fitsCipher(QString(255, 'A')));
    QVERIFY(PasswordStore::fitsCipher(QString::fromUtf8("ÿ§Ñ")));
    QVERIFY(!PasswordStore::fitsCipher(QString(256, 'A')));
    QVERIFY(!PasswordStore::fitsCipher(QString::fromUtf8("PASS€")));
    QVERIFY(!PasswordStore::fitsCipher(QString::fromUtf8("ĀB")));
}

void TestCrypt::storeReadAndWrite() {
    QCOMPARE(PasswordStore::path(), store());
    QCOMPARE(PasswordStore::read(), QString()); // no file
    Fixtures::writeFile(store(), "[Altro]\r\nx=1\r\n");
    QCOMPARE(PasswordStore::read(), QString()); // no section

    PasswordStore::write("NUTREVO");
    const QString hex = Crypt::EncryptToHex("NUTREVO");
    QCOMPARE(Fixtures::readAll(store()),
             "[Altro]\r\nx=1\r\n[Accesso]\r\nValore=" + hex.toLatin1() + "\r\n");
    QCOMPARE(PasswordStore::read(), QString("NUTREVO"));

    // Read as stored: the lower-case form of the digits, and blanks the cipher let through.
    Fixtures::writeFile(store(),
                        "[accesso]\nvalore=" + Crypt::EncryptToHex(" MARIO ").toLower().toLatin1());
    QCOMPARE(PasswordStore::read(), QString("MARIO"));
    Fixtures::writeFile(store(), "[Accesso]\r\nValore=G1\r\n");
    QVERIFY_THROWS_EXCEPTION(Crypt::ConversionError, PasswordStore::read());
}

void TestCrypt::storeUnreadable() {
    // A folder in its place cannot be read, even by root.
    QVERIFY(QDir(dir_.path()).mkdir("unins000.dll"));
    QVERIFY_THROWS_EXCEPTION(PasswordStore::StoreError, PasswordStore::read());
    QVERIFY_THROWS_EXCEPTION(PasswordStore::StoreError, PasswordStore::write("NUOVA"));
    QVERIFY(QDir(store()).removeRecursively());
}

void TestCrypt::failedRewriteKeepsOldStore() {
    PasswordStore::write("MARIO");
    const QByteArray before = Fixtures::readAll(store());
    {
        WriteLimit limit(10);
        QVERIFY_THROWS_EXCEPTION(PasswordStore::StoreError,
                                 PasswordStore::write("UNA PASSWORD PIU LUNGA"));
    }
    QCOMPARE(Fixtures::readAll(store()), before);
    QCOMPARE(PasswordStore::read(), QString("MARIO"));
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"unins000.dll"});
}

void TestCrypt::installStep_data() {
    QTest::addColumn<QByteArray>("before"); // "-" for no file
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("stored"); // the password read afterwards
    using R = PasswordStore::InstallResult;
    const QByteArray changed =
        "[Accesso]\r\nValore=" + Crypt::EncryptToHex("CAMBIATA").toLatin1() + "\r\n";
    QTest::newRow("no store") << QByteArray("-") << " nutrevo " << int(R::Written) << "NUTREVO";
    QTest::newRow("changed password kept") << changed << "nutrevo" << int(R::Kept) << "CAMBIATA";
    QTest::newRow("no value") << QByteArray("[Accesso]\r\n") << "nutrevo" << int(R::Written)
                              << "NUTREVO";
    QTest::newRow("damaged value")
        << QByteArray("[Accesso]\r\nValore=G1\r\n") << "nutrevo" << int(R::Written) << "NUTREVO";
    QTest::newRow("empty initial") << QByteArray("-") << "  " << int(R::Failed) << "";
    QTest::newRow("initial beyond the cipher")
        << QByteArray("-") << QString::fromUtf8("euro€") << int(R::Failed) << "";
    QTest::newRow("initial too long")
        << QByteArray("-") << QString(256, 'a') << int(R::Failed) << "";
}

void TestCrypt::installStep() {
    QFETCH(QByteArray, before);
    QFETCH(QString, initial);
    QFETCH(int, result);
    QFETCH(QString, stored);
    if (before != "-")
        Fixtures::writeFile(store(), before);
    QString report;
    QCOMPARE(int(PasswordStore::install(store(), initial, &report)), result);
    QVERIFY(!report.isEmpty());
    if (result == int(PasswordStore::InstallResult::Kept))
        QCOMPARE(Fixtures::readAll(store()), before);
    if (result == int(PasswordStore::InstallResult::Failed))
        QVERIFY(!QFile::exists(store()));
    else
        QCOMPARE(PasswordStore::read(), stored);
}

QTEST_GUILESS_MAIN(TestCrypt)
#include "tst_crypt.moc"
