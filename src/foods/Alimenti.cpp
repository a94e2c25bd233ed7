#include "foods/Alimenti.h"

#include "foods/AlimentoPersonale.h"
#include "storage/Numbers.h"
#include "ui/CentredPanel.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/Shapes.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using NutrientMath::oneDecimal;
using NutrientMath::whole;

// The search hits as a two-column list: the name and its energy per 100 g.
class FoodListModel : public QAbstractTableModel {
public:
    explicit FoodListModel(const FoodSearch *search, QObject *parent)
        : QAbstractTableModel(parent), search_(search) {}

    void setHits(QList<int> hits) {
        beginResetModel();
        hits_ = std::move(hits);
        endResetModel();
    }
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
        const FoodSearch::Entry &entry = search_->entry(e);
        if (role == Qt::DisplayRole) {
            if (index.column() == 1)
                return whole(search_->food(e).kcal);
            return entry.kind == FoodSearch::Kind::Personal ? QStringLiteral("★ ") + entry.name
                                                            : entry.name;
        }
        if (role == Qt::TextAlignmentRole && index.column() == 1)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ToolTipRole)
            return search_->food(e).name;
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
    const FoodSearch *search_;
    QList<int> hits_;
};

namespace {
const QString kWhiteBox = QStringLiteral("background: white; border-radius: 6px;");

QLabel *label(QWidget *parent, const char *name, const QString &text, int points = 10,
              bool bold = false) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(Look::font("Verdana", points, bold));
    return l;
}

QString nutrientsText(const Nutrients &n) {
    return QStringLiteral("Proteine %1 g · Grassi %2 g · Carboidrati %3 g · %4 kcal")
        .arg(oneDecimal(n.proteine), oneDecimal(n.grassi), oneDecimal(n.carbo), whole(n.kcal));
}

enum Column { ColNome, ColGrammi, ColProteine, ColGrassi, ColCarbo, ColKcal, kColumns };
} // namespace

TfrmAlimenti::TfrmAlimenti(const FoodTable *table, const QString &personalPath, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      search_(table), personalPath_(personalPath) {
    setObjectName("frmAlimenti");
    setWindowTitle(" Alimenti");
    // Laid out rather than placed: the list and the meal give up height and
    // width on a small screen, so the buttons at the bottom always show.
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(10, 10, 10, 10);
    main->setSpacing(10);

    lblTitolo = label(this, "lblTitolo", "Alimenti", 16, true);
    lblTitolo->setAlignment(Qt::AlignCenter);
    lblTitolo->setFixedHeight(40);
    lblTitolo->setStyleSheet("background: #427AA8; color: yellow; border-radius: 6px;");
    main->addWidget(lblTitolo);

    // Search and list.
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    // The search and the meal share the height as the drawn window does: two to one.
    main->addLayout(top, 2);
    auto *cerca = styledBox(this, "shpCerca", {}, kWhiteBox);
    auto *cercaGrid = new QGridLayout(cerca);
    cercaGrid->setContentsMargins(12, 12, 12, 12);
    cercaGrid->setSpacing(8);
    auto *lblCerca = label(cerca, "lblCerca", "&Cerca:");
    txtCerca = new QLineEdit(cerca);
    txtCerca->setObjectName("txtCerca");
    txtCerca->setMinimumHeight(30);
    txtCerca->setFont(Look::font("Verdana", 11, true));
    txtCerca->setPlaceholderText("parte del nome, in italiano o in inglese");
    txtCerca->setClearButtonEnabled(true);
    lblCerca->setBuddy(txtCerca);
    txtCerca->setAccessibleName("Cerca un alimento");
    model_ = new FoodListModel(&search_, this);
    lstAlimenti = new QTableView(cerca);
    lstAlimenti->setObjectName("lstAlimenti");
    lstAlimenti->setModel(model_);
    lstAlimenti->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstAlimenti->setSelectionMode(QAbstractItemView::SingleSelection);
    lstAlimenti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control; the arrows move inside it.
    lstAlimenti->setTabKeyNavigation(false);
    lstAlimenti->verticalHeader()->hide();
    lstAlimenti->verticalHeader()->setDefaultSectionSize(22);
    lstAlimenti->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstAlimenti->horizontalHeader()->resizeSection(1, 90);
    lstAlimenti->setWordWrap(false);
    lstAlimenti->setFont(Look::font("Verdana", 10));
    lstAlimenti->setAccessibleName("Alimenti trovati");
    auto *btnNuovo = dialogButton(cerca, "btnNuovo", "&Nuovo alimento", {});
    auto *btnModifica = dialogButton(cerca, "btnModifica", "&Modifica", {});
    auto *btnElimina = dialogButton(cerca, "btnElimina", "&Elimina", {});
    auto *personali = new QHBoxLayout;
    for (QPushButton *b : {btnNuovo, btnModifica, btnElimina}) {
        b->setToolTip("Alimenti personali (★)");
        b->setFixedHeight(32);
        b->setMinimumWidth(b == btnNuovo ? 150 : 100);
        personali->addWidget(b);
    }
    personali->addStretch();
    cercaGrid->addWidget(lblCerca, 0, 0);
    cercaGrid->addWidget(txtCerca, 0, 1);
    cercaGrid->addWidget(lstAlimenti, 1, 0, 1, 2);
    cercaGrid->addLayout(personali, 2, 0, 1, 2);
    cercaGrid->setRowStretch(1, 1);
    top->addWidget(cerca, 52);

    // The chosen food and its quantity.
    auto *scelta = styledBox(this, "shpScelta", {}, kWhiteBox);
    auto *sceltaBox = new QVBoxLayout(scelta);
    sceltaBox->setContentsMargins(12, 12, 12, 12);
    sceltaBox->setSpacing(10);
    lblAlimento = label(scelta, "lblAlimento", "Scegliere un alimento dall'elenco.", 12, true);
    lblAlimento->setWordWrap(true);
    lblAlimento->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblAlimento->setMinimumHeight(60);
    sceltaBox->addWidget(lblAlimento);
    auto *quantita = new QHBoxLayout;
    auto *lblQuantita = label(scelta, "lblQuantita", "&Quantità:");
    txtQuantita = new QLineEdit("100", scelta);
    txtQuantita->setObjectName("txtQuantita");
    txtQuantita->setFixedSize(90, 34);
    txtQuantita->setFont(Look::font("Verdana", 12, true));
    txtQuantita->setAlignment(Qt::AlignCenter);
    txtQuantita->setMaxLength(8);
    lblQuantita->setBuddy(txtQuantita);
    txtQuantita->setAccessibleName("Quantità");
    cboUnita = new QComboBox(scelta);
    cboUnita->setObjectName("cboUnita");
    cboUnita->setMinimumHeight(34);
    cboUnita->setFont(Look::font("Verdana", 10));
    cboUnita->setAccessibleName("Unità della quantità");
    // A long household measure must not widen the window.
    cboUnita->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboUnita->setMinimumContentsLength(12);
    quantita->addWidget(lblQuantita);
    quantita->addWidget(txtQuantita);
    quantita->addWidget(cboUnita, 1);
    sceltaBox->addLayout(quantita);
    lblValori = label(scelta, "lblValori", {}, 11);
    lblValori->setWordWrap(true);
    lblValori->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    sceltaBox->addWidget(lblValori, 1);
    btnAggiungi = dialogButton(scelta, "btnAggiungi", "Aggiungi al &pasto", {}, 11);
    btnAggiungi->setFixedHeight(38);
    btnAggiungi->setEnabled(false);
    sceltaBox->addWidget(btnAggiungi);
    top->addWidget(scelta, 45);

    // The meal being composed.
    auto *pasto = styledBox(this, "shpPasto", {}, kWhiteBox);
    auto *pastoGrid = new QGridLayout(pasto);
    pastoGrid->setContentsMargins(12, 10, 12, 10);
    pastoGrid->setSpacing(8);
    tblPasto = new QTableWidget(0, kColumns, pasto);
    tblPasto->setObjectName("tblPasto");
    tblPasto->setMinimumHeight(90);
    tblPasto->setTabKeyNavigation(false);
    tblPasto->setHorizontalHeaderLabels(
        {"Alimento", "Grammi", "Proteine", "Grassi", "Carboidrati", "kcal"});
    tblPasto->horizontalHeader()->setSectionResizeMode(ColNome, QHeaderView::Stretch);
    for (int c = ColGrammi; c < kColumns; ++c)
        tblPasto->horizontalHeader()->resizeSection(c, 90);
    tblPasto->verticalHeader()->hide();
    tblPasto->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblPasto->setSelectionMode(QAbstractItemView::SingleSelection);
    tblPasto->setFont(Look::font("Verdana", 10));
    tblPasto->setAccessibleName("Pasto in composizione");
    auto *btnRimuovi = dialogButton(pasto, "btnRimuovi", "&Rimuovi", {});
    btnRimuovi->setFixedSize(108, 34);
    lblTotale = label(pasto, "lblTotale", {}, 11, true);
    lblTotale->setMinimumHeight(26);
    pastoGrid->addWidget(tblPasto, 0, 0);
    pastoGrid->addWidget(btnRimuovi, 0, 1, Qt::AlignTop);
    pastoGrid->addWidget(lblTotale, 1, 0, 1, 2);
    pastoGrid->setRowStretch(0, 1);
    main->addWidget(pasto, 1);

    auto *bottom = new QHBoxLayout;
    auto *lblSuggerimento = label(
        this, "lblSuggerimento",
        "Invio: dalla ricerca all'elenco, dall'elenco alla quantità, dalla quantità al pasto.", 9);
    lblSuggerimento->setStyleSheet("color: #00008B;");
    lblSuggerimento->setWordWrap(true);
    auto *btnApplica = dialogButton(this, "btnApplica", "&Applica", {});
    auto *btnChiudi = dialogButton(this, "btnChiudi", "Chiudi", {});
    for (QPushButton *b : {btnApplica, btnChiudi})
        b->setFixedSize(108, 34);
    // Enter where no field takes it for itself applies the meal.
    btnApplica->setDefault(true);
    bottom->addWidget(lblSuggerimento, 1);
    bottom->addWidget(btnApplica);
    bottom->addWidget(btnChiudi);
    main->addLayout(bottom);

    setMinimumSize(760, 520);
    resize(fitOnScreen(this, {1000, 720}));

    QWidget *order[] = {txtCerca,   lstAlimenti, txtQuantita, cboUnita, btnAggiungi, tblPasto,
                        btnRimuovi, btnApplica,  btnChiudi,   btnNuovo, btnModifica, btnElimina};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(txtCerca, &QLineEdit::textChanged, this, &TfrmAlimenti::txtCercaChanged);
    connect(lstAlimenti->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { chooseRow(i.row()); });
    connect(txtQuantita, &QLineEdit::textChanged, this, &TfrmAlimenti::showChosen);
    connect(cboUnita, &QComboBox::currentIndexChanged, this, &TfrmAlimenti::cboUnitaChange);
    connect(btnAggiungi, &QPushButton::clicked, this, &TfrmAlimenti::btnAggiungiClick);
    connect(btnRimuovi, &QPushButton::clicked, this, &TfrmAlimenti::btnRimuoviClick);
    connect(btnApplica, &QPushButton::clicked, this, &TfrmAlimenti::btnApplicaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNuovo, &QPushButton::clicked, this, &TfrmAlimenti::btnNuovoClick);
    connect(btnModifica, &QPushButton::clicked, this, &TfrmAlimenti::btnModificaClick);
    connect(btnElimina, &QPushButton::clicked, this, &TfrmAlimenti::btnEliminaClick);
    connect(tblPasto, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() != ColGrammi || item->row() >= lines_.size())
            return;
        const auto g = NutrientMath::readQuantity(item->text());
        if (g) {
            if (mayAdd(*g))
                lines_[item->row()].grams = *g;
        } else
            Msg::warning(this, "Attenzione: indicare una quantità in grammi maggiore di zero "
                               "(usare la virgola per i decimali).");
        // Deferred: the table is still inside its own edit.
        QMetaObject::invokeMethod(this, &TfrmAlimenti::refreshLines, Qt::QueuedConnection);
    });
    for (QWidget *w : {static_cast<QWidget *>(txtCerca), static_cast<QWidget *>(lstAlimenti),
                       static_cast<QWidget *>(txtQuantita), static_cast<QWidget *>(cboUnita)})
        w->installEventFilter(this);

    txtCercaChanged();
    refreshLines();
    txtCerca->setFocus();
}

TfrmAlimenti::~TfrmAlimenti() = default;

void TfrmAlimenti::setMeal(const QString &mealName, const MealTexts &texts) {
    meal_ = texts;
    lblTitolo->setText(QStringLiteral("Alimenti - %1").arg(mealName));
    setWindowTitle(QStringLiteral(" Alimenti - %1").arg(mealName));
}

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
    search_.setPersonal(personal_.foods);
    txtCercaChanged();
}

void TfrmAlimenti::txtCercaChanged() {
    model_->setHits(search_.search(txtCerca->text()));
    chosen_ = -1;
    if (model_->rowCount() > 0)
        lstAlimenti->selectRow(0);
    else
        showChosen();
}

void TfrmAlimenti::chooseRow(int row) {
    chosen_ = model_->entryAt(row);
    const QString keep =
        cboUnita->currentIndex() == 0 ? txtQuantita->text() : QStringLiteral("100");
    cboUnita->blockSignals(true);
    cboUnita->clear();
    cboUnita->addItem(QStringLiteral("grammi"));
    if (chosen_ >= 0)
        for (const Measure &m : search_.food(chosen_).measures)
            cboUnita->addItem(QStringLiteral("× %1 (%2 g)").arg(m.label, oneDecimal(m.grams)));
    cboUnita->setCurrentIndex(0);
    cboUnita->blockSignals(false);
    unit_ = 0;
    if (txtQuantita->text() != keep)
        txtQuantita->setText(keep);
    showChosen();
}

std::optional<double> TfrmAlimenti::chosenGrams() const {
    return gramsIn(cboUnita->currentIndex());
}

std::optional<double> TfrmAlimenti::gramsIn(int unit) const {
    if (chosen_ < 0)
        return std::nullopt;
    const auto q = NutrientMath::readQuantity(txtQuantita->text());
    if (!q)
        return std::nullopt;
    const auto &measures = search_.food(chosen_).measures;
    if (unit <= 0 || unit > measures.size())
        return q;
    return *q * measures[unit - 1].grams;
}

void TfrmAlimenti::showChosen() {
    if (chosen_ < 0) {
        lblAlimento->setText(model_->rowCount() == 0 && !txtCerca->text().trimmed().isEmpty()
                                 ? QStringLiteral("Nessun alimento trovato.")
                                 : QStringLiteral("Scegliere un alimento dall'elenco."));
        lblValori->clear();
        btnAggiungi->setEnabled(false);
        return;
    }
    const FoodSearch::Entry &e = search_.entry(chosen_);
    const Food &f = search_.food(chosen_);
    lblAlimento->setText(e.name == f.name ? e.name
                                          : QStringLiteral("%1\n(%2)").arg(e.name, f.name));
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
    Food f = search_.food(chosen_);
    // The line carries the name the user chose (Italian or personal).
    f.name = search_.entry(chosen_).name;
    lines_.append({f, *grams});
    refreshLines();
    tblPasto->selectRow(int(lines_.size() - 1));
    txtCerca->setFocus();
    txtCerca->selectAll();
}

void TfrmAlimenti::btnRimuoviClick() {
    const int row = tblPasto->currentRow();
    if (row < 0 || row >= lines_.size())
        return;
    lines_.removeAt(row);
    refreshLines();
}

void TfrmAlimenti::refreshLines() {
    tblPasto->blockSignals(true);
    tblPasto->setRowCount(int(lines_.size()));
    for (int r = 0; r < lines_.size(); ++r) {
        const MealLine &l = lines_[r];
        const Nutrients n = l.nutrients();
        const QString cells[kColumns] = {
            l.food.name,          oneDecimal(l.grams), oneDecimal(n.proteine),
            oneDecimal(n.grassi), oneDecimal(n.carbo), whole(n.kcal)};
        for (int c = 0; c < kColumns; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c != ColGrammi)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c != ColNome)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tblPasto->setItem(r, c, item);
        }
    }
    tblPasto->blockSignals(false);
    lblTotale->setText(lines_.isEmpty()
                           ? QStringLiteral("Il pasto non ha ancora alimenti.")
                           : QStringLiteral("Totale: ") + nutrientsText(MealApply::total(lines_)));
}

void TfrmAlimenti::btnApplicaClick() {
    if (lines_.isEmpty()) {
        Msg::warning(this, "Attenzione: aggiungere almeno un alimento al pasto.");
        return;
    }
    auto r = MealApply::apply(meal_, lines_);
    if (r.outcome == MealApply::Outcome::NeedsConfirmation) {
        const QString fields = r.textFields.join(QStringLiteral(", "));
        if (!Msg::confirm(this, QStringLiteral("I campi del pasto %1 contengono un testo che non è "
                                               "un numero. Sostituirlo con i valori degli "
                                               "alimenti?")
                                    .arg(fields)))
            return;
        r = MealApply::apply(meal_, lines_, true);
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
    meal_ = r.texts;
    applied_ = true;
    accept();
}

int TfrmAlimenti::currentPersonal(const char *verb) {
    const int e = model_->entryAt(lstAlimenti->currentIndex().row());
    if (e >= 0 && search_.entry(e).kind == FoodSearch::Kind::Personal)
        return search_.entry(e).food;
    Msg::information(this, QStringLiteral("Si possono %1 solo gli alimenti personali (★): "
                                          "sceglierne uno dall'elenco.")
                               .arg(QString::fromLatin1(verb)));
    return -1;
}

bool TfrmAlimenti::savePersonal(const PersonalFoods &next) {
    QString error;
    if (!next.save(personalPath_, &error)) {
        Msg::error(this, QStringLiteral("Non è stato possibile salvare gli alimenti personali. "
                                        "%1 Le modifiche non sono state registrate.")
                             .arg(error));
        return false;
    }
    personal_ = next;
    search_.setPersonal(personal_.foods);
    txtCercaChanged();
    return true;
}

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
    TfrmAlimentoPersonale frm(this);
    frm.setFood(personal_.foods[i]);
    if (frm.exec() != QDialog::Accepted)
        return;
    PersonalFoods next = personal_;
    next.foods[i] = frm.food();
    savePersonal(next);
}

void TfrmAlimenti::btnEliminaClick() {
    const int i = currentPersonal("eliminare");
    if (i < 0)
        return;
    if (!Msg::confirm(
            this,
            QStringLiteral("Eliminare l'alimento personale \"%1\"?").arg(personal_.foods[i].name)))
        return;
    PersonalFoods next = personal_;
    next.foods.removeAt(i);
    savePersonal(next);
}

void TfrmAlimenti::reject() {
    // Lines composed and not applied are work, as a changed card is in the
    // workspace: ask before throwing them away.
    if (!applied_ && !lines_.isEmpty()) {
        switch (Msg::ask(this, QStringLiteral("Applicare al pasto gli alimenti aggiunti?"))) {
        case Msg::Answer::Yes:
            btnApplicaClick(); // closes when applied; else its message says why not
            return;
        case Msg::Answer::No:
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}

bool TfrmAlimenti::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter in the search and the list moves on and never applies the meal
    // through the default button, even with nothing to move to.
    if (watched == txtCerca && (enter || key == Qt::Key_Down)) {
        if (model_->rowCount() > 0)
            lstAlimenti->setFocus();
        return enter || model_->rowCount() > 0;
    }
    if (watched == lstAlimenti && enter) {
        if (chosen_ >= 0) {
            txtQuantita->setFocus();
            txtQuantita->selectAll();
        }
        return true;
    }
    if ((watched == txtQuantita || (watched == cboUnita && !cboUnita->view()->isVisible())) &&
        enter) {
        btnAggiungiClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAlimenti::paintEvent(QPaintEvent *) { paintFoodsBackground(this); }
