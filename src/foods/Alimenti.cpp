/*
 * Composes a meal from lines of foods taken from the food table, the user's personal foods and
 * recipes. A FoodSearch over the table and the personal foods feeds FoodListModel. When the search
 * box is blank, the foods usual for this meal fill the list instead, each with its usual quantity.
 * Choosing a row (chooseRow) fills the unit combo with grams plus the food's measures, showChosen
 * shows values per 100 g and for the typed amount, and Aggiungi appends a MealLine to lines_,
 * which refreshLines draws in tblPasto. Applica passes base_ and lines_ to MealApply and accepts
 * only on success, while reject asks before discarding unapplied lines. Personal foods and recipes
 * are edited in sub-dialogs and saved through savePersonal, which rebuilds the search and matches
 * the usual foods again.
 */
#include "foods/Alimenti.h"

#include "foods/AlimentoPersonale.h"
#include "foods/SalvaRicetta.h"
#include "storage/Numbers.h"
#include "ui/FieldEvents.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/SafeConnect.h"
#include "ui_Alimenti.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>

using NutrientMath::oneDecimal;
using NutrientMath::whole;

// The search hits as a two-column list: the name and its energy per 100 g.
// Entries past the search's are usual foods no longer in it (gone[e - size]).
class FoodListModel : public QAbstractTableModel {
public:
    // The model keeps pointers to the dialog's search and gone list rather than copies, so data()
    // always reads their current state. Only setHits resets the rows.
    FoodListModel(const FoodSearch *search, const QList<Food> *gone, QObject *parent)
        : QAbstractTableModel(parent), search_(search), gone_(gone) {}

    // notes: shown after the name of each row (a usual quantity), or none.
    void setHits(QList<int> hits, QStringList notes = {}) {
        beginResetModel();
        hits_ = std::move(hits);
        notes_ = std::move(notes);
        endResetModel();
    }
    // Gives -1 for a row outside the hits, and data() turns that into an empty QVariant.
    int entryAt(int row) const { return row >= 0 && row < hits_.size() ? hits_[row] : -1; }

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(hits_.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex &index, int role) const override {
        const int e = entryAt(index.row());
        if (e < 0)
            return {};
        // For example, with 500 search entries and two gone foods, entry 501 is gone[1].
        if (e >= search_->size())
            return goneData(gone_->at(e - search_->size()), index, role);
        const FoodSearch::Entry &entry = search_->entry(e);
        if (role == Qt::DisplayRole) {
            if (index.column() == 1)
                return whole(search_->food(e).kcal);
            const QString name = entry.kind == FoodSearch::Kind::Personal
                                     ? QStringLiteral("★ ") + entry.name
                                     : entry.name;
            const QString note = notes_.value(index.row());
            // For example, a usual food shows as "Pane  (2 × fetta)", and a search hit shows only
            // its name.
            return note.isEmpty() ? name : QStringLiteral("%1  (%2)").arg(name, note);
        }
        if (role == Qt::TextAlignmentRole && index.column() == 1)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ToolTipRole)
            return search_->food(e).name;
        // Every kind except English is shown in bold.
        if (role == Qt::FontRole && entry.kind != FoodSearch::Kind::English) {
            QFont f = Look::font("Verdana", 10);
            f.setBold(true);
            return f;
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("Alimento") : QStringLiteral("kcal/100 g");
    }

private:
    // A gone food is never bold. Its name carries the warning sign, and its tooltip explains that
    // the values are the ones stored with the meal.
    QVariant goneData(const Food &food, const QModelIndex &index, int role) const {
        if (role == Qt::DisplayRole && index.column() == 1)
            return whole(food.kcal);
        if (role == Qt::DisplayRole) {
            const QString note = notes_.value(index.row());
            return QStringLiteral("⚠ %1%2").arg(
                food.name, note.isEmpty() ? QString() : QStringLiteral("  (%1)").arg(note));
        }
        if (role == Qt::TextAlignmentRole && index.column() == 1)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ToolTipRole)
            return QStringLiteral("%1: non più fra gli alimenti, valori memorizzati con il pasto.")
                .arg(food.name);
        return {};
    }

    const FoodSearch *search_;
    const QList<Food> *gone_;
    QList<int> hits_;
    QStringList notes_;
};

namespace {
// Protein, fat and carbohydrate are shown with one decimal, and energy as a whole number.
QString nutrientsText(const Nutrients &n) {
    return QStringLiteral("Proteine %1 g · Grassi %2 g · Carboidrati %3 g · %4 kcal")
        .arg(oneDecimal(n.proteine), oneDecimal(n.grassi), oneDecimal(n.carbo), whole(n.kcal));
}

// Fibre, sugars, saturated fat and salt, with what each is called in a line.
struct Extra {
    Nutrients::Extra bit;
    const char *name;
    double (*value)(const Nutrients &);
};
// The order must match ColFibre to ColSale, because refreshLines takes kExtras[0] to [3] for those
// four columns in sequence. Salt is derived from the sodium entry through sale().
const Extra kExtras[] = {
    {Nutrients::Fibre, "Fibre", [](const Nutrients &n) { return n.fibre; }},
    {Nutrients::Zuccheri, "Zuccheri", [](const Nutrients &n) { return n.zuccheri; }},
    {Nutrients::Saturi, "Grassi saturi", [](const Nutrients &n) { return n.saturi; }},
    {Nutrients::Sodio, "Sale", [](const Nutrients &n) { return n.sale(); }},
};

// One line's figure: "–" when its food does not give it, never a 0 that looks measured.
QString extraCell(const Nutrients &n, const Extra &e) {
    return n.complete(e.bit) ? oneDecimal(e.value(n)) : QStringLiteral("–");
}

// The meal's four, summed over the lines that give each: "parziale" when some
// line lacks it, "–" when none gives it.
QString extrasTotal(const QList<MealLine> &lines) {
    // sum adds every line. given ORs in each line's known bits, so a set bit means at least one
    // line gives that figure. Whether the sum is complete is then left to sum.complete.
    Nutrients sum;
    unsigned given = 0;
    for (const MealLine &l : lines) {
        const Nutrients n = l.nutrients();
        sum += n;
        given |= ~n.unknown;
    }
    QStringList parts;
    for (const Extra &e : kExtras) {
        const QString name = QString::fromLatin1(e.name);
        // No line gives the figure, so a dash is shown instead of a 0 g total.
        if (!(given & e.bit))
            parts << name + QStringLiteral(" –");
        else
            parts << QStringLiteral("%1 %2 g%3")
                         .arg(name, oneDecimal(e.value(sum)),
                              sum.complete(e.bit) ? QString() : QStringLiteral(" (parziale)"));
    }
    return parts.join(QStringLiteral(" · "));
}

// These are the columns of tblPasto. refreshLines builds its cells array in exactly this order.
enum Column {
    ColNome,
    ColGrammi,
    ColProteine,
    ColGrassi,
    ColCarbo,
    ColKcal,
    ColFibre,
    ColZuccheri,
    ColSaturi,
    ColSale,
    kColumns
};
} // namespace

TfrmAlimenti::TfrmAlimenti(const FoodTable *table, const QString &personalPath, QWidget *owner)
    : FixedDialog(owner, "frmAlimenti", " Alimenti", {1000, 720}), search_(table),
      ui_(std::make_unique<Ui::Alimenti>()), personalPath_(personalPath), table_(table),
      noLines_(QStringLiteral("Il pasto non ha ancora alimenti.")) {
    // The constructor wires the designer form into the panel, connects each field to its handler,
    // and then draws the empty search and meal once.
    setShade(Look::kMediumBlue, Qt::white);
    // Laid out rather than placed: the list and the meal give up height and
    // width on a small screen, so the buttons at the bottom always show.
    ui_->setupUi(panel());
    // The window can shrink to 760×520 and grow to its initial 1000×720.
    makeResizable({760, 520}, {1000, 720});
    lblTitolo = ui_->lblTitolo;
    txtCerca = ui_->txtCerca;
    lstAlimenti = ui_->lstAlimenti;
    lblAlimento = ui_->lblAlimento;
    txtQuantita = ui_->txtQuantita;
    cboUnita = ui_->cboUnita;
    lblValori = ui_->lblValori;
    btnAggiungi = ui_->btnAggiungi;
    tblPasto = ui_->tblPasto;
    lblTotale = ui_->lblTotale;
    lblTitolo->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px;")
                                 .arg(Look::kMediumBlue.name(), Look::kYellow.name()));
    ui_->lblSuggerimento->setStyleSheet(QStringLiteral("color: %1;").arg(Look::kDarkBlue.name()));

    // goneUsual_ is filled by matchUsual. Its entries follow the search's own indices, as the
    // model expects.
    model_ = new FoodListModel(&search_, &goneUsual_, this);
    lstAlimenti->setModel(model_);
    lstAlimenti->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstAlimenti->horizontalHeader()->resizeSection(1, 90);
    tblPasto->horizontalHeader()->setSectionResizeMode(ColNome, QHeaderView::Stretch);
    // Nine figures beside the name: narrow enough that the name keeps room at
    // the smallest width.
    for (int c = ColGrammi; c < kColumns; ++c)
        tblPasto->horizontalHeader()->resizeSection(c, c < ColFibre ? 84 : 72);

    Safe::connect(txtCerca, &QLineEdit::textChanged, this, &TfrmAlimenti::txtCercaChanged);
    // Each change of the current row chooses its entry. A row of -1 clears the choice, because
    // entryAt returns -1.
    Safe::connect(lstAlimenti->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                  [this](const QModelIndex &i, const QModelIndex &) { chooseRow(i.row()); });
    Safe::connect(txtQuantita, &QLineEdit::textChanged, this, &TfrmAlimenti::showChosen);
    Safe::connect(cboUnita, &QComboBox::currentIndexChanged, this, &TfrmAlimenti::cboUnitaChange);
    Safe::connect(btnAggiungi, &QPushButton::clicked, this, &TfrmAlimenti::btnAggiungiClick);
    Safe::connect(ui_->btnRimuovi, &QPushButton::clicked, this, &TfrmAlimenti::btnRimuoviClick);
    Safe::connect(ui_->btnApplica, &QPushButton::clicked, this, &TfrmAlimenti::btnApplicaClick);
    Safe::connect(ui_->btnRicetta, &QPushButton::clicked, this, &TfrmAlimenti::btnRicettaClick);
    // Chiudi goes through the overridden reject, so unapplied lines are asked about before
    // closing.
    Safe::connect(ui_->btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    Safe::connect(ui_->btnNuovo, &QPushButton::clicked, this, &TfrmAlimenti::btnNuovoClick);
    Safe::connect(ui_->btnModifica, &QPushButton::clicked, this, &TfrmAlimenti::btnModificaClick);
    Safe::connect(ui_->btnElimina, &QPushButton::clicked, this, &TfrmAlimenti::btnEliminaClick);
    Safe::connect(tblPasto, &QTableWidget::itemChanged, this, &TfrmAlimenti::tblPastoChanged);
    // Each key goes to fieldKeyDown first, and a true return consumes it.
    for (QWidget *w : {static_cast<QWidget *>(txtCerca), static_cast<QWidget *>(lstAlimenti),
                       static_cast<QWidget *>(txtQuantita), static_cast<QWidget *>(cboUnita)})
        FieldEvents::onKeyDown(w, [this, w](QKeyEvent *k) { return fieldKeyDown(w, k->key()); });

    // With no usual foods or personal foods loaded yet, this shows the plain search over the
    // table.
    txtCercaChanged();
    refreshLines();
    txtCerca->setFocus();
}

TfrmAlimenti::~TfrmAlimenti() = default;

// base_ is the text that MealApply adds the lines to. meal_ is replaced by the applied result and
// is what the caller reads afterwards.
void TfrmAlimenti::setMeal(const QString &mealName, const MealTexts &texts) {
    meal_ = texts;
    base_ = texts;
    mealName_ = mealName;
    showTitle();
    setWindowTitle(QStringLiteral(" Alimenti - %1").arg(mealName));
}

void TfrmAlimenti::showTitle() {
    // The range check covers an editing_ of -1 and an index that no longer exists in
    // personal_.recipes.
    const bool editing = editing_ >= 0 && editing_ < personal_.recipes.size();
    // Said in the title, since "Salva come ricetta" then saves over that recipe.
    lblTitolo->setText(editing ? QStringLiteral("Alimenti - %1 - ricetta \"%2\"")
                                     .arg(mealName_, personal_.recipes[editing_].name)
                               : QStringLiteral("Alimenti - %1").arg(mealName_));
}

// A read problem is reported and the dialog goes on with whatever loaded. The search must be
// rebuilt before matchUsual, since matching walks the search's entries.
void TfrmAlimenti::loadPersonal() {
    QString error;
    if (!personal_.load(personalPath_, &error))
        Msg::warning(this, QStringLiteral("Attenzione: non è stato possibile leggere gli alimenti "
                                          "personali. %1")
                               .arg(error));
    if (!personal_.badLines.isEmpty()) {
        QStringList n;
        for (int l : personal_.badLines)
            n << QString::number(l);
        Msg::warning(this, QStringLiteral("Attenzione: il file degli alimenti personali contiene "
                                          "righe che non si possono leggere (righe %1). Sono "
                                          "conservate nel file ma non usate.")
                               .arg(n.join(QStringLiteral(", "))));
    }
    if (!personal_.recipesProblem.isEmpty())
        Msg::warning(this, QStringLiteral("Attenzione: ") + personal_.recipesProblem);
    search_.setPersonal(personal_.searchable(table_));
    matchUsual();
    txtCercaChanged();
}

// base_ becomes what the meal's fields held before the remembered foods were added. remembered_
// lets Applica run with no lines and makes reject ask only after a change.
void TfrmAlimenti::setRemembered(const RememberedMeal &meal) {
    base_ = meal.typed;
    lines_ = meal.lines;
    remembered_ = true;
    markGone(lines_);
    refreshLines();
}

// A table food (ndb > 0) is gone when there is no table or its ndb is missing from it. A recipe is
// gone when no recipe has its name, and any other food when no personal food has its name.
void TfrmAlimenti::markGone(QList<MealLine> &lines) const {
    for (MealLine &l : lines) {
        const Food &f = l.food;
        if (f.ndb > 0)
            l.gone = !table_ || table_->indexOf(f.ndb) < 0;
        else if (f.recipe)
            l.gone = std::none_of(personal_.recipes.begin(), personal_.recipes.end(),
                                  [&](const Recipe &r) { return r.name == f.name; });
        else
            l.gone = std::none_of(personal_.foods.begin(), personal_.foods.end(),
                                  [&](const Food &p) { return p.name == f.name; });
    }
}

void TfrmAlimenti::setTypedByHand() {
    noLines_ = QStringLiteral("Questo pasto è stato scritto a mano: i suoi alimenti non sono "
                              "ricordati. Gli alimenti aggiunti qui si aggiungono al suo testo.");
    refreshLines();
}

// Gives nothing unless the meal was applied with at least one line.
std::optional<RememberedMeal> TfrmAlimenti::remembered() const {
    if (!applied_ || lines_.isEmpty())
        return std::nullopt;
    // For example, a proteine field of "circa 20" does not read as a number and is cleared, while
    // "20" is kept.
    RememberedMeal m{base_, lines_};
    // A number field that held text was replaced by the lines' amounts alone.
    for (QString *t : {&m.typed.proteine, &m.typed.grassi, &m.typed.carbo, &m.typed.kcal})
        if (!t->trimmed().isEmpty() && !Numbers::read(t->trimmed()))
            t->clear();
    return m;
}

void TfrmAlimenti::setUsual(const QList<MealMemory::UsualFood> &usual) {
    usualFoods_ = usual;
    matchUsual();
    txtCercaChanged();
}

void TfrmAlimenti::matchUsual() {
    // The search's entries move whenever the personal foods change: matched again.
    usual_.clear();
    goneUsual_.clear();
    // This is a linear scan over all entries for each usual food, and the first match wins. A
    // table food is matched by ndb among non-personal entries, and a personal one by recipe flag
    // and name.
    for (const MealMemory::UsualFood &u : usualFoods_) {
        const Food &f = u.line.food;
        int found = -1;
        for (int i = 0; i < search_.size() && found < 0; ++i) {
            const bool personal = search_.entry(i).kind == FoodSearch::Kind::Personal;
            const Food &s = search_.food(i);
            if (f.ndb > 0 ? !personal && s.ndb == f.ndb
                          : personal && s.recipe == f.recipe && s.name == f.name)
                found = i;
        }
        if (found < 0) {
            // Gone from the table or the personal foods: offered with its stored
            // values and marked, as in a remembered meal.
            Food g = f;
            // The gone food gets a single measure, its usual portion, so the unit combo can still
            // offer that portion.
            if (u.line.unitGrams > 0)
                g.measures = {Measure{u.line.unit, u.line.unitGrams}};
            goneUsual_.append(g);
            // The entry points past the search. With 500 search entries, the first gone food gets
            // index 500.
            found = int(search_.size() + goneUsual_.size() - 1);
        }
        // usual_ keeps the order of usualFoods_, and txtCercaChanged lists the foods in that
        // order.
        usual_.append({found, u.line});
    }
}

const Food &TfrmAlimenti::foodOf(int entry) const {
    return entry >= search_.size() ? goneUsual_[entry - search_.size()] : search_.food(entry);
}

// The usual list replaces the search only when the box is blank and this meal has usual foods.
void TfrmAlimenti::txtCercaChanged() {
    // With nothing typed, the foods usual for this meal come first, alone.
    usualShown_ = txtCerca->text().trimmed().isEmpty() && !usual_.isEmpty();
    if (usualShown_) {
        QList<int> hits;
        QStringList notes;
        for (const Usual &u : usual_) {
            hits.append(u.entry);
            notes.append(
                u.line.unitGrams > 0
                    ? QStringLiteral("%1 × %2").arg(oneDecimal(u.line.quantity()), u.line.unit)
                    : QStringLiteral("%1 g").arg(oneDecimal(u.line.grams)));
        }
        model_->setHits(hits, notes);
    } else
        model_->setHits(search_.search(txtCerca->text()));
    // The choice is cleared first. Selecting row 0 makes chooseRow pick its entry, and an empty
    // list only refreshes the labels.
    chosen_ = -1;
    if (model_->rowCount() > 0)
        lstAlimenti->selectRow(0);
    else
        showChosen();
}

void TfrmAlimenti::chooseRow(int row) {
    chosen_ = model_->entryAt(row);
    // A number typed in grams carries over to the next food. A count of portions would mean
    // another amount, so it becomes 100 g instead.
    const QString keep =
        cboUnita->currentIndex() == 0 ? txtQuantita->text() : QStringLiteral("100");
    // Signals are blocked so that refilling the combo does not call cboUnitaChange, which would
    // rewrite the quantity from the old unit.
    cboUnita->blockSignals(true);
    cboUnita->clear();
    cboUnita->addItem(QStringLiteral("grammi"));
    if (chosen_ >= 0)
        for (const Measure &m : foodOf(chosen_).measures)
            cboUnita->addItem(QStringLiteral("× %1 (%2 g)").arg(m.label, oneDecimal(m.grams)));
    cboUnita->setCurrentIndex(0);
    unit_ = 0;
    QString quantity = keep;
    // The row check keeps a search hit from being read as a usual food, since only the first
    // usual_.size() rows are usual ones.
    if (usualShown_ && row >= 0 && row < usual_.size()) {
        // A usual food comes with its usual quantity, in its usual portion.
        const MealLine &l = usual_[row].line;
        quantity = oneDecimal(l.grams);
        const auto &measures = foodOf(chosen_).measures;
        // The portion is found by its label. When none matches, the quantity stays in grams.
        for (int m = 0; l.unitGrams > 0 && m < measures.size(); ++m)
            if (measures[m].label == l.unit) {
                unit_ = m + 1;
                cboUnita->setCurrentIndex(unit_);
                quantity = oneDecimal(l.quantity());
                break;
            }
    }
    cboUnita->blockSignals(false);
    // The text is set only when it differs, so showChosen below is not run twice through
    // textChanged.
    if (txtQuantita->text() != quantity)
        txtQuantita->setText(quantity);
    showChosen();
}

std::optional<double> TfrmAlimenti::chosenGrams() const {
    return gramsIn(cboUnita->currentIndex());
}

// Gives nothing without a chosen food or with an unreadable quantity. Unit 0 or an index out of
// range takes the quantity as grams, and a portion multiplies by its grams, so 2 of a 30 g slice
// gives 60 g.
std::optional<double> TfrmAlimenti::gramsIn(int unit) const {
    if (chosen_ < 0)
        return std::nullopt;
    const auto q = NutrientMath::readQuantity(txtQuantita->text());
    if (!q)
        return std::nullopt;
    const auto &measures = foodOf(chosen_).measures;
    if (unit <= 0 || unit > measures.size())
        return q;
    return *q * measures[unit - 1].grams;
}

// With nothing chosen, the label says whether the search found nothing or the user simply has not
// picked a food, and Aggiungi is disabled.
void TfrmAlimenti::showChosen() {
    if (chosen_ < 0) {
        lblAlimento->setText(model_->rowCount() == 0 && !txtCerca->text().trimmed().isEmpty()
                                 ? QStringLiteral("Nessun alimento trovato.")
                                 : QStringLiteral("Scegliere un alimento dall'elenco."));
        lblValori->clear();
        btnAggiungi->setEnabled(false);
        return;
    }
    const Food &f = foodOf(chosen_);
    // A search entry may carry an Italian or personal name that differs from the food's own name,
    // in which case both are shown.
    const QString name = chosen_ < search_.size() ? search_.entry(chosen_).name : f.name;
    lblAlimento->setText(name == f.name ? name : QStringLiteral("%1\n(%2)").arg(name, f.name));
    const auto grams = chosenGrams();
    QString text = QStringLiteral("Per 100 g: ") + nutrientsText(NutrientMath::forGrams(f, 100));
    if (grams)
        text += QStringLiteral("\n\nPer %1 g: ").arg(oneDecimal(*grams)) +
                nutrientsText(NutrientMath::forGrams(f, *grams));
    else
        text += QStringLiteral("\n\nIndicare una quantità maggiore di zero.");
    lblValori->setText(text);
    btnAggiungi->setEnabled(grams.has_value());
}

// The grams are computed with the old unit_ before it changes. Switching from 2 × slice (30 g) to
// grams shows 60, switching to a portion shows 1, and an unreadable amount becomes 100.
void TfrmAlimenti::cboUnitaChange(int unit) {
    // The quantity typed for one unit means nothing in another: a portion is
    // counted from one, and back in grams the same amount shows in grams.
    const auto grams = gramsIn(unit_);
    unit_ = unit;
    const QString quantity = unit > 0 ? QStringLiteral("1")
                             : grams  ? oneDecimal(*grams)
                                      : QStringLiteral("100");
    if (txtQuantita->text() != quantity)
        txtQuantita->setText(quantity); // shows the values through textChanged
    else
        showChosen();
}

// Amounts up to the threshold pass silently. Larger ones need the user's confirmation.
bool TfrmAlimenti::mayAdd(double grams) {
    if (grams <= NutrientMath::kAskAboveGrams)
        return true;
    return Msg::confirm(this,
                        QStringLiteral("La quantità è di %1 g, cioè più di %2 kg. "
                                       "Aggiungerla al pasto?")
                            .arg(oneDecimal(grams), whole(NutrientMath::kAskAboveGrams / 1000)));
}

void TfrmAlimenti::btnAggiungiClick() {
    const auto grams = chosenGrams();
    if (!grams)
        return;
    if (!mayAdd(*grams)) {
        txtQuantita->setFocus();
        txtQuantita->selectAll();
        return;
    }
    Food f = foodOf(chosen_);
    // The chosen entry is gone when it lies past the search, that is, a usual food no longer in
    // the table.
    const bool gone = chosen_ >= search_.size();
    // The line carries the name the user chose (Italian or personal).
    if (!gone)
        f.name = search_.entry(chosen_).name;
    const int unit = cboUnita->currentIndex();
    // The line keeps the portion's label and grams, so the meal can later show and offer the same
    // portion again.
    const auto &measures = foodOf(chosen_).measures;
    if (unit > 0 && unit <= measures.size())
        lines_.append({f, *grams, measures[unit - 1].label, measures[unit - 1].grams});
    else
        lines_.append({f, *grams});
    lines_.last().gone = gone;
    linesChanged_ = true;
    refreshLines();
    // The new line is selected and the focus returns to the search, ready for the next food.
    tblPasto->selectRow(int(lines_.size() - 1));
    txtCerca->setFocus();
    txtCerca->selectAll();
}

// Nothing happens when no row of the meal is current.
void TfrmAlimenti::btnRimuoviClick() {
    const int row = tblPasto->currentRow();
    if (row < 0 || row >= lines_.size())
        return;
    lines_.removeAt(row);
    linesChanged_ = true;
    refreshLines();
}

// All items are rebuilt from lines_. Signals are blocked so that setItem does not reach
// tblPastoChanged.
void TfrmAlimenti::refreshLines() {
    tblPasto->blockSignals(true);
    tblPasto->setRowCount(int(lines_.size()));
    for (int r = 0; r < lines_.size(); ++r) {
        const MealLine &l = lines_[r];
        const Nutrients n = l.nutrients();
        // A food gone from the table keeps the values stored with the meal.
        const QString cells[kColumns] = {l.gone ? QStringLiteral("⚠ ") + l.food.name : l.food.name,
                                         oneDecimal(l.grams),
                                         oneDecimal(n.proteine),
                                         oneDecimal(n.grassi),
                                         oneDecimal(n.carbo),
                                         whole(n.kcal),
                                         extraCell(n, kExtras[0]),
                                         extraCell(n, kExtras[1]),
                                         extraCell(n, kExtras[2]),
                                         extraCell(n, kExtras[3])};
        for (int c = 0; c < kColumns; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Only the grams column can be edited. tblPastoChanged reads only that column.
            if (c != ColGrammi)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c != ColNome)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            else if (l.gone)
                item->setToolTip(QStringLiteral("Alimento non più presente nella tabella: "
                                                "valori memorizzati con il pasto."));
            tblPasto->setItem(r, c, item);
        }
    }
    tblPasto->blockSignals(false);
    lblTotale->setText(lines_.isEmpty()
                           ? noLines_
                           : QStringLiteral("Totale: ") + nutrientsText(MealApply::total(lines_)));
    ui_->lblAltri->setText(lines_.isEmpty() ? QString() : extrasTotal(lines_));
}

// An unreadable amount, or a large one the user declines, leaves the line unchanged, and the
// queued refresh then puts the old grams back in the cell.
void TfrmAlimenti::tblPastoChanged(QTableWidgetItem *item) {
    if (item->column() != ColGrammi || item->row() >= lines_.size())
        return;
    const auto g = NutrientMath::readQuantity(item->text());
    if (g) {
        if (mayAdd(*g)) {
            lines_[item->row()].grams = *g;
            linesChanged_ = true;
        }
    } else
        Msg::warning(this, "Attenzione: indicare una quantità in grammi maggiore di zero "
                           "(usare la virgola per i decimali).");
    // Deferred: the table is still inside its own edit.
    QMetaObject::invokeMethod(this, &TfrmAlimenti::refreshLines, Qt::QueuedConnection);
}

void TfrmAlimenti::btnApplicaClick() {
    // A remembered meal may lose all its foods: it goes back to what it held before them.
    if (lines_.isEmpty() && !remembered_) {
        Msg::warning(this, "Attenzione: aggiungere almeno un alimento al pasto.");
        return;
    }
    // The first call does not overwrite text fields. When it reports NeedsConfirmation, the same
    // apply is repeated with permission to replace them.
    auto r = MealApply::apply(base_, lines_);
    if (r.outcome == MealApply::Outcome::NeedsConfirmation) {
        const QString fields = r.textFields.join(QStringLiteral(", "));
        if (!Msg::confirm(this, QStringLiteral("I campi del pasto %1 contengono un testo che non è "
                                               "un numero. Sostituirlo con i valori degli "
                                               "alimenti?")
                                    .arg(fields)))
            return;
        r = MealApply::apply(base_, lines_, true);
    }
    if (r.outcome == MealApply::Outcome::FoodsTooLong) {
        Msg::warning(this,
                     QStringLiteral("Attenzione: gli alimenti non entrano nel campo del pasto, "
                                    "che contiene al massimo %1 caratteri. Non è stato "
                                    "scritto nulla: togliere qualche alimento o accorciare "
                                    "il testo del pasto.")
                         .arg(MealApply::foodsWidth()));
        return;
    }
    if (r.outcome == MealApply::Outcome::NumberTooLong) {
        Msg::warning(this, "Attenzione: i totali del pasto non entrano nei loro campi. Non è stato "
                           "scritto nulla.");
        return;
    }
    // The result is kept only on success. Every failure above returns with the dialog still open
    // and nothing written.
    meal_ = r.texts;
    applied_ = true;
    accept();
}

// Returns an index over the personal foods followed by the recipes, so with 3 foods an index of 4
// is recipe 1. It gives -1, after a message, when the current row is not personal.
int TfrmAlimenti::currentPersonal(const char *verb) {
    const int e = model_->entryAt(lstAlimenti->currentIndex().row());
    if (e >= 0 && e < search_.size() && search_.entry(e).kind == FoodSearch::Kind::Personal)
        return search_.entry(e).food;
    Msg::information(this, QStringLiteral("Si possono %1 solo gli alimenti personali e le "
                                          "ricette (★): sceglierne uno dall'elenco.")
                               .arg(QString::fromLatin1(verb)));
    return -1;
}

// The file is written first. personal_, the search and the list change only when the save
// succeeds.
bool TfrmAlimenti::savePersonal(const PersonalFoods &next) {
    QString error;
    if (!next.save(personalPath_, &error)) {
        Msg::error(this, QStringLiteral("Non è stato possibile salvare gli alimenti personali. "
                                        "%1 Le modifiche non sono state registrate.")
                             .arg(error));
        return false;
    }
    personal_ = next;
    // Recipes are offered with values made again from their ingredients now.
    search_.setPersonal(personal_.searchable(table_));
    matchUsual();
    txtCercaChanged();
    return true;
}

// The new food's name starts from the search text. Once saved, the search is set to that name so
// the food is found at once.
void TfrmAlimenti::btnNuovoClick() {
    TfrmAlimentoPersonale frm(this);
    Food f;
    f.name = txtCerca->text().trimmed();
    frm.setFood(f);
    if (frm.exec() != QDialog::Accepted)
        return;
    PersonalFoods next = personal_;
    next.foods.append(frm.food());
    if (savePersonal(next))
        txtCerca->setText(frm.food().name);
}

void TfrmAlimenti::btnModificaClick() {
    const int i = currentPersonal("modificare");
    if (i < 0)
        return;
    // An index past the personal foods is a recipe, edited in place as the meal's lines.
    if (i >= personal_.foods.size())
        return editRecipe(int(i - personal_.foods.size()));
    TfrmAlimentoPersonale frm(this);
    frm.setFood(personal_.foods[i]);
    if (frm.exec() != QDialog::Accepted)
        return;
    PersonalFoods next = personal_;
    // A renamed food stays the ingredient of the recipes that use it.
    next.replaceFood(i, frm.food());
    savePersonal(next);
}

// The recipe's lines replace the meal's lines. editing_ makes the next Salva come ricetta offer to
// save over this recipe.
void TfrmAlimenti::editRecipe(int r) {
    const Recipe &recipe = personal_.recipes[r];
    if (!lines_.isEmpty() &&
        !Msg::confirm(this, QStringLiteral("Gli alimenti del pasto in composizione lasciano il "
                                           "posto agli ingredienti della ricetta \"%1\". "
                                           "Continuare?")
                                .arg(recipe.name)))
        return;
    lines_ = recipe.lines;
    markGone(lines_);
    editing_ = r;
    showTitle();
    linesChanged_ = true;
    refreshLines();
    tblPasto->setFocus();
    if (!lines_.isEmpty())
        tblPasto->setCurrentCell(0, ColGrammi);
}

void TfrmAlimenti::btnRicettaClick() {
    if (lines_.isEmpty()) {
        Msg::warning(this, "Attenzione: la ricetta deve avere almeno un ingrediente: aggiungere "
                           "prima gli alimenti al pasto.");
        return;
    }
    if (!personal_.recipesWritable()) {
        Msg::error(
            this,
            QStringLiteral("Non è possibile salvare la ricetta. %1").arg(personal_.recipesProblem));
        return;
    }
    const bool editing = editing_ >= 0 && editing_ < personal_.recipes.size();
    Recipe recipe = editing ? personal_.recipes[editing_] : Recipe{};
    recipe.lines = lines_;
    for (MealLine &l : recipe.lines)
        l.gone = false; // a stored line keeps its values whether its food is there or not
    // replacing() is the recipe index the user chose to overwrite, or -1 to add a new one.
    TfrmSalvaRicetta frm(personal_, recipe, editing ? editing_ : -1, this);
    if (frm.exec() != QDialog::Accepted)
        return;
    PersonalFoods next = personal_;
    if (frm.replacing() >= 0)
        next.recipes[frm.replacing()] = frm.recipe();
    else
        next.recipes.append(frm.recipe());
    if (!savePersonal(next))
        return;
    // personal_ now holds the saved list, so an appended recipe is the last one.
    editing_ = frm.replacing() >= 0 ? frm.replacing() : int(personal_.recipes.size() - 1);
    showTitle();
    // Found at once, as any food.
    txtCerca->setText(frm.recipe().name);
    txtCerca->setFocus();
}

void TfrmAlimenti::btnEliminaClick() {
    const int i = currentPersonal("eliminare");
    if (i < 0)
        return;
    if (i >= personal_.foods.size())
        return deleteRecipe(int(i - personal_.foods.size()));
    // A recipe keeps its ingredients: the food stays while one uses it.
    if (const QString why = personal_.whyKept(personal_.foods[i]); !why.isEmpty()) {
        Msg::warning(this, why);
        return;
    }
    if (!Msg::confirm(
            this,
            QStringLiteral("Eliminare l'alimento personale \"%1\"?").arg(personal_.foods[i].name)))
        return;
    PersonalFoods next = personal_;
    next.foods.removeAt(i);
    savePersonal(next);
}

void TfrmAlimenti::deleteRecipe(int r) {
    // The recipe is turned into a food so that whyKept can tell whether another recipe uses it.
    const Food food = personal_.recipeFood(personal_.recipes[r], table_);
    if (const QString why = personal_.whyKept(food); !why.isEmpty()) {
        Msg::warning(this, why);
        return;
    }
    if (!Msg::confirm(this, QStringLiteral("Eliminare la ricetta \"%1\"?").arg(food.name)))
        return;
    PersonalFoods next = personal_;
    next.recipes.removeAt(r);
    // Deleting the recipe being edited ends the editing. Deleting an earlier recipe shifts the
    // index down by one, so editing 3 and deleting 1 gives 2.
    if (savePersonal(next) && editing_ >= r) {
        editing_ = editing_ == r ? -1 : editing_ - 1;
        showTitle();
    }
}

void TfrmAlimenti::reject() {
    // Lines composed and not applied are work, as a changed card is in the
    // workspace: ask before throwing them away.
    if (!applied_ && (remembered_ ? linesChanged_ : !lines_.isEmpty())) {
        switch (Msg::ask(this, QStringLiteral("Applicare al pasto gli alimenti aggiunti?"))) {
        case Msg::Answer::Yes:
            btnApplicaClick(); // closes when applied; else its message says why not
            return;
        case Msg::Answer::No:
            break;
        // Any other answer keeps the dialog open.
        default:
            return;
        }
    }
    QDialog::reject();
}

// Returns true when the key is consumed.
bool TfrmAlimenti::fieldKeyDown(QWidget *field, int key) {
    const bool enter = FieldEvents::isEnter(key);
    // Enter in the search and the list moves on and never applies the meal
    // through the default button, even with nothing to move to.
    if (field == txtCerca && (enter || key == Qt::Key_Down)) {
        if (model_->rowCount() > 0)
            lstAlimenti->setFocus();
        // Enter is always consumed. Down is consumed only when there is a list to move into.
        return enter || model_->rowCount() > 0;
    }
    if (field == lstAlimenti && enter) {
        if (chosen_ >= 0) {
            txtQuantita->setFocus();
            txtQuantita->selectAll();
        }
        return true;
    }
    // While the combo's popup is open, Enter is left to the combo so it can pick an item.
    if ((field == txtQuantita || (field == cboUnita && !cboUnita->view()->isVisible())) && enter) {
        btnAggiungiClick();
        return true;
    }
    return false;
}
