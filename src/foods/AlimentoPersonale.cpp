/*
 * Asks for one personal food in a fixed window of seven labelled fields. setFood() fills the
 * fields from an existing Food, and btnSalvaClick() builds a new Food from them: it reads the four
 * values per 100 g and adds an optional portion as one measure. It then asks PersonalFoods::check
 * for a reason to refuse. Only when there is none is the Food stored in food_ and the dialog
 * accepted, so food() returns the typed values only after a successful save.
 */
#include "foods/AlimentoPersonale.h"

#include "foods/PersonalFoods.h"
#include "storage/Numbers.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {
// Limit for the two wide text fields, the name and the portion; the narrow number fields take 12
// characters instead.
constexpr int kNameLength = 80;
}

TfrmAlimentoPersonale::TfrmAlimentoPersonale(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("frmAlimentoPersonale");
    setWindowTitle(" Alimento personale");
    setFixedSize(520, 380);

    styledBox(this, "shpCampi", {10, 10, 500, 310}, "background: white; border-radius: 6px;");
    struct Row {
        const char *name;
        const char *label;
        QLineEdit **edit;
        int width;
    };
    const Row rows[] = {
        {"txtNome", "Nome:", &txtNome, 300},
        {"txtKcal", "kcal per 100 g:", &txtKcal, 100},
        {"txtProteine", "Proteine per 100 g:", &txtProteine, 100},
        {"txtGrassi", "Grassi per 100 g:", &txtGrassi, 100},
        {"txtCarbo", "Carboidrati per 100 g:", &txtCarbo, 100},
        {"txtPorzione", "Porzione (facoltativa):", &txtPorzione, 300},
        {"txtGrammiPorzione", "Grammi della porzione:", &txtGrammiPorzione, 100},
    };
    // Each row sits 42 px below the one before: the seventh starts at 22 + 6 × 42 = 274 and ends
    // at 304, inside the white box that ends at 320.
    int y = 22;
    QWidget *previous = nullptr;
    for (const Row &r : rows) {
        auto *label = new QLabel(QString::fromUtf8(r.label), this);
        label->setGeometry(24, y, 180, 30);
        label->setFont(Look::font("Verdana", 10));
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(r.name));
        e->setGeometry(200, y, r.width, 30);
        e->setFont(Look::font("Verdana", 10, true));
        // The width picks the limit: the 300-wide name and portion take kNameLength, while the
        // 100-wide fields take 12, including the grams of the portion.
        e->setMaxLength(r.width > 100 ? kNameLength : 12);
        label->setBuddy(e);
        e->setAccessibleName(label->text());
        *r.edit = e;
        // Tab goes down the rows in order, then to Salva and Annulla.
        if (previous)
            setTabOrder(previous, e);
        previous = e;
        y += 42;
    }
    txtPorzione->setPlaceholderText("per esempio: 1 vasetto");

    auto *btnSalva = dialogButton(this, "btnSalva", "Salva", {286, 334, 108, 34});
    auto *btnAnnulla = dialogButton(this, "btnAnnulla", "Annulla", {402, 334, 108, 34});
    setTabOrder(previous, btnSalva);
    setTabOrder(btnSalva, btnAnnulla);
    Safe::connect(btnSalva, &QPushButton::clicked, this, &TfrmAlimentoPersonale::btnSalvaClick);
    Safe::connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in any field saves, as a form's default button would.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        Safe::connect(e, &QLineEdit::returnPressed, this, &TfrmAlimentoPersonale::btnSalvaClick);
    txtNome->setFocus();
}

// Only the first measure is shown. The save builds a new Food from the fields alone, so measures
// after the first are not carried into food_.
void TfrmAlimentoPersonale::setFood(const Food &food) {
    food_ = food;
    txtNome->setText(food.name);
    txtKcal->setText(Numbers::general(food.kcal));
    txtProteine->setText(Numbers::general(food.proteine));
    txtGrassi->setText(Numbers::general(food.grassi));
    txtCarbo->setText(Numbers::general(food.carbo));
    txtPorzione->setText(food.measures.isEmpty() ? QString() : food.measures.first().label);
    txtGrammiPorzione->setText(
        food.measures.isEmpty() ? QString() : Numbers::general(food.measures.first().grams));
}

void TfrmAlimentoPersonale::btnSalvaClick() {
    Food f;
    f.name = txtNome->text().trimmed();
    QLineEdit *numbers[] = {txtKcal, txtProteine, txtGrassi, txtCarbo};
    double *values[] = {&f.kcal, &f.proteine, &f.grassi, &f.carbo};
    for (int i = 0; i < 4; ++i) {
        const QString t = numbers[i]->text().trimmed();
        // An empty field counts as 0. Text that Numbers::read refuses stops the save with the
        // focus on that field, and food_ is left as it was.
        const auto v = t.isEmpty() ? std::optional<double>(0) : Numbers::read(t);
        if (!v) {
            Msg::warning(this, QStringLiteral("Attenzione: \"%1\" non è un numero valido (usare la "
                                              "virgola per i decimali).")
                                   .arg(t));
            numbers[i]->setFocus();
            return;
        }
        *values[i] = *v;
    }
    const QString portion = txtPorzione->text().trimmed();
    const QString grams = txtGrammiPorzione->text().trimmed();
    // A measure is added when either the label or the grams is filled. Grams that are empty or
    // unreadable become 0, so "1 vasetto" alone gives {"1 vasetto", 0}, which PersonalFoods::check
    // then judges.
    if (!portion.isEmpty() || !grams.isEmpty())
        f.measures.append(Measure{portion, Numbers::read(grams).value_or(0)});
    const QString why = PersonalFoods::check(f);
    if (!why.isEmpty()) {
        Msg::warning(this, QStringLiteral("Attenzione: ") + why);
        return;
    }
    // food_ changes only here, so Annulla leaves whatever setFood() put there.
    food_ = f;
    accept();
}

void paintFoodsBackground(QWidget *window) { paintShade(window, Look::kMediumBlue); }

// The whole window is repainted on every paint event, whatever area the event names.
void TfrmAlimentoPersonale::paintEvent(QPaintEvent *) { paintFoodsBackground(this); }
