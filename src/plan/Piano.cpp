/*
 * Builds and runs the meal plan dialog of one diary. The plan is a list of dated prescriptions,
 * each holding one day plan for every day or seven weekday plans. They are edited in fields and
 * kept in edited_, beside loaded_, the copy read from the plan file. Each switch of prescription,
 * weekday or mode first commits the fields back into edited_, and a failed commit puts the control
 * that changed back where it was. Saving checks the whole history, writes it with PlanStore and
 * makes it the new loaded_. The plan print and the report read loaded_ only, so they ask to save
 * first when there are unsaved changes. While showing_ is set, the change handlers ignore what the
 * code itself writes into the controls.
 */
#include "plan/Piano.h"

#include "help/Guida.h"
#include "lists/PdfFileName.h"
#include "plan/HintLine.h"
#include "plan/PlanPrint.h"
#include "plan/PlanStore.h"
#include "plan/PlanTable.h"
#include "plan/Resoconto.h"
#include "storage/Formats.h"
#include "storage/Numbers.h"
#include "trend/Trend.h"
#include "ui/ClickablePicture.h"
#include "ui/DialogParts.h"
#include "ui/DiaryWorkspace.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/NumberValidator.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <cmath>
#include <utility>

using MealPlan::Amount;
using MealPlan::DayPlan;
using MealPlan::Issue;
using MealPlan::Prescription;
using MealPlan::shown;

namespace {
// Client size of the fixed dialog. Every place in kRows and in the build functions lies inside it,
// with the bottom bar ending at 668.
constexpr QSize kClient{900, 676};
// Kept as a char array so kRows can use it as the text of a Box row; kWhitePanel is the same style
// as a QString, for styledBox.
constexpr char kWhiteBox[] = "background: white; border-radius: 8px;";
const QString kWhitePanel = QString::fromLatin1(kWhiteBox);
const QString kBlueText = QStringLiteral("color: %1;").arg(Look::kMediumBlue.name());
// The deficit the proposal starts with. The deficit is never saved with the plan, and showCurrent
// never clears it.
const QString kDefaultDeficit = QStringLiteral("500");
// The prints show the saved plan only.
const QString kPrintQuestion = QStringLiteral("Il piano alimentare è stato modificato: salvarlo "
                                              "prima di stampare? Con No si stampa il piano "
                                              "com'era salvato.");

using DialogParts::Kind;

// The command bar and the plan's own lines; the lines of each nutrient and
// meal follow from MealPlan's lists in buildPlanPanel.
// clang-format off
const DialogParts::Row kRows[] = {
    {.kind = Kind::Banner, .name = "imgLogo", .place = {14, 8, 820, 44}},
    {.kind = Kind::Clickable, .name = "imgGuida", .place = {846, 10, 40, 40},
     .text = ":/icons/guida.svg", .tip = "Guida (F1)"},
    {.kind = Kind::Gradient, .name = "shpComandi", .place = {14, 58, 872, 44}},
    {.kind = Kind::Label, .name = "lblPrescrizione", .place = {26, 65, 120, 30},
     .text = "&Prescrizione:", .face = {"Verdana", 10, true}, .buddy = "cboPrescrizione"},
    {.kind = Kind::Combo, .name = "cboPrescrizione", .place = {146, 65, 250, 30},
     .face = {"Verdana", 10}, .accessible = "Prescrizione"},
    {.kind = Kind::Button, .name = "btnNuova", .place = {404, 64, 90, 32}, .text = "&Nuova"},
    {.kind = Kind::Button, .name = "btnElimina", .place = {500, 64, 90, 32}, .text = "&Elimina"},
    {.kind = Kind::Label, .name = "lblDal", .place = {612, 65, 106, 30}, .text = "&Valida dal:",
     .face = {"Verdana", 10, true}, .buddy = "txtDal"},
    {.kind = Kind::Edit, .name = "txtDal", .place = {720, 65, 150, 30},
     .face = {"Verdana", 10, true}, .align = Qt::AlignCenter, .accessible = "Valida dal"},
    {.kind = Kind::Box, .name = "shpPiano", .place = {14, 110, 552, 466}, .text = kWhiteBox},
    {.kind = Kind::Check, .name = "chkSettimana", .place = {28, 118, 344, 26},
     .text = "Piano &diverso per giorno della settimana", .face = {"Verdana", 10}},
    {.kind = Kind::Combo, .name = "cboGiorno", .place = {376, 116, 176, 28},
     .face = {"Verdana", 10}, .accessible = "Giorno della settimana"},
    {.kind = Kind::Button, .name = "btnCopia", .place = {376, 148, 176, 30},
     .text = "&Copia negli altri giorni"},
    {.kind = Kind::Label, .name = "lblKcal", .place = {28, 186, 220, 30},
     .text = "C&hilocalorie al giorno:", .face = {"Verdana", 10, true}, .buddy = "txtKcal"},
    {.kind = Kind::Edit, .name = "txtKcal", .place = {250, 184, 110, 32},
     .face = {"Verdana", 10, true}, .align = Qt::AlignRight | Qt::AlignVCenter,
     .accessible = "Chilocalorie al giorno"},
    {.kind = Kind::Label, .name = "lblGrammi", .place = {250, 222, 100, 20}, .text = "grammi",
     .face = {"Verdana", 10}, .align = Qt::AlignCenter},
    {.kind = Kind::Label, .name = "lblPercento", .place = {362, 222, 100, 20},
     .text = "% delle kcal", .face = {"Verdana", 10}, .align = Qt::AlignCenter},
    {.kind = Kind::Label, .name = "lblKcalNutrienti", .place = {474, 222, 70, 20}, .text = "kcal",
     .face = {"Verdana", 10}, .align = Qt::AlignCenter},
    {.kind = Kind::Label, .name = "lblTotaleNutrienti", .place = {250, 346, 300, 20},
     .face = {"Verdana", 10}},
    {.kind = Kind::Label, .name = "lblQuote", .place = {28, 372, 520, 22},
     .text = "Quote dei pasti, in % delle chilocalorie del giorno:", .face = {"Verdana", 10, true}},
    {.kind = Kind::Label, .name = "lblTotaleQuote", .place = {250, 546, 300, 24},
     .face = {"Verdana", 10, true}},
};
// clang-format on

using DialogParts::label;

// A number field: digits and at most two decimals, as every figure of a plan.
QLineEdit *numberField(QWidget *parent, const QString &name, const QRect &place, int width,
                       QLabel *buddy, const QString &accessible) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(place);
    e->setFont(Look::font("Verdana", 10, true));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The width is passed on to the validator. Callers give 8 for grams, 6 for percentages and
    // shares, and 5 for the deficit.
    NumberValidator::attach(e, width, 2);
    e->setAccessibleName(accessible);
    // Only the grams field of a nutrient is given the label's shortcut; the percent field passes
    // nullptr.
    if (buddy)
        buddy->setBuddy(e);
    return e;
}

// Turns a label text such as "A&ttività fisica abituale:" into "Attività fisica abituale", for use
// as an accessible name.
QString plainName(QString text) { return text.remove(u'&').remove(u':'); }

// Where a prescription starts when none follows it yet: today, or the day after
// the latest one, never before the diary's first card.
QDate nextStart(const MealPlan::History &h, const QDate &today, const QDate &firstCard) {
    QDate d = today;
    // If the latest prescription starts today or later, the new one starts the day after it. If it
    // started before today, the new one starts today.
    if (!h.prescriptions.isEmpty() && h.prescriptions.last().from >= d)
        d = h.prescriptions.last().from.addDays(1);
    // An invalid firstCard, as in a diary with no cards, sets no lower bound. Otherwise a start
    // before the first card is moved up to it.
    return firstCard.isValid() && d < firstCard ? firstCard : d;
}
} // namespace

TfrmPiano::TfrmPiano(DiaryWorkspace &workspace, const QDate &today)
    : FixedDialog(workspace.ownerWidget(), "frmPiano",
                  QStringLiteral(" Nutrevo - Piano alimentare"), kClient),
      workspace_(workspace), today_(today), hints_(new HintLine(this)) {
    // DialogParts creates every row of kRows on the panel, and get finds a row by the name it has
    // in kRows. The names used here must match that table.
    QWidget *pan = panel();
    const DialogParts::Parts parts(pan, kRows);
    parts.get<QLabel>("imgLogo")->setText(
        QStringLiteral("PIANO ALIMENTARE - %1").arg(Formats::trim(workspace.diaryName())));
    auto *guida = parts.get<ClickablePicture>("imgGuida");
    // The help opens from a click on the picture and also from F1, through the shortcut below.
    Safe::connect(guida, &QAbstractButton::clicked, this,
                  [this] { showHelp(this, HelpTopic::Plan); });
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    Safe::connect(f1, &QShortcut::activated, this, [this] { showHelp(this, HelpTopic::Plan); });
    cboPrescrizione = parts.get<QComboBox>("cboPrescrizione");
    auto *btnNuova = parts.get<QPushButton>("btnNuova");
    btnElimina = parts.get<QPushButton>("btnElimina");
    txtDal = parts.get<QLineEdit>("txtDal");
    // Ten characters fit a date written as gg/mm/aaaa.
    txtDal->setMaxLength(10);
    chkSettimana = parts.get<QCheckBox>("chkSettimana");
    cboGiorno = parts.get<QComboBox>("cboGiorno");
    btnCopia = parts.get<QPushButton>("btnCopia");
    txtKcal = parts.get<QLineEdit>("txtKcal");
    // Up to 8 characters with 2 decimals. The upper limit of 10000 named in the hint is checked by
    // MealPlan::readKcal, not here.
    NumberValidator::attach(txtKcal, 8, 2);
    lblTotaleNutrienti = parts.get<QLabel>("lblTotaleNutrienti");
    lblTotaleQuote = parts.get<QLabel>("lblTotaleQuote");

    // Must come before the tab order and the first showCurrent. These calls create the nutrient,
    // share and proposal fields, and panInfo, which the code below uses.
    buildPlanPanel(pan);
    buildProposalPanel(pan);
    buildBottom(pan);

    hinted(cboPrescrizione, "Le prescrizioni del diario: ciascuna vale dalla sua data fino alla "
                            "successiva, così le schede di prima restano giudicate con il piano "
                            "di allora.");
    hinted(btnNuova, "Aggiunge una prescrizione nuova, copiata da quella mostrata, da una data "
                     "da indicare.");
    hinted(btnElimina, "Elimina la prescrizione mostrata, dopo averne chiesto conferma.");
    hinted(txtDal, "Il giorno da cui vale la prescrizione (gg/mm/aaaa): non prima della prima "
                   "scheda del diario.");
    hinted(guida, "Guida (F1)");

    Safe::connect(cboPrescrizione, &QComboBox::currentIndexChanged, this,
                  &TfrmPiano::cboPrescrizioneChange);
    Safe::connect(btnNuova, &QPushButton::clicked, this, &TfrmPiano::btnNuovaClick);
    Safe::connect(btnElimina, &QPushButton::clicked, this, &TfrmPiano::btnEliminaClick);
    // Typing a date only marks the plan as changed. The text is read and checked in commit.
    Safe::connect(txtDal, &QLineEdit::textEdited, this, [this] { edited(); });

    // Tab follows the window from top to bottom, left before right.
    QWidget *order[] = {cboPrescrizione,
                        btnNuova,
                        btnElimina,
                        txtDal,
                        chkSettimana,
                        cboGiorno,
                        btnCopia,
                        txtKcal,
                        txtGrammi[0],
                        txtPercento[0],
                        txtGrammi[1],
                        txtPercento[1],
                        txtGrammi[2],
                        txtPercento[2],
                        txtQuota[0],
                        txtQuota[1],
                        txtQuota[2],
                        txtQuota[3],
                        txtQuota[4],
                        cboAttivita,
                        txtDeficit,
                        findChild<QPushButton *>("btnCalcola"),
                        btnUsa,
                        findChild<QPushButton *>("btnStampaPiano"),
                        findChild<QPushButton *>("btnResoconto"),
                        findChild<QPushButton *>("btnSalva"),
                        findChild<QPushButton *>("btnAnnulla"),
                        guida};
    // Links each widget to the next. The buttons made in buildProposalPanel and buildBottom are
    // found by their object names.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // The days are taken as being in date order. The front gives the first card, and the backward
    // scan finds the latest day with a weight, which the proposal uses.
    const Trend::Series series = Trend::load(workspace.diaryPath());
    if (!series.days.empty())
        firstCard_ = series.days.front().date;
    for (auto d = series.days.rbegin(); d != series.days.rend(); ++d) {
        if (Trend::has(d->weight)) {
            weight_ = d->weight;
            weighed_ = d->date;
            break;
        }
    }
    const PlanStore::Loaded loaded = PlanStore::load(workspace.diaryPath());
    // Kept for open to warn about. A loaded history still comes with it, and that history may be
    // empty.
    fileProblem_ = loaded.problem;
    loaded_ = loaded.history;
    // edited_ starts as a copy of the history on file. loaded_ keeps the saved state for the
    // prints and for save.
    edited_ = loaded_;
    // The prescription in force today, else the latest one; a diary without a
    // plan starts with an empty one to fill.
    if (edited_.prescriptions.isEmpty()) {
        Prescription draft;
        // With no prescriptions, nextStart gives today, or the first card's day when that is
        // later.
        draft.from = nextStart(edited_, today_, firstCard_);
        edited_.prescriptions << draft;
    }
    // Const access only: the list still shares its data with loaded_, and a
    // detach would move it away from the pointer.
    const Prescription *now = edited_.on(today_);
    // Pointer minus list start gives the index. When on() finds no prescription for today, the
    // last one is shown.
    current_ =
        now ? int(now - edited_.prescriptions.constData()) : int(edited_.prescriptions.size()) - 1;
    fillPrescriptions();
    showCurrent();
    panInfo->setText(QStringLiteral("Indicare il piano e premere Salva: nulla viene scritto "
                                    "prima."));
    txtKcal->setFocus();
}

void TfrmPiano::buildPlanPanel(QWidget *pan) {
    for (int d = 0; d < MealPlan::kDays; ++d)
        cboGiorno->addItem(MealPlan::weekdayName(d));
    hinted(chkSettimana, "Spuntare per indicare un piano diverso per ogni giorno della "
                         "settimana, per esempio per i giorni di allenamento.");
    hinted(cboGiorno, "Il giorno della settimana di cui si vede il piano.");
    hinted(btnCopia, "Copia il piano del giorno mostrato in tutti gli altri giorni della "
                     "settimana.");
    Safe::connect(chkSettimana, &QCheckBox::clicked, this, &TfrmPiano::chkSettimanaClick);
    Safe::connect(cboGiorno, &QComboBox::currentIndexChanged, this, &TfrmPiano::cboGiornoChange);
    Safe::connect(btnCopia, &QPushButton::clicked, this, &TfrmPiano::btnCopiaClick);

    hinted(txtKcal, "Le chilocalorie al giorno prescritte: più di 0, al massimo 10000.");

    const char *const names[] = {"Proteine", "Grassi", "Carboidrati"};
    const char *const labels[] = {"P&roteine:", "Gr&assi:", "Car&boidrati:"};
    for (int n = 0; n < MealPlan::kNutrients; ++n) {
        // The rows are 34 px apart, at 244, 278 and 312, which leaves 346 free for the total line.
        const int y = 244 + 34 * n;
        const QString name = QString::fromLatin1(names[n]);
        auto *l = label(pan, qPrintable(QStringLiteral("lbl%1").arg(name)),
                        QString::fromLatin1(labels[n]), {28, y, 200, 30}, true);
        // The object names come out as txtProteineG and txtProteineP, and so on for the other
        // nutrients.
        QLineEdit *g = numberField(pan, QStringLiteral("txt%1G").arg(name), {250, y, 100, 30}, 8, l,
                                   name + QStringLiteral(" in grammi"));
        QLineEdit *p = numberField(pan, QStringLiteral("txt%1P").arg(name), {362, y, 100, 30}, 6,
                                   nullptr, name + QStringLiteral(" in percentuale delle kcal"));
        txtGrammi[std::size_t(n)] = g;
        txtPercento[std::size_t(n)] = p;
        lblKcalNutriente[std::size_t(n)] =
            label(pan, qPrintable(QStringLiteral("lbl%1Kcal").arg(name)), {}, {474, y, 80, 30});
        lblKcalNutriente[std::size_t(n)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        hinted(g, QStringLiteral("%1 in grammi al giorno (%2 kcal per grammo): la percentuale "
                                 "segue da sé.")
                      .arg(name)
                      .arg(MealPlan::kKcalPerGram[std::size_t(n)]));
        hinted(p, QStringLiteral("%1 in percentuale delle chilocalorie del giorno: i grammi "
                                 "seguono da sé.")
                      .arg(name));
        // The field typed in decides the unit kept; the other one follows.
        for (QLineEdit *e : {g, p}) {
            // Say the user types 80 into the grams field. The unit becomes Grams and
            // refreshFigures rewrites the percentage. If the user then erases it, the unit becomes
            // None. refreshFigures writes nothing for None, so the other field has to be cleared
            // here. textEdited fires only on typing, not on setText, so the values refreshFigures
            // writes do not come back through this handler.
            const Amount::Unit unit = e == g ? Amount::Unit::Grams : Amount::Unit::Percent;
            QLineEdit *other = e == g ? p : g;
            Safe::connect(
                e, &QLineEdit::textEdited, this, [this, n, unit, other](const QString &t) {
                    units_[std::size_t(n)] = Formats::trim(t).isEmpty() ? Amount::Unit::None : unit;
                    if (units_[std::size_t(n)] == Amount::Unit::None)
                        other->clear();
                    edited();
                    refreshFigures();
                });
        }
    }

    for (int m = 0; m < MealPlan::kMeals; ++m) {
        // The five meals take rows 30 px apart, from 398 to 518, above the share total at 546.
        const int y = 398 + 30 * m;
        const QString name = MealPlan::mealName(m);
        auto *l = label(pan, qPrintable(QStringLiteral("lblQuota%1").arg(name)), name + u':',
                        {28, y, 200, 26});
        txtQuota[std::size_t(m)] =
            numberField(pan, QStringLiteral("txtQuota%1").arg(name), {250, y, 100, 26}, 6, l,
                        QStringLiteral("Quota della %1").arg(name));
        // Replaces the accessible name that numberField gave, so the name says the value is a
        // percentage.
        txtQuota[std::size_t(m)]->setAccessibleName(
            QStringLiteral("%1, quota in percentuale").arg(name));
        lblKcalPasto[std::size_t(m)] =
            label(pan, qPrintable(QStringLiteral("lblKcal%1").arg(name)), {}, {362, y, 180, 26});
        hinted(txtQuota[std::size_t(m)],
               QStringLiteral("La quota del pasto in percentuale delle chilocalorie del giorno: "
                              "le cinque quote devono fare 100."));
    }

    // Kcal and shares change the derived grams, percentages and meal kcal, so any edit to them
    // marks the plan changed and recomputes.
    for (QLineEdit *e : {txtKcal, txtQuota[0], txtQuota[1], txtQuota[2], txtQuota[3], txtQuota[4]})
        Safe::connect(e, &QLineEdit::textEdited, this, [this] {
            edited();
            refreshFigures();
        });
}

void TfrmPiano::buildProposalPanel(QWidget *pan) {
    styledBox(pan, "shpCalcola", {578, 110, 308, 466}, kWhitePanel);
    label(pan, "lblCalcolaTitolo", "Proposta delle chilocalorie", {590, 118, 284, 24}, true)
        ->setStyleSheet(kBlueText);
    auto *lblAttivita =
        label(pan, "lblAttivita", "A&ttività fisica abituale:", {590, 146, 284, 22});
    cboAttivita = new QComboBox(pan);
    cboAttivita->setObjectName("cboAttivita");
    cboAttivita->setGeometry(590, 170, 284, 28);
    cboAttivita->setFont(Look::font("Verdana", 10));
    // One entry per activity level, in the order of kLevels, so the combo's current index is
    // passed to propose as the level.
    for (const RestingEnergy::Level &l : RestingEnergy::kLevels)
        cboAttivita->addItem(
            QStringLiteral("%1 (× %2)").arg(QString::fromUtf8(l.name), Numbers::general(l.factor)));
    cboAttivita->setAccessibleName(plainName(lblAttivita->text()));
    lblAttivita->setBuddy(cboAttivita);
    auto *lblDeficit = label(pan, "lblDeficit", "D&eficit (kcal al giorno):", {590, 206, 196, 28});
    txtDeficit = numberField(pan, "txtDeficit", {790, 204, 84, 30}, 5, lblDeficit,
                             "Deficit in kcal al giorno");
    txtDeficit->setText(kDefaultDeficit);
    auto *btnCalcola = dialogButton(pan, "btnCalcola", "Ca&lcola", {590, 242, 136, 32});
    btnUsa = dialogButton(pan, "btnUsa", "&Usa il valore", {738, 242, 136, 32});
    // Enabled only by a Calcola that gave no problem while a prescription is shown.
    btnUsa->setEnabled(false);
    lblCalcolo = label(pan, "lblCalcolo", {}, {590, 282, 284, 286});
    lblCalcolo->setFont(Look::font("Verdana", 9));
    lblCalcolo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCalcolo->setWordWrap(true);
    lblCalcolo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblCalcolo->setAccessibleName("Calcolo");

    hinted(cboAttivita, "Il livello di attività fisica abituale: il suo fattore moltiplica il "
                        "metabolismo a riposo.");
    hinted(txtDeficit, "Le chilocalorie da togliere al fabbisogno per dimagrire, per esempio "
                       "500; 0 per mantenere il peso.");
    hinted(btnCalcola, "Propone le chilocalorie al giorno con la formula di Mifflin-St Jeor, dai "
                       "dati personali della schermata di lavoro e dall'ultimo peso del diario.");
    hinted(btnUsa, "Mette il valore proposto nelle chilocalorie al giorno: nulla viene salvato "
                   "finché non si preme Salva.");
    Safe::connect(btnCalcola, &QPushButton::clicked, this, &TfrmPiano::btnCalcolaClick);
    Safe::connect(btnUsa, &QPushButton::clicked, this, &TfrmPiano::btnUsaClick);
    // A proposal made for other choices is not offered any more.
    Safe::connect(cboAttivita, &QComboBox::currentIndexChanged, this,
                  [this] { btnUsa->setEnabled(false); });
    Safe::connect(txtDeficit, &QLineEdit::textEdited, this, [this] { btnUsa->setEnabled(false); });
}

void TfrmPiano::buildBottom(QWidget *pan) {
    auto *btnStampaPiano = dialogButton(pan, "btnStampaPiano", "Sta&mpa piano", {14, 584, 160, 36});
    auto *btnResoconto = dialogButton(pan, "btnResoconto", "Res&oconto", {186, 584, 160, 36});
    btnStampaPiano->setAccessibleName("Stampa piano");
    btnResoconto->setAccessibleName("Resoconto");
    hinted(btnStampaPiano, "Stampa il piano salvato in vigore, su una pagina A4 per il paziente: "
                           "per pasto le chilocalorie e i grammi di ogni nutriente.");
    hinted(btnResoconto, "Stampa il resoconto di un periodo per la visita: peso, medie del "
                         "mangiato contro il piano, giorni nel piano e note delle schede.");
    Safe::connect(btnStampaPiano, &QPushButton::clicked, this, &TfrmPiano::btnStampaPianoClick);
    Safe::connect(btnResoconto, &QPushButton::clicked, this, &TfrmPiano::btnResocontoClick);
    // The line is built here, after most controls already have hints. HintLine accepts controls
    // before its line exists.
    panInfo = hints_->build(pan, {14, 630, 620, 38}, 10);
    auto *btnSalva = dialogButton(pan, "btnSalva", "&Salva", {646, 631, 114, 36});
    auto *btnAnnulla = dialogButton(pan, "btnAnnulla", "Annulla", {772, 631, 114, 36});
    hinted(btnSalva, "Salva il piano nel file accanto al diario e chiude la finestra.");
    hinted(btnAnnulla, "Chiude la finestra; se il piano è cambiato chiede prima se salvarlo "
                       "(Esc).");
    Safe::connect(btnSalva, &QPushButton::clicked, this, &TfrmPiano::btnSalvaClick);
    // Annulla goes through reject, which asks about unsaved changes. Esc reaches the same reject.
    Safe::connect(btnAnnulla, &QPushButton::clicked, this, &TfrmPiano::reject);
}

void TfrmPiano::hinted(QWidget *w, const QString &hint) { hints_->add(w, hint); }

void TfrmPiano::open(DiaryWorkspace &workspace) {
    TfrmPiano frm(workspace);
    // The damaged-file warning comes before the dialog shows. The dialog still opens, holding
    // whatever history the load returned.
    if (!frm.fileProblem().isEmpty())
        Msg::warning(workspace.ownerWidget(),
                     frm.fileProblem() + QStringLiteral(" Salvando un piano nuovo, il file "
                                                        "danneggiato resta conservato accanto "
                                                        "al diario."));
    frm.exec();
}

int TfrmPiano::dayShown() const {
    // A prescription with one plan for every day is read and shown from day 0, since commit fills
    // all seven days alike. Day 0 is also returned when no prescription is shown.
    return current_ >= 0 && edited_.prescriptions[current_].byWeekday ? shownDay_ : 0;
}

void TfrmPiano::fillPrescriptions() {
    // clear, addItem and setCurrentIndex all emit currentIndexChanged. showing_ makes
    // cboPrescrizioneChange ignore them.
    showing_ = true;
    cboPrescrizione->clear();
    const Prescription *now = edited_.on(today_);
    // Const iteration keeps edited_ from detaching from loaded_. A detach would give the items new
    // addresses, and the comparison of &p with the pointer from on() would then never match.
    for (const Prescription &p : std::as_const(edited_.prescriptions))
        cboPrescrizione->addItem(
            QStringLiteral("dal %1%2")
                .arg(p.from.isValid() ? Formats::date(p.from) : QStringLiteral("..."),
                     &p == now ? QStringLiteral(" (in vigore)") : QString()));
    // With an empty list, current_ is -1 and the combo shows no selection.
    cboPrescrizione->setCurrentIndex(current_);
    showing_ = false;
}

void TfrmPiano::showCurrent() {
    showing_ = true;
    // any is false only when every prescription has been deleted. The fields are then disabled and
    // emptied.
    const bool any = current_ >= 0;
    for (QWidget *w : std::initializer_list<QWidget *>{btnElimina, txtDal, chkSettimana, txtKcal})
        w->setEnabled(any);
    for (int n = 0; n < MealPlan::kNutrients; ++n) {
        txtGrammi[std::size_t(n)]->setEnabled(any);
        txtPercento[std::size_t(n)]->setEnabled(any);
    }
    for (QLineEdit *e : txtQuota)
        e->setEnabled(any);
    if (!any) {
        // Every line edit except the deficit is cleared, so a proposal can still be calculated
        // with no prescription.
        for (QLineEdit *e : findChildren<QLineEdit *>())
            if (e != txtDeficit)
                e->clear();
        // With every unit at None, refreshFigures writes no derived figures, and the share total
        // stays empty because current_ < 0.
        units_.fill(Amount::Unit::None);
        chkSettimana->setChecked(false);
        cboGiorno->setEnabled(false);
        btnCopia->setEnabled(false);
        btnUsa->setEnabled(false);
        refreshFigures();
        showing_ = false;
        return;
    }
    const Prescription &p = edited_.prescriptions[current_];
    chkSettimana->setChecked(p.byWeekday);
    cboGiorno->setEnabled(p.byWeekday);
    btnCopia->setEnabled(p.byWeekday);
    // Set while showing_ is true, so cboGiornoChange does not commit the fields being replaced.
    cboGiorno->setCurrentIndex(dayShown());
    const DayPlan &d = p.days[std::size_t(dayShown())];
    txtDal->setText(p.from.isValid() ? Formats::date(p.from) : QString());
    // A kcal of 0 shows as an empty field rather than "0".
    txtKcal->setText(d.kcal > 0 ? shown(d.kcal, 2) : QString());
    for (int n = 0; n < MealPlan::kNutrients; ++n) {
        const Amount &a = d.nutrients[std::size_t(n)];
        units_[std::size_t(n)] = a.unit;
        txtGrammi[std::size_t(n)]->clear();
        txtPercento[std::size_t(n)]->clear();
        // Only the field of the stored unit is filled. refreshFigures derives the other one from
        // kcal.
        if (a.unit != Amount::Unit::None)
            (a.unit == Amount::Unit::Grams ? txtGrammi : txtPercento)[std::size_t(n)]->setText(
                shown(a.value, 2));
    }
    for (int m = 0; m < MealPlan::kMeals; ++m)
        txtQuota[std::size_t(m)]->setText(shown(d.shares[std::size_t(m)], 2));
    refreshFigures();
    showing_ = false;
}

void TfrmPiano::refreshFigures() {
    const auto kcal = Numbers::read(txtKcal->text());
    // k is 0 when kcal is empty, unreadable or not above zero. Percentages and meal kcal are then
    // left empty, and so are the grams of a nutrient given in percent.
    const double k = kcal && *kcal > 0 ? *kcal : 0;
    double together = 0;
    bool any = false;
    for (int n = 0; n < MealPlan::kNutrients; ++n) {
        const std::size_t i = std::size_t(n);
        const double perGram = MealPlan::kKcalPerGram[i];
        std::optional<double> grams;
        if (units_[i] == Amount::Unit::Grams) {
            grams = Numbers::read(txtGrammi[i]->text());
            // Example: with 2000 kcal and a nutrient at 4 kcal per gram, 100 g gives
            // 100·4/2000·100 = 20.0 %.
            txtPercento[i]->setText(grams && k > 0 ? shown(*grams * perGram / k * 100, 1)
                                                   : QString());
        } else if (units_[i] == Amount::Unit::Percent) {
            const auto percent = Numbers::read(txtPercento[i]->text());
            if (percent && k > 0)
                grams = *percent / 100 * k / perGram;
            txtGrammi[i]->setText(grams ? shown(*grams, 1) : QString());
        }
        // The kcal label and the running total take only the nutrients whose grams are known.
        lblKcalNutriente[i]->setText(grams ? shown(*grams * perGram) : QString());
        if (grams) {
            together += *grams * perGram;
            any = true;
        }
    }
    lblTotaleNutrienti->setText(!any    ? QString()
                                : k > 0 ? QStringLiteral("Insieme: %1 kcal, il %2 % del giorno")
                                              .arg(shown(together), shown(together / k * 100, 1))
                                        : QStringLiteral("Insieme: %1 kcal").arg(shown(together)));
    double sum = 0;
    for (int m = 0; m < MealPlan::kMeals; ++m) {
        const auto share = Numbers::read(txtQuota[std::size_t(m)]->text());
        // An empty or unreadable share counts as 0 in the total, but its kcal label stays empty.
        sum += share.value_or(0);
        lblKcalPasto[std::size_t(m)]->setText(
            share && k > 0 ? QStringLiteral("= %1 kcal").arg(shown(k * *share / 100)) : QString());
    }
    // The tolerance allows for two-decimal shares. 33.33 + 33.33 + 33.34 + 0 + 0 counts as whole,
    // while shares summing to 99.99 are shown in brown as not 100.
    const bool whole = std::fabs(sum - 100) <= 0.005;
    lblTotaleQuote->setText(
        current_ < 0 ? QString()
        : whole      ? QStringLiteral("Totale: 100 %")
                     : QStringLiteral("Totale: %1 %: deve fare 100 %").arg(shown(sum, 2)));
    lblTotaleQuote->setStyleSheet(
        QStringLiteral("color: %1;").arg((whole ? Look::kGreen : Look::kBrown).name()));
}

void TfrmPiano::showIssue(const Issue &issue) {
    // The kcal field is the default, used for Issue::Field::Kcal.
    QLineEdit *field = txtKcal;
    switch (issue.field) {
    case Issue::Field::Kcal:
        break;
    case Issue::Field::Nutrient:
        // The field of the unit kept for that nutrient takes the focus; with unit None that is the
        // grams field.
        field = (units_[std::size_t(issue.index)] == Amount::Unit::Percent
                     ? txtPercento
                     : txtGrammi)[std::size_t(issue.index)];
        break;
    case Issue::Field::Share:
        field = txtQuota[std::size_t(issue.index)];
        break;
    case Issue::Field::From:
        field = txtDal;
        break;
    }
    Msg::warning(this, issue.message);
    field->setFocus();
    // The text is selected so the user can retype it at once.
    field->selectAll();
}

bool TfrmPiano::commit() {
    // With no prescription shown there is nothing to commit, and callers go on.
    if (current_ < 0)
        return true;
    Prescription &p = edited_.prescriptions[current_];
    Issue issue;
    // The first card binds a date typed now: a prescription saved before an
    // earlier card was added stays as it was.
    std::optional<QDate> from;
    // The trimmed text is compared with the stored date in display form. Any other text, even the
    // same day written another way, is read anew and checked against the first card.
    if (p.from.isValid() && Formats::trim(txtDal->text()) == Formats::date(p.from))
        from = p.from;
    else
        from = MealPlan::readFrom(txtDal->text(), firstCard_, &issue);
    DayPlan d;
    // Each reader runs only while every earlier one succeeded. issue therefore holds the first
    // failure, in this order: date, kcal, nutrients, shares, then MealPlan::check on the whole day
    // plan.
    bool ok = from.has_value();
    if (ok) {
        const auto kcal = MealPlan::readKcal(txtKcal->text(), &issue);
        ok = kcal.has_value();
        d.kcal = kcal.value_or(0);
    }
    for (int n = 0; ok && n < MealPlan::kNutrients; ++n) {
        const std::size_t i = std::size_t(n);
        // A nutrient is read from the field of its unit. With unit None, that is the grams field.
        const QLineEdit *typed = units_[i] == Amount::Unit::Percent ? txtPercento[i] : txtGrammi[i];
        const auto a = MealPlan::readAmount(n, typed->text(), units_[i], &issue);
        ok = a.has_value();
        d.nutrients[i] = a.value_or(Amount{});
    }
    for (int m = 0; ok && m < MealPlan::kMeals; ++m) {
        const auto share = MealPlan::readShare(m, txtQuota[std::size_t(m)]->text(), &issue);
        ok = share.has_value();
        d.shares[std::size_t(m)] = share.value_or(0);
    }
    if (ok) {
        if (const auto found = MealPlan::check(d)) {
            issue = *found;
            ok = false;
        }
    }
    // On failure edited_ is untouched: p changes only after every read has passed.
    if (!ok) {
        showIssue(issue);
        return false;
    }
    p.from = *from;
    // With weekday plans, only the day shown is replaced. Otherwise all seven days get the same
    // plan, which keeps dayShown's day 0 correct.
    if (p.byWeekday)
        p.days[std::size_t(dayShown())] = d;
    else
        p.days.fill(d);
    // The list stays in the order of the dates: the one shown moves to its place.
    const Prescription moved = p;
    edited_.prescriptions.removeAt(current_);
    // Example: starts on days 1, 10 and 20 with the first one changed to day 15. After removal the
    // list is 10, 20, so upper_bound gives position 1 and the prescription goes between them. On
    // equal dates, it goes after the others.
    const auto at =
        std::upper_bound(edited_.prescriptions.begin(), edited_.prescriptions.end(), moved.from,
                         [](const QDate &date, const Prescription &q) { return date < q.from; });
    current_ = int(at - edited_.prescriptions.begin());
    edited_.prescriptions.insert(current_, moved);
    // The combo is refilled for the new date text and order, and for which prescription is in
    // force.
    fillPrescriptions();
    return true;
}

void TfrmPiano::cboPrescrizioneChange(int index) {
    // Skips the signals of fillPrescriptions and reselecting the one already shown.
    if (showing_ || index == current_)
        return;
    // The target is copied before commit, because commit may reorder the list. value gives a
    // default prescription for an index out of range, such as -1.
    const Prescription target = edited_.prescriptions.value(index);
    if (!commit()) {
        // Refilling puts the combo back on current_, the prescription whose fields failed.
        fillPrescriptions();
        return;
    }
    // Committing may have moved the one shown: the one chosen is found by its date.
    for (int i = 0; i < edited_.prescriptions.size(); ++i)
        if (edited_.prescriptions[i].from == target.from && i != current_)
            current_ = i;
    fillPrescriptions();
    showCurrent();
}

void TfrmPiano::btnNuovaClick() {
    if (!commit())
        return;
    // The new prescription copies the one shown, or starts empty when there is none.
    Prescription p = current_ >= 0 ? edited_.prescriptions[current_] : Prescription{};
    p.from = nextStart(edited_, today_, firstCard_);
    // nextStart lies after the latest start, so appending keeps the list in date order.
    edited_.prescriptions << p;
    current_ = int(edited_.prescriptions.size()) - 1;
    edited();
    fillPrescriptions();
    showCurrent();
    panInfo->setText(QStringLiteral("Prescrizione nuova: indicare da quando vale e il piano, poi "
                                    "premere Salva."));
    txtDal->setFocus();
    txtDal->selectAll();
}

void TfrmPiano::btnEliminaClick() {
    if (current_ < 0)
        return;
    const Prescription &p = edited_.prescriptions[current_];
    if (!Msg::confirm(this, QStringLiteral("Eliminare la prescrizione valida dal %1? Le schede "
                                           "di quei giorni saranno giudicate con la prescrizione "
                                           "precedente, se c'è.")
                                .arg(p.from.isValid() ? Formats::date(p.from)
                                                      : QStringLiteral("giorno non indicato"))))
        return;
    edited_.prescriptions.removeAt(current_);
    // The selection moves to the previous item when the last one was deleted. It becomes -1 when
    // the list is emptied, and showCurrent then disables the fields.
    current_ = std::min(current_, int(edited_.prescriptions.size()) - 1);
    edited();
    fillPrescriptions();
    showCurrent();
    cboPrescrizione->setFocus();
}

void TfrmPiano::chkSettimanaClick(bool checked) {
    if (showing_ || current_ < 0)
        return;
    // Read before commit, since dayShown depends on byWeekday. commit stores the fields into this
    // day.
    const int day = dayShown();
    if (!commit()) {
        // The box has already toggled by the time clicked arrives, so a failed commit flips it
        // back.
        chkSettimana->setChecked(!checked);
        return;
    }
    Prescription &p = edited_.prescriptions[current_];
    if (!checked) {
        // Turning weekday plans off makes the day shown the plan for all days. A confirmation is
        // asked only when some other day differs from it.
        const bool differ = std::any_of(p.days.begin(), p.days.end(), [&](const DayPlan &d) {
            return d != p.days[std::size_t(day)];
        });
        if (differ && !Msg::confirm(this, QStringLiteral("Il piano del %1 varrà per tutti i giorni "
                                                         "e i piani degli altri giorni andranno "
                                                         "persi. Continuare?")
                                              .arg(MealPlan::weekdayName(day).toLower()))) {
            chkSettimana->setChecked(true);
            return;
        }
        p.copyToOtherDays(day);
    }
    p.byWeekday = checked;
    // Turning weekday plans on starts on the day that was shown, which is day 0 when coming from a
    // single plan.
    shownDay_ = day;
    edited();
    showCurrent();
}

void TfrmPiano::cboGiornoChange(int index) {
    if (showing_ || current_ < 0)
        return;
    // The fields still hold the day shown before: they go there first.
    if (!commit()) {
        // The index is put back under showing_, so this handler does not run again for it.
        showing_ = true;
        cboGiorno->setCurrentIndex(shownDay_);
        showing_ = false;
        return;
    }
    shownDay_ = index;
    showCurrent();
}

void TfrmPiano::btnCopiaClick() {
    if (current_ < 0 || !commit())
        return;
    // commit has just stored the fields into this day, so the copy spreads what is on screen.
    const int day = dayShown();
    edited_.prescriptions[current_].copyToOtherDays(day);
    edited();
    panInfo->setText(QStringLiteral("Il piano del %1 ora vale per tutti i giorni della settimana.")
                         .arg(MealPlan::weekdayName(day).toLower()));
}

void TfrmPiano::btnCalcolaClick() {
    // Sex, birth date and height are taken as field text from the workspace. For a ClosedDiary,
    // that is the text of its ini file. Weight and its day come from the latest weighed card.
    const RestingEnergy::Subject subject{workspace_.fieldText(Scheda::Sesso),
                                         workspace_.fieldText(Scheda::DataNasc),
                                         workspace_.fieldText(Scheda::Statura), weight_, weighed_};
    proposal_ =
        RestingEnergy::propose(subject, today_, cboAttivita->currentIndex(), txtDeficit->text());
    QStringList lines = proposal_.lines;
    if (!proposal_.problem.isEmpty())
        lines << proposal_.problem;
    lblCalcolo->setText(lines.join(QStringLiteral("\n\n")));
    lblCalcolo->setStyleSheet(proposal_.problem.isEmpty()
                                  ? QString()
                                  : QStringLiteral("color: %1;").arg(Look::kBrown.name()));
    // Usa is offered only for a proposal without a problem while a prescription is shown.
    btnUsa->setEnabled(proposal_.problem.isEmpty() && current_ >= 0);
    panInfo->setText(proposal_.problem.isEmpty()
                         ? QStringLiteral("\"Usa il valore\" mette le %1 kcal proposte nel piano.")
                               .arg(shown(proposal_.kcal))
                         : QStringLiteral("Nessun valore proposto: il motivo è scritto sotto "
                                          "\"Calcola\"."));
}

void TfrmPiano::btnUsaClick() {
    // Repeats the enable condition of btnUsa, and also refuses a proposal of 0 kcal or less.
    if (current_ < 0 || !proposal_.problem.isEmpty() || proposal_.kcal <= 0)
        return;
    txtKcal->setText(shown(proposal_.kcal));
    edited();
    refreshFigures();
    txtKcal->setFocus();
    panInfo->setText(QStringLiteral("Le chilocalorie proposte sono nel piano: premere Salva per "
                                    "confermarle."));
}

bool TfrmPiano::save() {
    // Commit first, so the fields on screen are part of what is checked and saved.
    if (!commit())
        return false;
    if (const auto issue = MealPlan::check(edited_)) {
        // The issue names a prescription and day. Those are shown before the warning, so its field
        // is on screen to take the focus.
        current_ = issue->prescription;
        shownDay_ = issue->day;
        fillPrescriptions();
        showCurrent();
        showIssue(*issue);
        return false;
    }
    const PlanStore::Saved r = PlanStore::save(workspace_.diaryPath(), edited_, loaded_);
    if (r.outcome != PlanStore::Saved::Outcome::Saved) {
        Msg::warning(this, QStringLiteral("Attenzione: ") + r.message);
        return false;
    }
    // From here on, the prints and the report use the plan just saved, and settleChanges has
    // nothing to ask.
    loaded_ = edited_;
    dirty_ = false;
    return true;
}

bool TfrmPiano::settleChanges(const QString &question) {
    if (!dirty_)
        return true;
    // Returns what saveFirst returns for the question. saveFirst may call save, which can itself
    // fail and keep the window as it is.
    return Msg::saveFirst(this, question, [this] { return save(); });
}

void TfrmPiano::btnStampaPianoClick() {
    if (!settleChanges(kPrintQuestion))
        return;
    // Only what was saved: a page handed to the patient is the plan on file.
    const Prescription *p = PlanTable::toPrint(loaded_, today_);
    if (!p) {
        Msg::warning(this, QStringLiteral("Attenzione: non c'è un piano salvato da stampare: "
                                          "indicare il piano e premere Salva."));
        return;
    }
    // Copied, so the print callback does not depend on a pointer into loaded_.
    const Prescription plan = *p;
    const QString name = workspace_.diaryName();
    QPrinter printer(QPrinter::HighResolution);
    PlanPrint::setUp(printer, QStringLiteral("Piano alimentare - %1").arg(Formats::trim(name)));
    printWithDialog(this, printer, PdfFileName::forToday(name, QStringLiteral("piano")), 1,
                    [&](QPrinter &chosen) { return PlanPrint::plan(chosen, name, plan, today_); });
}

void TfrmPiano::btnResocontoClick() {
    if (!settleChanges(kPrintQuestion))
        return;
    // The report reads the saved history, the first card's day and today, like the plan print.
    TfrmResoconto frm(this, workspace_, loaded_, firstCard_, today_);
    frm.exec();
}

void TfrmPiano::btnSalvaClick() {
    // The window closes only when saving succeeded. Otherwise the warning has already been shown.
    if (save())
        accept();
}

void TfrmPiano::reject() {
    // Closes only when there are no changes or the answer to the question allows it.
    if (settleChanges(QStringLiteral("Il piano alimentare è stato modificato: salvarlo prima di "
                                     "chiudere?")))
        FixedDialog::reject();
}
