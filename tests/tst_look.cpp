#include "Fixtures.h"
#include "TestMain.h"

#include "app/AppWindows.h"
#include "storage/ProgramFolder.h"
#include "ui/ProgramLook.h"
#include "workspace/Diario.h"

#include <QAccessible>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cmath>

namespace {
double luminance(QColor c) {
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// In the pixels of a piece of text: the background is the commonest colour,
// the text the colour that stands out most from it.
double textContrast(const QImage &img) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++counts[img.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), background = it.key();
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = qMax(best, contrast(QColor(background), QColor(it.key())));
    return best;
}

QPalette darkDesktop() {
    QPalette p;
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
        p.setColor(role, QColor(0x2B, 0x2B, 0x2B));
    for (auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
        p.setColor(role, QColor(0xEE, 0xEE, 0xEE));
    return p;
}
} // namespace

// The windows read the same on a dark desktop as on a light one, and tell
// assistive technology what they are.
class TestLook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void textReadableOnDarkDesktop();
    void windowsReportedAsWindows();
    void nutrientFieldsNameTheirMeal();
    void tabOrderHasNoInvisibleStop();

private:
    QTemporaryDir dir_;
    TfrmDiario *d_ = nullptr;
};

void TestLook::initTestCase() {
    // Start-up gave the program its own palette.
    QCOMPARE(QApplication::palette().color(QPalette::Text), QColor(Qt::black));
    // The desktop turns dark; start-up runs again over it, as it would on a
    // desktop that was dark from the beginning.
    QApplication::setPalette(darkDesktop());
    ProgramLook::apply();
    ProgramFolder::setOverride(dir_.path());
    App::setTerminateHandler([] {});
    App::createWindows();
    d_ = App::windows().frmDiario;
    QVERIFY(Fixtures::writeDiary(dir_.filePath("Diario.dia"), 1));
    d_->setDiary(dir_.filePath("Diario.dia"), "Diario", dir_.filePath("Diario.ini"));
    d_->show();
    d_->setGeometry(0, 0, 1400, 1000);
    QVERIFY(QTest::qWaitForWindowExposed(d_));
}

void TestLook::cleanupTestCase() { App::destroyWindows(); }

void TestLook::textReadableOnDarkDesktop() {
    // Every field holds text, the results in their brown included.
    TScheda card;
    for (int f = 0; f < Scheda::kFieldCount; ++f)
        card[f] = QStringLiteral("8");
    d_->showCard(card, 1);
    d_->field(Scheda::Peso)->setFocus(); // the yellow of the field being edited
    const QImage shot = d_->grab().toImage();
    int checked = 0;
    const auto check = [&](QWidget *w, const QString &text) {
        if (!w->isVisible() || text.trimmed().isEmpty())
            return;
        const QRect r(w->mapTo(d_, QPoint(0, 0)), w->size());
        const double c = textContrast(shot.copy(r.adjusted(2, 2, -2, -2)));
        // Large text (14 pt bold and above) needs 3:1, other text 4.5:1.
        const bool large = w->font().pointSizeF() >= 14 && w->font().bold();
        QVERIFY2(c >= (large ? 3.0 : 4.5),
                 qPrintable(QStringLiteral("%1: %2").arg(w->objectName()).arg(c)));
        ++checked;
    };
    for (QLineEdit *e : d_->findChildren<QLineEdit *>())
        check(e, e->text());
    for (QLabel *l : d_->findChildren<QLabel *>())
        check(l, l->text());
    QVERIFY(checked > 70);
}

void TestLook::windowsReportedAsWindows() {
    int windows = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!QByteArray(window->metaObject()->className()).startsWith("Tfrm"))
            continue;
        ++windows;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(window);
        QVERIFY(a);
        QVERIFY2(a->role() == QAccessible::Window || a->role() == QAccessible::Dialog,
                 qPrintable(window->objectName()));
        QCOMPARE(a->text(QAccessible::Name), window->windowTitle());
    }
    QCOMPARE(windows, 7);
}

void TestLook::nutrientFieldsNameTheirMeal() {
    const std::pair<int, const char *> names[] = {
        {Scheda::ColProteine, "Colazione, proteine"},
        {Scheda::SpuGrassi, "Spuntino, grassi"},
        {Scheda::PraCarbo, "Pranzo, carboidrati"},
        {Scheda::CenKcal, "Cena, kcal"},
        {Scheda::Peso, "Peso rilevato:"},
    };
    for (const auto &[f, name] : names)
        QCOMPARE(d_->field(f)->accessibleName(), QString::fromUtf8(name));
    // Names never stand in for a field's text: the text is its value.
    d_->field(Scheda::Note)->setText("pane");
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(d_->field(Scheda::Note));
    QCOMPARE(a->text(QAccessible::Value), QString("pane"));
}

void TestLook::tabOrderHasNoInvisibleStop() {
    d_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d_));
    d_->field(Scheda::Paziente)->setFocus();
    QList<QWidget *> seen;
    for (int i = 0; i < 200; ++i) {
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        if (seen.contains(w))
            break;
        seen.append(w);
        QVERIFY2(w->isVisible() && w->width() > 0 && w->height() > 0,
                 qPrintable(w->objectName() + " " + w->metaObject()->className()));
        QTest::keyClick(w, Qt::Key_Tab);
    }
    // The 35 editable fields and the commands.
    QVERIFY2(seen.size() > 45, qPrintable(QString::number(seen.size())));
}

NUTREVO_TEST_MAIN(TestLook)
#include "tst_look.moc"
