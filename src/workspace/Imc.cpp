#include "workspace/Imc.h"

#include "storage/Formats.h"
#include "storage/Numbers.h"
#include "ui/FieldEvents.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/NumberValidator.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
constexpr QSize kClient{730, 638};
constexpr int kInputLength = 8;
const QColor kCrimson{0xDC, 0x14, 0x3C};
const QColor kDarkRed{0x8B, 0x00, 0x00};

QWidget *shape(QWidget *parent, const char *name, const QRect &place, const QColor &fill) {
    return styledBox(parent, name, place,
                     QStringLiteral("background: %1; border-radius: 6px;").arg(fill.name()));
}

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &place,
              const QFont &font, const QColor &colour = Qt::black) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(place);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return l;
}

QLineEdit *edit(QWidget *parent, const char *name, const QRect &place) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(place);
    e->setFont(Look::font("Verdana", 14, true));
    e->setAlignment(Qt::AlignCenter);
    return e;
}

} // namespace

TfrmImc::TfrmImc(QWidget *owner)
    : FixedDialog(owner, "frmImc", " Calcolo Indice di Massa Corporea (I.M.C.)", kClient,
                  {10, 10, 710, 572}) {
    setShade(QColor(0x7E, 0xA0, 0xC3), Qt::white);
    QWidget *pan = panel();

    shape(pan, "shpValori", {0, 62, 710, 64}, QColor(0xF5, 0xDE, 0xB3));
    auto *lblIstruzioni =
        label(pan, "lblIstruzioni",
              "Indicare il peso in kg e la statura in cm, quindi premere il pulsante per "
              "calcolare l'I.M.C. in base al sesso.",
              {10, 6, 690, 50}, Look::font("Arial", 12), kCrimson);
    lblIstruzioni->setWordWrap(true);
    shape(pan, "shpInfo", {0, 134, 710, 438}, QColor(0xAE, 0xCA, 0xE6));
    shape(pan, "shpDonna", {20, 148, 320, 290}, Qt::white);
    shape(pan, "shpUomo", {370, 148, 320, 290}, Qt::white);
    auto *icoUomo = label(pan, "icoUomo", {}, {380, 158, 300, 270}, font());
    icoUomo->setPixmap(QIcon(":/icons/uomo.svg").pixmap(QSize(260, 260)));
    icoUomo->setAlignment(Qt::AlignCenter);
    auto *icoDonna = label(pan, "icoDonna", {}, {30, 158, 300, 270}, font());
    icoDonna->setPixmap(QIcon(":/icons/donna.svg").pixmap(QSize(260, 260)));
    icoDonna->setAlignment(Qt::AlignCenter);
    label(pan, "lblCampo03", "I.M.C.", {540, 82, 66, 24}, Look::font("Verdana", 12), kDarkRed);
    auto *lblCampo01 =
        label(pan, "lblCampo01", "Peso in kg:", {12, 82, 120, 24}, Look::font("Verdana", 12));
    auto *lblCampo02 =
        label(pan, "lblCampo02", "Statura in cm:", {262, 82, 150, 24}, Look::font("Verdana", 12));

    txtPeso = edit(pan, "txtPeso", {134, 74, 110, 40});
    txtStatura = edit(pan, "txtStatura", {414, 74, 110, 40});
    auto *btnDonna = dialogButton(pan, "btnDonna", "Calcola I.M.C. per donna", {20, 448, 320, 40});
    auto *btnUomo = dialogButton(pan, "btnUomo", "Calcola I.M.C. per uomo", {370, 448, 320, 40});
    txtImc = edit(pan, "txtImc", {606, 74, 94, 40});
    txtImc->setReadOnly(true);
    txtImc->setStyleSheet(QStringLiteral("color: %1;").arg(kDarkRed.name()));
    repUomo = label(pan, "repUomo", {}, {370, 496, 320, 64}, Look::font("Verdana", 12), kDarkRed);
    repDonna = label(pan, "repDonna", {}, {20, 496, 320, 64}, Look::font("Verdana", 12), kDarkRed);
    for (QLabel *rep : {repUomo, repDonna}) {
        rep->setAlignment(Qt::AlignCenter);
        rep->setWordWrap(true);
    }
    auto *btnAnnulla = dialogButton(this, "btnAnnulla", "Annulla", {496, 594, 108, 34});
    auto *btnChiudi = dialogButton(this, "btnChiudi", "Chiudi", {612, 594, 108, 34});

    lblCampo01->setBuddy(txtPeso);
    lblCampo02->setBuddy(txtStatura);
    txtPeso->setAccessibleName(lblCampo01->text());
    txtStatura->setAccessibleName(lblCampo02->text());
    txtImc->setAccessibleName("I.M.C.");
    // The weight keeps its decimals; the height is whole centimetres.
    NumberValidator::attach(txtPeso, kInputLength, 2);
    NumberValidator::attach(txtStatura, kInputLength);
    for (QLineEdit *e : {txtPeso, txtStatura})
        FieldEvents::onKeyDown(e, [this, e](QKeyEvent *k) { return fieldKeyDown(e, k); });

    QWidget *order[] = {txtPeso, txtStatura, btnDonna, btnUomo, txtImc, btnAnnulla, btnChiudi};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    txtPeso->setFocus();

    Safe::connect(btnDonna, &QPushButton::clicked, this, &TfrmImc::btnDonnaClick);
    Safe::connect(btnUomo, &QPushButton::clicked, this, &TfrmImc::btnUomoClick);
    Safe::connect(btnAnnulla, &QPushButton::clicked, this, &TfrmImc::btnAnnullaClick);
    Safe::connect(btnChiudi, &QPushButton::clicked, this, &TfrmImc::btnChiudiClick);
}

void TfrmImc::setValues(const QString &peso, const QString &statura) {
    txtPeso->setText(peso);
    txtStatura->setText(statura);
}

void TfrmImc::btnDonnaClick() { compute(Bmi::Sesso::Donna); }
void TfrmImc::btnUomoClick() { compute(Bmi::Sesso::Uomo); }
void TfrmImc::btnAnnullaClick() { reject(); }
void TfrmImc::btnChiudiClick() { accept(); }

void TfrmImc::compute(Bmi::Sesso sesso) {
    const auto stop = [](const QString &warning, QLineEdit *field) {
        Msg::warning(field->window(), warning);
        field->setFocus();
    };
    if (Formats::trim(txtPeso->text()).isEmpty())
        return stop(QStringLiteral("Attenzione: per calcolare l'I.M.C. è necessario indicare il "
                                   "peso in kg."),
                    txtPeso);
    const Result<double> peso = Bmi::typed(txtPeso->text());
    if (!peso.ok())
        return Msg::error(this, peso.status.message());
    if (peso.value < 1)
        return stop(QStringLiteral("Attenzione: il peso non può essere uguale a zero."), txtPeso);
    if (Formats::trim(txtStatura->text()).isEmpty())
        return stop(QStringLiteral("Attenzione: per calcolare l'I.M.C. è necessario indicare la "
                                   "statura in cm."),
                    txtStatura);
    const Result<double> statura = Bmi::typed(txtStatura->text());
    if (!statura.ok())
        return Msg::error(this, statura.status.message());
    if (statura.value < 1)
        return stop(QStringLiteral("Attenzione: la statura non può essere uguale a zero."),
                    txtStatura);

    const double index = Bmi::index(peso.value, statura.value);
    txtImc->setText(Numbers::general(Bmi::rounded(index)));
    QLabel *shown = sesso == Bmi::Sesso::Donna ? repDonna : repUomo;
    QLabel *other = sesso == Bmi::Sesso::Donna ? repUomo : repDonna;
    shown->setText(Bmi::category(index, sesso));
    other->clear();
}

bool TfrmImc::fieldKeyDown(QLineEdit *watched, const QKeyEvent *k) {
    const int key = k->key();
    // Tab moves the focus in the window's order before any field sees it.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    txtImc->clear();
    repUomo->clear();
    repDonna->clear();
    if (FieldEvents::isEnter(key)) {
        (watched == txtPeso ? txtStatura : txtImc)->setFocus(Qt::TabFocusReason);
        return true;
    }
    // The fields' validators refuse what is not a number.
    return false;
}

void TfrmImc::showEvent(QShowEvent *e) {
    FixedDialog::showEvent(e);
    // Centred on the screen, not on the workspace.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}
