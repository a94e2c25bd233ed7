#include "workspace/Imc.h"

#include "storage/Formats.h"
#include "storage/Numbers.h"
#include "ui/DialogParts.h"
#include "ui/FieldEvents.h"
#include "ui/MessageFunnel.h"
#include "ui/NumberValidator.h"
#include "ui/SafeConnect.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
using DialogParts::Kind;
constexpr QSize kClient{730, 638};
constexpr int kInputLength = 8;
const QColor kBlack{Qt::black};
const QColor kCrimson{0xDC, 0x14, 0x3C};
const QColor kDarkRed{0x8B, 0x00, 0x00};
const QColor kWheat{0xF5, 0xDE, 0xB3};
const QColor kLightSteelBlue{0xAE, 0xCA, 0xE6};
const QColor kWhite{Qt::white};
const char *const kShape = "background: %1; border-radius: 6px;";
const DialogParts::Face kLabelFace{"Verdana", 12};
const DialogParts::Face kFieldFace{"Verdana", 14, true};

// clang-format off
const DialogParts::Row kPanel[] = {
    {.kind = Kind::Box, .name = "shpValori", .place = {0, 62, 710, 64}, .text = kShape,
     .colour = &kWheat},
    {.kind = Kind::Label, .name = "lblIstruzioni", .place = {10, 6, 690, 50},
     .text = "Indicare il peso in kg e la statura in cm, quindi premere il pulsante per "
             "calcolare l'I.M.C. in base al sesso.",
     .face = {"Arial", 12}, .colour = &kCrimson, .wrap = true},
    {.kind = Kind::Box, .name = "shpInfo", .place = {0, 134, 710, 438}, .text = kShape,
     .colour = &kLightSteelBlue},
    {.kind = Kind::Box, .name = "shpDonna", .place = {20, 148, 320, 290}, .text = kShape,
     .colour = &kWhite},
    {.kind = Kind::Box, .name = "shpUomo", .place = {370, 148, 320, 290}, .text = kShape,
     .colour = &kWhite},
    {.kind = Kind::Picture, .name = "icoUomo", .place = {380, 158, 300, 270},
     .text = ":/icons/uomo.svg", .align = Qt::AlignCenter, .picture = {260, 260}},
    {.kind = Kind::Picture, .name = "icoDonna", .place = {30, 158, 300, 270},
     .text = ":/icons/donna.svg", .align = Qt::AlignCenter, .picture = {260, 260}},
    {.kind = Kind::Label, .name = "lblCampo03", .place = {540, 82, 66, 24}, .text = "I.M.C.",
     .face = kLabelFace, .colour = &kDarkRed},
    {.kind = Kind::Label, .name = "lblCampo01", .place = {12, 82, 120, 24}, .text = "Peso in kg:",
     .face = kLabelFace, .colour = &kBlack, .buddy = "txtPeso"},
    {.kind = Kind::Label, .name = "lblCampo02", .place = {262, 82, 150, 24},
     .text = "Statura in cm:", .face = kLabelFace, .colour = &kBlack, .buddy = "txtStatura"},
    {.kind = Kind::Edit, .name = "txtPeso", .place = {134, 74, 110, 40}, .face = kFieldFace,
     .align = Qt::AlignCenter, .accessible = "Peso in kg:"},
    {.kind = Kind::Edit, .name = "txtStatura", .place = {414, 74, 110, 40}, .face = kFieldFace,
     .align = Qt::AlignCenter, .accessible = "Statura in cm:"},
    {.kind = Kind::Button, .name = "btnDonna", .place = {20, 448, 320, 40},
     .text = "Calcola I.M.C. per donna"},
    {.kind = Kind::Button, .name = "btnUomo", .place = {370, 448, 320, 40},
     .text = "Calcola I.M.C. per uomo"},
    {.kind = Kind::Edit, .name = "txtImc", .place = {606, 74, 94, 40}, .face = kFieldFace,
     .align = Qt::AlignCenter, .accessible = "I.M.C."},
    {.kind = Kind::Label, .name = "repUomo", .place = {370, 496, 320, 64}, .face = kLabelFace,
     .colour = &kDarkRed, .align = Qt::AlignCenter, .wrap = true},
    {.kind = Kind::Label, .name = "repDonna", .place = {20, 496, 320, 64}, .face = kLabelFace,
     .colour = &kDarkRed, .align = Qt::AlignCenter, .wrap = true},
};
// Below the panel, on the dialog itself.
const DialogParts::Row kButtons[] = {
    {.kind = Kind::Button, .name = "btnAnnulla", .place = {496, 594, 108, 34}, .text = "Annulla"},
    {.kind = Kind::Button, .name = "btnChiudi", .place = {612, 594, 108, 34}, .text = "Chiudi"},
};
// clang-format on
} // namespace

TfrmImc::TfrmImc(QWidget *owner)
    : FixedDialog(owner, "frmImc", " Calcolo Indice di Massa Corporea (I.M.C.)", kClient,
                  {10, 10, 710, 572}) {
    setShade(QColor(0x7E, 0xA0, 0xC3), Qt::white);
    DialogParts::Parts parts(panel(), kPanel);
    parts.place(this, kButtons);
    txtPeso = parts.get<QLineEdit>("txtPeso");
    txtStatura = parts.get<QLineEdit>("txtStatura");
    txtImc = parts.get<QLineEdit>("txtImc");
    repUomo = parts.get<QLabel>("repUomo");
    repDonna = parts.get<QLabel>("repDonna");
    txtImc->setReadOnly(true);
    txtImc->setStyleSheet(QStringLiteral("color: %1;").arg(kDarkRed.name()));
    // The weight keeps its decimals; the height is whole centimetres.
    NumberValidator::attach(txtPeso, kInputLength, 2);
    NumberValidator::attach(txtStatura, kInputLength);
    for (QLineEdit *e : {txtPeso, txtStatura})
        FieldEvents::onKeyDown(e, [this, e](QKeyEvent *k) { return fieldKeyDown(e, k); });

    parts.tabOrder(
        {"txtPeso", "txtStatura", "btnDonna", "btnUomo", "txtImc", "btnAnnulla", "btnChiudi"});
    txtPeso->setFocus();

    Safe::connect(parts.get<QPushButton>("btnDonna"), &QPushButton::clicked, this,
                  &TfrmImc::btnDonnaClick);
    Safe::connect(parts.get<QPushButton>("btnUomo"), &QPushButton::clicked, this,
                  &TfrmImc::btnUomoClick);
    Safe::connect(parts.get<QPushButton>("btnAnnulla"), &QPushButton::clicked, this,
                  &TfrmImc::btnAnnullaClick);
    Safe::connect(parts.get<QPushButton>("btnChiudi"), &QPushButton::clicked, this,
                  &TfrmImc::btnChiudiClick);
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
