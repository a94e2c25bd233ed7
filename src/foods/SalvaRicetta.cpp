/*
 * Asks for the name and the number of portions of a recipe before it is saved among the personal
 * foods. The layout comes from the kRows table, built by DialogParts::Parts. The constructor fills
 * both fields from the recipe it is given. btnSalvaClick checks a changed copy with
 * PersonalFoods::checkRecipe, and only when that finds nothing wrong does it keep the copy in
 * recipe_ and the index it replaces in replacing_.
 */
#include "foods/SalvaRicetta.h"

#include "storage/Numbers.h"
#include "ui/DialogParts.h"
#include "ui/MessageFunnel.h"
#include "ui/SafeConnect.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
using DialogParts::Kind;
const QColor kWhite{Qt::white};
const QColor kBlack{Qt::black};
const DialogParts::Face kLabelFace{"Verdana", 10};
const DialogParts::Face kFieldFace{"Verdana", 10, true};

// clang-format off
const DialogParts::Row kRows[] = {
    {.kind = Kind::Box, .name = "shpCampi", .place = {10, 10, 440, 160},
     .text = "background: %1; border-radius: 6px;", .colour = &kWhite},
    {.kind = Kind::Label, .name = "lblNome", .place = {24, 26, 170, 28},
     .text = "&Nome della ricetta:", .face = kLabelFace, .colour = &kBlack, .buddy = "txtNome"},
    {.kind = Kind::Edit, .name = "txtNome", .place = {196, 24, 240, 30}, .face = kFieldFace,
     .accessible = "Nome della ricetta", .tip = "Il nome con cui la ricetta si cerca"},
    {.kind = Kind::Label, .name = "lblPorzioni", .place = {24, 68, 170, 28},
     .text = "&Porzioni:", .face = kLabelFace, .colour = &kBlack, .buddy = "txtPorzioni"},
    {.kind = Kind::Edit, .name = "txtPorzioni", .place = {196, 66, 80, 30}, .face = kFieldFace,
     .align = Qt::AlignRight | Qt::AlignVCenter, .accessible = "Numero delle porzioni",
     .tip = "Quante porzioni fanno gli alimenti della ricetta"},
    {.kind = Kind::Label, .name = "lblSuggerimento", .place = {24, 108, 412, 54},
     .text = "Nella ricerca la ricetta si sceglie per porzione («1 porzione») o in grammi; "
             "i suoi valori seguono quelli dei suoi alimenti.",
     .face = {"Verdana", 9}, .colour = &Look::kDarkBlue, .wrap = true},
    {.kind = Kind::Button, .name = "btnSalva", .place = {226, 182, 108, 34}, .text = "&Salva"},
    {.kind = Kind::Button, .name = "btnAnnulla", .place = {342, 182, 108, 34}, .text = "Annulla"},
};
// clang-format on

QString sameName(const QString &s) { return s.trimmed().toCaseFolded(); }
} // namespace

TfrmSalvaRicetta::TfrmSalvaRicetta(const PersonalFoods &personal, const Recipe &recipe, int editing,
                                   QWidget *owner)
    : FixedDialog(owner, "frmSalvaRicetta", " Salva come ricetta", {460, 226}), personal_(personal),
      recipe_(recipe), editing_(editing) {
    DialogParts::Parts parts(panel(), kRows);
    txtNome = parts.get<QLineEdit>("txtNome");
    txtPorzioni = parts.get<QLineEdit>("txtPorzioni");
    txtNome->setMaxLength(80);
    txtPorzioni->setMaxLength(8);
    txtNome->setText(recipe.name);
    txtPorzioni->setText(Numbers::general(recipe.portions));
    auto *btnSalva = parts.get<QPushButton>("btnSalva");
    // Enter in either field saves.
    btnSalva->setDefault(true);
    parts.tabOrder({"txtNome", "txtPorzioni", "btnSalva", "btnAnnulla"});
    Safe::connect(btnSalva, &QPushButton::clicked, this, &TfrmSalvaRicetta::btnSalvaClick);
    Safe::connect(parts.get<QPushButton>("btnAnnulla"), &QPushButton::clicked, this,
                  &QDialog::reject);
    txtNome->setFocus();
    txtNome->selectAll();
}

void TfrmSalvaRicetta::btnSalvaClick() {
    // The copy keeps everything of the recipe but its name and portions, which come from the
    // fields.
    Recipe r = recipe_;
    r.name = txtNome->text().trimmed();
    // What is not a number counts as no portions, which the check refuses.
    r.portions = Numbers::read(txtPorzioni->text().trimmed()).value_or(0);
    // Only when editing_ is a valid index and the name is the same after sameName does the recipe
    // replace the one edited. A renamed recipe is checked as a new one, with replacing -1.
    const bool same = editing_ >= 0 && editing_ < personal_.recipes.size() &&
                      sameName(personal_.recipes[editing_].name) == sameName(r.name);
    const int replacing = same ? editing_ : -1;
    if (const QString why = personal_.checkRecipe(r, replacing); !why.isEmpty()) {
        Msg::warning(this, QStringLiteral("Attenzione: ") + why);
        (why.contains(QStringLiteral("porzioni")) ? txtPorzioni : txtNome)->setFocus();
        return;
    }
    // Both are set only after the check passes, so a cancel leaves recipe_ as the constructor
    // received it.
    recipe_ = r;
    replacing_ = replacing;
    accept();
}
