#include "help/HelpTopics.h"
#include "help/KeyNames.h"

#include "Settings.h"

#include <QTest>

Q_DECLARE_METATYPE(HelpTopic)

namespace {
const QString kBreak = QStringLiteral("\r\n\r\n");
}

// The help topics: their titles and the shape of their bodies.
class TestHelpTopics : public QObject {
    Q_OBJECT
private slots:
    void topics_data();
    void topics();
    void startTopicHoldsTheDiaryTopic();
    void startTopicGivesInitialPassword();
    void loginTopicSaysWhereNotWhat();
    void keysInItalian_data();
    void keysInItalian();
};

void TestHelpTopics::topics_data() {
    QTest::addColumn<HelpTopic>("topic");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("paragraphs");
    QTest::newRow("start") << HelpTopic::Start << "Uno sguardo a Nutrevo" << 24;
    QTest::newRow("diaries") << HelpTopic::Diaries << "Gestione diari alimentari" << 19;
    QTest::newRow("export") << HelpTopic::Export
                            << "Esportazione diario alimentare in Microsoft Excel" << 3;
    QTest::newRow("patients") << HelpTopic::Patients << "Panoramica dei pazienti" << 5;
    QTest::newRow("login") << HelpTopic::Login << "Accesso al programma" << 3;
    QTest::newRow("plan") << HelpTopic::Plan << "Piano alimentare" << 8;
    QTest::newRow("merge") << HelpTopic::Merge << "Unire e importare diari" << 5;
}

void TestHelpTopics::topics() {
    QFETCH(HelpTopic, topic);
    QFETCH(QString, title);
    QFETCH(int, paragraphs);
    QCOMPARE(HelpTopics::title(topic), title);

    const QStringList parts = HelpTopics::paragraphs(topic);
    QCOMPARE(parts.size(), paragraphs);
    for (const QString &p : parts) {
        QVERIFY2(!p.isEmpty() && p == p.trimmed(), qPrintable(p));
        QVERIFY2(!p.contains('\r') && !p.contains('\n'), qPrintable(p));
    }

    // One empty line between paragraphs, none at either end; the memo wraps.
    const QString body = HelpTopics::body(topic);
    QCOMPARE(body.count(kBreak), paragraphs - 1);
    QCOMPARE(body.split(kBreak), parts);
    QCOMPARE(body.front(), parts.first().front());
    QCOMPARE(body.back(), QChar('.'));
    QCOMPARE(body.count('\r'), 2 * (paragraphs - 1));
    QCOMPARE(body.count('\n'), 2 * (paragraphs - 1));
}

void TestHelpTopics::startTopicHoldsTheDiaryTopic() {
    const QStringList start = HelpTopics::paragraphs(HelpTopic::Start);
    const QStringList diaries = HelpTopics::paragraphs(HelpTopic::Diaries);
    QCOMPARE(start.mid(1, diaries.size()), diaries);
    QVERIFY(HelpTopics::body(HelpTopic::Start)
                .contains(kBreak + HelpTopics::body(HelpTopic::Diaries) + kBreak));
}

void TestHelpTopics::startTopicGivesInitialPassword() {
    // After the opening paragraph, the diaries' topic and the one paragraph after it.
    const QString p16 = HelpTopics::paragraphs(HelpTopic::Start)
                            .at(HelpTopics::paragraphs(HelpTopic::Diaries).size() + 2);
    QVERIFY2(p16.contains('"' + QString::fromUtf8(Settings::kInitialPassword) + '"'),
             qPrintable(p16));
    QVERIFY(p16.contains(QStringLiteral("senza le virgolette")));
}

void TestHelpTopics::loginTopicSaysWhereNotWhat() {
    // Shown before anyone has logged in: where the initial password is
    // written and that it must be changed, never the password itself.
    const QString body = HelpTopics::body(HelpTopic::Login);
    const QString password = QString::fromUtf8(Settings::kInitialPassword).trimmed();
    QVERIFY2(!body.contains(password, Qt::CaseInsensitive), qPrintable(body));
    for (const char *where :
         {"Guida.pdf", "capitolo 3", "README.md", "va cambiata", "\"Cambia password\""})
        QVERIFY2(body.contains(QString::fromUtf8(where)), where);
}

void TestHelpTopics::keysInItalian_data() {
    QTest::addColumn<QString>("portable");
    QTest::addColumn<QString>("italian");
    QTest::newRow("Ctrl+Home") << "Ctrl+Home"
                               << "Ctrl+Inizio";
    QTest::newRow("Ctrl+End") << "Ctrl+End"
                              << "Ctrl+Fine";
    QTest::newRow("PgUp") << "PgUp"
                          << "PagSu";
    QTest::newRow("PgDown") << "PgDown"
                            << "PagGiù";
    QTest::newRow("Ctrl+Shift+Del") << "Ctrl+Shift+Del"
                                    << "Ctrl+Maiusc+Canc";
    QTest::newRow("Return") << "Return"
                            << "Invio";
    QTest::newRow("letters, digits, F keys as they are") << "Alt+1"
                                                         << "Alt+1";
    QTest::newRow("F1") << "F1"
                        << "F1";
    QTest::newRow("the plus key") << "Ctrl++"
                                  << "Ctrl++";
    QTest::newRow("two chords") << "Ctrl+K, Shift+Left"
                                << "Ctrl+K, Maiusc+Sinistra";
}

void TestHelpTopics::keysInItalian() {
    QFETCH(QString, portable);
    QFETCH(QString, italian);
    QCOMPARE(KeyNames::italian(portable), italian);
}

QTEST_GUILESS_MAIN(TestHelpTopics)
#include "tst_helptopics.moc"
