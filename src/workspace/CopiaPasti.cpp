/*
 * Copies meal texts and their food lists from another diary card into the card on screen. The
 * dialog lists the cards from MealCopy::lastCards, with cards_ kept row for row in step with the
 * table, and can add at the top a card found through the calendar. Copia passes the current row's
 * card and the ticked meals to CopiaPasti::copy. That function asks before replacing filled meals,
 * writes the copied meal fields and the total calories into the workspace, and hands back the
 * session's meals. repeatYesterday runs the same copy on all five meals of the latest earlier
 * card.
 */
#include "workspace/CopiaPasti.h"

#include "storage/Formats.h"
#include "trend/Trend.h"
#include "ui/DialogParts.h"
#include "ui/DiaryWorkspace.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/SafeConnect.h"
#include "workspace/Calendario.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {
using DialogParts::Kind;
constexpr QSize kClient{900, 560};
// Indexed by meal number 0 to 4, in the same order as the meal fields that follow
// Scheda::Colazione, the table's meal columns and the check boxes.
const std::array<const char *, 5> kMealNames = {"Colazione", "Spuntino", "Pranzo", "Merenda",
                                                "Cena"};
const char *const kHint = "Scegliere la scheda da cui copiare e i pasti da copiare, quindi "
                          "premere \"Copia\" (Invio). La scheda corrente si salva poi con "
                          "\"Salva\".";
const DialogParts::Face kLabelFace{"Verdana", 10, true};

// clang-format off
const DialogParts::Row kPanel[] = {
    {.kind = Kind::Banner, .name = "lblTitolo", .place = {0, 0, 880, 40},
     .text = "Copia i pasti da un'altra scheda"},
    {.kind = Kind::Label, .name = "lblSchede", .place = {6, 48, 500, 22},
     .text = "&Ultime schede (o un altro giorno dal calendario):", .face = kLabelFace,
     .colour = &Look::kDarkBlue, .buddy = "tblSchede"},
    {.kind = Kind::Button, .name = "btnCalendario", .place = {700, 44, 180, 30},
     .text = "Altro giorno...", .accessible = "Scegli un altro giorno dal calendario",
     .tip = "Cerca la scheda di un giorno scelto sul calendario."},
    {.kind = Kind::Label, .name = "lblPasti", .place = {6, 408, 200, 24},
     .text = "Pasti da copiare:", .face = kLabelFace, .colour = &Look::kDarkBlue},
    {.kind = Kind::Label, .name = "lblSuggerimento", .place = {6, 444, 874, 40}, .text = kHint,
     .face = {"Verdana", 9}, .colour = &Look::kDarkBlue, .wrap = true},
};
const DialogParts::Row kButtons[] = {
    {.kind = Kind::Button, .name = "btnCopia", .place = {660, 518, 112, 34}, .text = "Copia"},
    {.kind = Kind::Button, .name = "btnAnnulla", .place = {780, 518, 112, 34}, .text = "Annulla"},
};
// clang-format on

QString mealText(const TScheda &card, int meal) {
    // Relies on the five meal text fields being consecutive from Scheda::Colazione; meal must be 0
    // to 4.
    return Formats::trim(card[Scheda::Colazione + meal]);
}
} // namespace

TfrmCopiaPasti::TfrmCopiaPasti(DiaryWorkspace *workspace)
    : FixedDialog(workspace->ownerWidget(), "frmCopiaPasti", " Copia da...", kClient,
                  {10, 10, 880, 490}),
      workspace_(workspace) {
    setShade(Look::kSteelBlue, Qt::white);
    DialogParts::Parts parts(panel(), kPanel);
    parts.place(this, kButtons);
    // Kept so that showHint can later replace the text of the hint.
    lblSuggerimento = parts.get<QLabel>("lblSuggerimento");

    // Column 0 holds the date and columns 1 to 5 the meals in kMealNames order, which is the
    // layout addCard fills.
    tblSchede = new QTableWidget(0, 6, panel());
    tblSchede->setObjectName("tblSchede");
    tblSchede->setAccessibleName(QStringLiteral("Ultime schede"));
    tblSchede->setGeometry(6, 76, 874, 324);
    tblSchede->setFont(Look::font("Verdana", 9));
    tblSchede->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Colazione"),
                                          QStringLiteral("Spuntino"), QStringLiteral("Pranzo"),
                                          QStringLiteral("Merenda"), QStringLiteral("Cena")});
    tblSchede->verticalHeader()->hide();
    // Single-row selection with no editing: the table only chooses a card and never changes one.
    tblSchede->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblSchede->setSelectionMode(QAbstractItemView::SingleSelection);
    tblSchede->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblSchede->setWordWrap(true);
    // The date column keeps a fixed width of 94 pixels, while the five meal columns share the rest
    // equally.
    tblSchede->horizontalHeader()->resizeSection(0, 94);
    for (int c = 1; c < 6; ++c)
        tblSchede->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    if (auto *l = parts.get<QLabel>("lblSchede"))
        l->setBuddy(tblSchede);

    // Meal m's box sits at x 210 + 134·m, so Colazione is at 210 and Cena at 746, and all start
    // ticked; by default Copia takes all five meals.
    for (int m = 0; m < 5; ++m) {
        auto *c = new QCheckBox(QString::fromLatin1(kMealNames[m]), panel());
        c->setObjectName(QStringLiteral("chk%1").arg(QString::fromLatin1(kMealNames[m])));
        c->setFont(Look::font("Verdana", 10));
        c->setGeometry(210 + m * 134, 408, 130, 24);
        c->setChecked(true);
        chkPasti[std::size_t(m)] = c;
    }

    // Cards are appended in the order lastCards returns them, each becoming the next row.
    for (const MealCopy::Listed &card : MealCopy::lastCards(workspace->diaryPath()))
        addCard(card, false);
    // With no listed cards, the hint points to the calendar instead of the usual instructions.
    if (tblSchede->rowCount() > 0)
        tblSchede->selectRow(0);
    else
        showHint(QStringLiteral("L'archivio non contiene schede: scegliere un giorno dal "
                                "calendario."));

    auto *btnCopia = parts.get<QPushButton>("btnCopia");
    auto *btnCalendario = parts.get<QPushButton>("btnCalendario");
    // Copia is the default button, so Enter in the dialog copies, as the hint tells the user.
    btnCopia->setDefault(true);
    Safe::connect(btnCopia, &QPushButton::clicked, this, &TfrmCopiaPasti::btnCopiaClick);
    Safe::connect(parts.get<QPushButton>("btnAnnulla"), &QPushButton::clicked, this,
                  &QDialog::reject);
    Safe::connect(btnCalendario, &QPushButton::clicked, this, &TfrmCopiaPasti::btnCalendarioClick);
    // A double click on any cell runs Copia; the row and column it passes are ignored, because
    // btnCopiaClick reads the current row.
    Safe::connect(tblSchede, &QTableWidget::cellDoubleClicked, this,
                  [this](int, int) { btnCopiaClick(); });
    // Keyboard order: table, calendar button, the five meal boxes in meal order, then Copia.
    QWidget::setTabOrder(tblSchede, btnCalendario);
    QWidget *last = btnCalendario;
    for (QCheckBox *c : chkPasti) {
        QWidget::setTabOrder(last, c);
        last = c;
    }
    QWidget::setTabOrder(last, btnCopia);
    tblSchede->setFocus();
}

void TfrmCopiaPasti::showHint(const QString &hint) { lblSuggerimento->setText(hint); }

void TfrmCopiaPasti::addCard(const MealCopy::Listed &card, bool first) {
    // With first the card goes to the top, as a card found by the calendar does; otherwise it goes
    // after the last row.
    const int row = first ? 0 : tblSchede->rowCount();
    tblSchede->insertRow(row);
    // cards_ gets the same index as the table row, so cards_[row] stays the card shown in that
    // row; the table and the list must always be inserted together.
    cards_.insert(row, card);
    tblSchede->setItem(row, 0, new QTableWidgetItem(Formats::trim(card.card[Scheda::Data])));
    for (int m = 0; m < 5; ++m) {
        auto *item = new QTableWidgetItem(mealText(card.card, m));
        // The tool tip repeats the whole meal text, which a narrow stretched column may cut short.
        item->setToolTip(item->text());
        tblSchede->setItem(row, m + 1, item);
    }
}

// Returns the numbers of the ticked meals in increasing order, and an empty list when nothing is
// ticked.
QList<int> TfrmCopiaPasti::chosenMeals() const {
    QList<int> meals;
    for (int m = 0; m < 5; ++m)
        if (chkPasti[std::size_t(m)]->isChecked())
            meals.append(m);
    return meals;
}

void TfrmCopiaPasti::btnCalendarioClick() {
    TfrmCalendario cal(workspace_, CalendarField::None);
    // Cancelling the calendar leaves the list and the current row as they were.
    if (cal.exec() != QDialog::Accepted)
        return;
    const QDate day = cal.selectedDate();
    const MealCopy::Listed card = MealCopy::onDate(workspace_->diaryPath(), day);
    // A negative position is how MealCopy::onDate reports that no card has that date.
    if (card.position < 0) {
        Msg::information(
            this, QStringLiteral("Nessuna scheda in archivio è del %1.").arg(Formats::date(day)));
        return;
    }
    // The row is found before a card is added: adding one moves the list.
    int row = int(std::find_if(cards_.cbegin(), cards_.cend(),
                               [&](const auto &c) { return c.position == card.position; }) -
                  cards_.cbegin());
    if (row == cards_.size()) {
        addCard(card, true);
        row = 0;
    }
    // The current row is the one "Copia" takes; selectRow() alone would leave
    // it where it was.
    tblSchede->setCurrentCell(row, 0);
    tblSchede->setFocus();
}

void TfrmCopiaPasti::btnCopiaClick() {
    const int row = tblSchede->currentRow();
    // currentRow() is -1 when no row is current; both bounds are checked before cards_ is indexed.
    if (row < 0 || row >= cards_.size()) {
        Msg::information(this, QStringLiteral("Scegliere la scheda da cui copiare i pasti."));
        return;
    }
    // The meals come from the check boxes at the moment Copia is pressed.
    const QList<int> meals = chosenMeals();
    if (meals.isEmpty()) {
        Msg::information(this, QStringLiteral("Scegliere almeno un pasto da copiare."));
        return;
    }
    // The dialog closes only when copy returns true; after Annulla on the overwrite question it
    // stays open so the user can choose again.
    if (CopiaPasti::copy(*workspace_, cards_[row], meals, this))
        accept();
}

bool CopiaPasti::copy(DiaryWorkspace &workspace, const MealCopy::Listed &from,
                      const QList<int> &meals, QWidget *asker) {
    // The target card is read from the fields as they are on screen, so unsaved typing counts when
    // deciding which meals are already filled.
    TScheda to = workspace.cardFromFields();
    QList<int> chosen = meals;
    // filled holds those of the chosen meals that already have something in the target; its names,
    // joined with ", ", go into the question.
    if (const QList<int> filled = MealCopy::filled(to, meals); !filled.isEmpty()) {
        QStringList names;
        for (int m : filled)
            names << QString::fromLatin1(kMealNames[std::size_t(m)]);
        const QString which = names.join(QStringLiteral(", "));
        // Singular or plural wording, chosen by how many meals are filled.
        const QString text =
            filled.size() == 1
                ? QStringLiteral("Il pasto %1 della scheda corrente contiene già dei dati. "
                                 "Sostituirlo con quello del %2?\n\n"
                                 "Sì: lo sostituisce. No: lo lascia com'è e copia gli altri.")
                : QStringLiteral("I pasti %1 della scheda corrente contengono già dei dati. "
                                 "Sostituirli con quelli del %2?\n\n"
                                 "Sì: li sostituisce. No: li lascia come sono e copia gli "
                                 "altri.");
        // The second placeholder is the source card's date as stored, trimmed.
        switch (Msg::ask(asker, text.arg(which, Formats::trim(from.card[Scheda::Data])))) {
        case Msg::Answer::Yes:
            break;
        case Msg::Answer::No:
            // No drops only the filled meals: with chosen {0, 1, 2} and filled {1}, chosen becomes
            // {0, 2}.
            chosen.removeIf([&](int m) { return filled.contains(m); });
            break;
        // Any other answer, such as Annulla or closing the question, copies nothing and returns
        // false.
        default:
            return false;
        }
    }
    // Reached when No was answered and every chosen meal was filled; returning true still closes
    // the dialog.
    if (chosen.isEmpty())
        return true; // every meal kept, as answered
    QString problem;
    // A problem loading the source card's foods is shown as a warning but does not stop the copy,
    // which goes on with whatever fromMeals holds.
    const CardMeals fromMeals = MealMemory::forCard(workspace.diaryPath(), from.card, &problem);
    if (!problem.isEmpty())
        Msg::warning(asker, problem);
    // A copy of the session's meals is changed by MealCopy::copy and then handed back whole
    // through setMeals.
    CardMeals toMeals = workspace.session().meals();
    MealCopy::copy(from.card, fromMeals, to, toMeals, chosen);
    // Only the fields of the chosen meals are written back; the other meals' fields keep the text
    // they already have on screen.
    for (int m : chosen)
        for (int f : MealMemory::fields(m))
            workspace.setFieldText(f, to[f]);
    // The total calories field is taken from to as well, whichever meals were copied.
    workspace.setFieldText(Scheda::TotKcal, to[Scheda::TotKcal]);
    workspace.setMeals(toMeals);
    return true;
}

void CopiaPasti::repeatYesterday(DiaryWorkspace &workspace) {
    // The card's date is read with the trend parser; an empty or unreadable date falls back to
    // today, so the latest card before today is used.
    QDate day = Trend::parseDate(Formats::trim(workspace.fieldText(Scheda::Data)).toLatin1());
    if (!day.isValid())
        day = QDate::currentDate();
    const MealCopy::Listed from = MealCopy::latestBefore(workspace.diaryPath(), day);
    // A negative position means the diary holds no card dated before that day.
    if (from.position < 0) {
        Msg::information(workspace.ownerWidget(),
                         QStringLiteral("In archivio non c'è nessuna scheda precedente al %1 da "
                                        "cui copiare i pasti.")
                             .arg(Formats::date(day)));
        return;
    }
    // All five meals are requested; copy still asks before replacing any filled meal, and its
    // result is not needed here.
    copy(workspace, from, {0, 1, 2, 3, 4}, workspace.ownerWidget());
}

void CopiaPasti::open(DiaryWorkspace &workspace) {
    // The dialog lives on the stack and exec() blocks until Copia, Annulla or a close.
    TfrmCopiaPasti frm(&workspace);
    frm.exec();
}
