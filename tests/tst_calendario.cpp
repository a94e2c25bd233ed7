/*
 * Drives the date-picking dialog TfrmCalendario, mostly against a real TfrmDiario and once against
 * a stub of the DiaryWorkspace interface. Before each test init builds a fresh TfrmDiario whose
 * birth and measurement fields hold two different known dates. Each test then uses open to create
 * and show the dialog for one CalendarField, presses its buttons by object name and reads both
 * fields back to see which one, if either, changed.
 */
#include "ScriptedMessages.h"
#include "TestMain.h"

#include "ui/DiaryWorkspace.h"
#include "workspace/Calendario.h"
#include "workspace/Diario.h"

#include <QHash>

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

// The calendar on its own: where it starts, its Italian names, and where
// Importa and Annulla put the date.
class TestCalendario : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsTodayInItalian();
    void importsIntoFieldOfModeWord_data();
    void importsIntoFieldOfModeWord();
    void annullaChangesNothing();
    void worksWithoutTheWorkspaceWindow();

private:
    // A QVERIFY failure inside open returns only from open itself, so the calling test goes on
    // with cal_ already set.
    void open(CalendarField target);
    void click(const char *name) {
        QTest::mouseClick(cal_->findChild<QPushButton *>(name), Qt::LeftButton);
    }
    // Recreated by init for every test and deleted by cleanup.
    TfrmDiario *workspace_ = nullptr;
    // Points at the dialog most recently opened; earlier ones stay alive under workspace_ until
    // cleanup.
    TfrmCalendario *cal_ = nullptr;
};

void TestCalendario::init() {
    workspace_ = new TfrmDiario;
    // Two distinct dates, so a test can tell which field the dialog wrote.
    workspace_->field(Scheda::DataNasc)->setText("01/01/1950");
    workspace_->field(Scheda::Data)->setText("02/02/2020");
}

void TestCalendario::cleanup() {
    delete workspace_; // and the calendar it owns
    // Cleared so no later test can reach the deleted dialog through cal_.
    cal_ = nullptr;
}

namespace {
// Only what the windows opened from the workspace may ask of it.
struct FakeWorkspace : DiaryWorkspace {
    // The widget the dialog must take as its parent, checked right after construction.
    QWidget owner;
    DiarySession none;
    // Records every setFieldText call, keyed by field index, so the test sees exactly which fields
    // the dialog wrote.
    QHash<int, QString> texts;
    QWidget *ownerWidget() override { return &owner; }
    const DiarySession &session() const override { return none; }
    QString fieldText(int f) const override { return texts.value(f); }
    void setFieldText(int f, const QString &text) override { texts[f] = text; }
    // The calendar test needs no card, so an empty TScheda is enough.
    TScheda cardFromFields() const override { return {}; }
    void showCard(const TScheda &, qint64, const QByteArray &) override {}
    bool mayLeaveCard(QWidget *) override { return true; }
};
} // namespace

// Shows that the dialog needs only the DiaryWorkspace interface: its parent comes from ownerWidget
// and its output goes through setFieldText.
void TestCalendario::worksWithoutTheWorkspaceWindow() {
    FakeWorkspace fake;
    // Parented to fake.owner, so Qt deletes the dialog along with fake when the function returns.
    auto *cal = new TfrmCalendario(&fake, CalendarField::MeasureDate);
    QCOMPARE(cal->parentWidget(), &fake.owner);
    cal->show();
    QVERIFY(QTest::qWaitForWindowExposed(cal));
    QTest::mouseClick(cal->findChild<QPushButton *>("btnImportaData"), Qt::LeftButton);
    // With no date picked, Importa writes today's date, and MeasureDate writes it into
    // Scheda::Data and nowhere else.
    QCOMPARE(fake.texts,
             (QHash<int, QString>{{Scheda::Data, QDate::currentDate().toString("dd/MM/yyyy")}}));
}

void TestCalendario::open(CalendarField target) {
    cal_ = new TfrmCalendario(workspace_, target);
    cal_->show();
    QVERIFY(QTest::qWaitForWindowExposed(cal_));
}

void TestCalendario::startsTodayInItalian() {
    open(CalendarField::BirthDate);
    QCOMPARE(cal_->windowTitle(), QString(" Importazione data"));
    // The dialog is expected at a fixed size of 253 by 294.
    QCOMPARE(cal_->size(), QSize(253, 294));
    auto *cal = cal_->findChild<QCalendarWidget *>("calAppuntamenti");
    // Whatever the field holds, the calendar starts on today.
    QCOMPARE(cal->selectedDate(), QDate::currentDate());
    // Turns the page to March 1970 only to read the month button; the selected date stays on
    // today.
    cal->setCurrentPage(1970, 3);
    const QLocale it(QLocale::Italian, QLocale::Italy);
    QCOMPARE(cal->findChild<QToolButton *>("qt_calendar_monthbutton")->text(),
             it.standaloneMonthName(3));
    QCOMPARE(it.standaloneMonthName(3), QString("marzo"));
    // The first column is Monday, headed by its Italian short name.
    auto *view = cal->findChild<QTableView *>("qt_calendar_calendarview");
    QVERIFY(view);
    // The top-left cell of the calendar's table model is expected to hold the name of Monday, day
    // 1 in QLocale numbering.
    QCOMPARE(view->model()->index(0, 0).data().toString(), it.dayName(1, QLocale::ShortFormat));
    QVERIFY(it.dayName(1, QLocale::ShortFormat).startsWith("lun"));
}

// A null QDate in the date column means leave the calendar on its starting date, today.
void TestCalendario::importsIntoFieldOfModeWord_data() {
    QTest::addColumn<CalendarField>("mode");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("dataNasc");
    QTest::addColumn<QString>("data");
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    // In birth mode only DataNasc changes; Data keeps the 02/02/2020 set by init.
    QTest::newRow("birth, today") << CalendarField::BirthDate << QDate() << today << "02/02/2020";
    QTest::newRow("birth, 5 March 1970")
        << CalendarField::BirthDate << QDate(1970, 3, 5) << "05/03/1970"
        << "02/02/2020";
    // In measurement mode Data gets the picked date and DataNasc keeps 01/01/1950.
    QTest::newRow("measurement") << CalendarField::MeasureDate << QDate(2024, 12, 31)
                                 << "01/01/1950"
                                 << "31/12/2024";
}

void TestCalendario::importsIntoFieldOfModeWord() {
    QFETCH(CalendarField, mode);
    QFETCH(QDate, date);
    QFETCH(QString, dataNasc);
    QFETCH(QString, data);
    open(mode);
    if (date.isValid())
        cal_->findChild<QCalendarWidget *>("calAppuntamenti")->setSelectedDate(date);
    click("btnImportaData");
    // Importa hides the dialog and ends it as accepted.
    QVERIFY(!cal_->isVisible());
    QCOMPARE(cal_->result(), int(QDialog::Accepted));
    QCOMPARE(workspace_->field(Scheda::DataNasc)->text(), dataNasc);
    QCOMPARE(workspace_->field(Scheda::Data)->text(), data);
}

void TestCalendario::annullaChangesNothing() {
    // Both modes run in one test, so the second dialog is opened while the first, now hidden,
    // still lives under workspace_.
    for (CalendarField mode : {CalendarField::BirthDate, CalendarField::MeasureDate}) {
        open(mode);
        cal_->findChild<QCalendarWidget *>("calAppuntamenti")->setSelectedDate({1999, 9, 9});
        click("btnAnnulla");
        QVERIFY(!cal_->isVisible());
        // After Annulla, neither field differs from the values set by init, in either mode.
        QCOMPARE(workspace_->field(Scheda::DataNasc)->text(), QString("01/01/1950"));
        QCOMPARE(workspace_->field(Scheda::Data)->text(), QString("02/02/2020"));
    }
}

NUTREVO_TEST_MAIN(TestCalendario)
#include "tst_calendario.moc"
