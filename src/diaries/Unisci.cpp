/*
 * Shows the merge screen for a Merge::Session: every difference between the diary and the other
 * file, a choice for each conflict, and the merge itself once the user agrees. MergeRows flattens
 * the session into one list model: the personal-data items of each side file first, then card
 * conflicts, then added cards by date. It reads every cell from the session when asked. TfrmUnisci
 * shows the current row's fields side by side in tblDettaglio, writes the radio choices and the
 * all-conflicts buttons straight into the session, then refreshes the affected rows. Applica calls
 * session.apply and closes or stays open according to its result.
 */
#include "diaries/Unisci.h"

#include "help/Guida.h"
#include "merge/MergeSession.h"
#include "merge/SheetImport.h"
#include "storage/Backups.h"
#include "storage/Formats.h"
#include "storage/Scheda.h"
#include "ui/ClickablePicture.h"
#include "ui/DialogParts.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/PrintProgress.h"
#include "ui/SafeConnect.h"

#include <QButtonGroup>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>
#include <tuple>

using CardMatch::Choice;

namespace {
// Button-group ids of the three radio buttons; choose() maps them onto the session's choices.
enum Option { kNostra, kLoro, kEntrambe };

// Hints shown in panInfo by showRow, one for each kind of row and one for an empty list.
const QString kHintConflitto =
    QStringLiteral("Stessa data, campi diversi (in giallo): scegliere quale scheda tenere, o "
                   "tutte e due.");
const QString kHintAggiunta =
    QStringLiteral("Scheda che c'è solo nell'altro file: con Applica si aggiunge al diario.");
const QString kHintDato = QStringLiteral("Dato del file accanto al diario: un valore diverso si "
                                         "sceglie, uno nuovo si aggiunge.");
const QString kHintVuoto = QStringLiteral("L'altro file non porta nulla di nuovo: tutte le sue "
                                          "schede sono già nel diario.");

using DialogParts::Kind;
const QColor kWhite{Qt::white};

// clang-format off
const DialogParts::Row kRows[] = {
    {.kind = Kind::Banner, .name = "imgLogo", .place = {10, 10, 930, 50}, .text = "UNISCI DIARIO"},
    {.kind = Kind::Clickable, .name = "imgGuida", .place = {950, 15, 40, 40},
     .text = ":/icons/guida.svg", .tip = "Guida"},
    {.kind = Kind::Label, .name = "lblRiepilogo", .place = {14, 66, 972, 48},
     .face = {"Verdana", 10}, .wrap = true},
    {.kind = Kind::Gradient, .name = "shpElenco", .place = {10, 120, 400, 430}},
    {.kind = Kind::Table, .name = "tblElenco", .place = {8, 8, 384, 414},
     .accessible = "Schede e dati dell'altro file", .in = "shpElenco"},
    {.kind = Kind::Gradient, .name = "shpDettaglio", .place = {420, 120, 570, 430}},
    {.kind = Kind::Label, .name = "lblDettaglio", .place = {10, 6, 550, 22},
     .face = {"Verdana", 10, true}, .colour = &kWhite, .wrap = true, .in = "shpDettaglio"},
    {.kind = Kind::TableWidget, .name = "tblDettaglio", .place = {8, 32, 554, 290},
     .face = {"Verdana", 9}, .accessible = "Confronto dei campi", .in = "shpDettaglio"},
    {.kind = Kind::Radio, .name = "optNostra", .place = {14, 330, 300, 24},
     .text = "Tieni &questo diario", .face = {"Verdana", 10}, .in = "shpDettaglio"},
    {.kind = Kind::Radio, .name = "optLoro", .place = {14, 356, 300, 24},
     .text = "Prendi l'&altro file", .face = {"Verdana", 10}, .in = "shpDettaglio"},
    {.kind = Kind::Radio, .name = "optEntrambe", .place = {14, 382, 300, 24},
     .text = "Tieni &entrambe le schede", .face = {"Verdana", 10}, .in = "shpDettaglio"},
    {.kind = Kind::Button, .name = "btnTuttiNostri", .place = {320, 334, 240, 30},
     .text = "Tutti i conflitti: questo diario", .in = "shpDettaglio"},
    {.kind = Kind::Button, .name = "btnTuttiLoro", .place = {320, 372, 240, 30},
     .text = "Tutti i conflitti: l'altro file", .in = "shpDettaglio"},
    {.kind = Kind::Box, .name = "shpInfo", .place = {10, 558, 980, 32},
     .text = "background: %1; border-radius: 4px;", .colour = &Look::kMediumBlue},
    {.kind = Kind::Label, .name = "panInfo", .place = {10, 4, 960, 24}, .face = {"Verdana", 10},
     .colour = &kWhite, .in = "shpInfo"},
    {.kind = Kind::Button, .name = "btnApplica", .place = {770, 606, 105, 36}, .text = "Applica"},
    {.kind = Kind::Button, .name = "btnAnnulla", .place = {885, 606, 105, 36}, .text = "Annulla"},
};
// clang-format on
} // namespace

// Rows come in three blocks: every item of every side diff in order, then one row per card
// conflict, then one row per added card. Each Row keeps only its kind, side and position; data()
// looks the content up in the session, so a choice made later shows up without rebuilding the
// model.
MergeRows::MergeRows(Merge::Session &session, QObject *parent)
    : QAbstractTableModel(parent), session_(session) {
    const auto &sides = session.sides();
    for (std::size_t d = 0; d < sides.size(); ++d)
        for (qsizetype i = 0; i < sides[d].items.size(); ++i)
            rows_.push_back({Kind::Side, int(d), i});
    const CardMatch::Result &r = session.cards();
    for (std::size_t c = 0; c < r.conflicts.size(); ++c)
        rows_.push_back({Kind::Conflict, 0, qint64(c)});
    // Added cards by date, the undated ones last, each in the other file's order.
    std::vector<qint64> added = r.added;
    const auto &keys = session.theirsKeys();
    std::stable_sort(added.begin(), added.end(), [&keys](qint64 a, qint64 b) {
        const qint32 x = keys[std::size_t(a)].day, y = keys[std::size_t(b)].day;
        // Days 5, 0, 2, 0 become 2, 5, 0, 0: the tuple places day 0 last, and stable_sort keeps
        // equal days in the order of r.added.
        return std::tuple(x == 0, x) < std::tuple(y == 0, y);
    });
    for (const qint64 j : added)
        rows_.push_back({Kind::Added, 0, j});
}

// Repaints all columns of one row, for example after its choice changed.
void MergeRows::refresh(int r) { emit dataChanged(index(r, 0), index(r, kColumns - 1)); }

void MergeRows::refreshAll() {
    // Guards the empty model, where the last row index would be −1.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

// The model is a flat table: a valid parent has no children.
int MergeRows::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int MergeRows::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : kColumns;
}

// k indexes our card keys or the other file's; day is a Julian day number, where 0 marks a card
// with no date.
QString MergeRows::date(bool theirs, qint64 k) const {
    const auto &keys = theirs ? session_.theirsKeys() : session_.oursKeys();
    const qint32 day = keys[std::size_t(k)].day;
    return day == 0 ? QStringLiteral("senza data") : Formats::date(QDate::fromJulianDay(day));
}

QVariant MergeRows::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    const Row &row = rows_[std::size_t(index.row())];
    // Side and conflict rows are bold on Alice blue; added rows are plain on the default
    // background.
    if (role == Qt::FontRole) {
        QFont f = Look::font("Verdana", 10, row.kind != Kind::Added);
        return f;
    }
    if (role == Qt::BackgroundRole)
        return row.kind == Kind::Added ? QVariant() : QVariant(Look::kAliceBlue);
    // Accessible text gives the same words as the display, so a screen reader reads what is shown.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (row.kind) {
    case Kind::Side: {
        const SideFiles::Diff &d = session_.sides()[std::size_t(row.side)];
        const SideFiles::Item &item = d.items[row.index];
        switch (index.column()) {
        case Esito:
            return item.conflict() ? QStringLiteral("Dato diverso")
                                   : QStringLiteral("Dato aggiunto");
        case Voce:
            return d.kind->title() + QStringLiteral(": ") + item.theirs.label;
        default:
            // The last column says what will be kept: new data is added; conflicting data follows
            // takeTheirs.
            return !item.conflict()  ? QStringLiteral("Si aggiunge")
                   : item.takeTheirs ? QStringLiteral("Altro file")
                                     : QStringLiteral("Questo diario");
        }
    }
    case Kind::Conflict: {
        const CardMatch::Conflict &c = session_.cards().conflicts[std::size_t(row.index)];
        switch (index.column()) {
        case Esito:
            return QStringLiteral("In conflitto");
        case Voce:
            // A conflict row shows the date of the diary's own card.
            return date(false, c.ours);
        default:
            return c.choice == Choice::KeepOurs     ? QStringLiteral("Questo diario")
                   : c.choice == Choice::TakeTheirs ? QStringLiteral("Altro file")
                                                    : QStringLiteral("Entrambe");
        }
    }
    case Kind::Added:
        switch (index.column()) {
        case Esito:
            return QStringLiteral("Aggiunta");
        case Voce:
            // For added rows, index is already a position among the other file's cards.
            return date(true, row.index);
        default:
            return QStringLiteral("Si aggiunge");
        }
    }
    return {};
}

QVariant MergeRows::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Esito:
        return QStringLiteral("Esito");
    case Voce:
        return QStringLiteral("Data o dato");
    default:
        return QStringLiteral("Si tiene");
    }
}

// rows_ has the dialog as its parent, so the model lives as long as the window that uses it.
TfrmUnisci::TfrmUnisci(Merge::Session &session, const QString &other, QWidget *owner)
    : FixedDialog(owner, "frmUnisci", QStringLiteral(" Nutrevo - Unisci diario"), QSize(1000, 660)),
      session_(session), rows_(new MergeRows(session, this)) {
    const DialogParts::Parts parts(panel(), kRows);
    lblRiepilogo = parts.get<QLabel>("lblRiepilogo");
    tblElenco = parts.get<QTableView>("tblElenco");
    lblDettaglio = parts.get<QLabel>("lblDettaglio");
    tblDettaglio = parts.get<QTableWidget>("tblDettaglio");
    optNostra = parts.get<QRadioButton>("optNostra");
    optLoro = parts.get<QRadioButton>("optLoro");
    optEntrambe = parts.get<QRadioButton>("optEntrambe");
    btnTuttiNostri = parts.get<QPushButton>("btnTuttiNostri");
    btnTuttiLoro = parts.get<QPushButton>("btnTuttiLoro");
    panInfo = parts.get<QLabel>("panInfo");
    parts.tabOrder({"tblElenco", "optNostra", "optLoro", "optEntrambe", "btnTuttiNostri",
                    "btnTuttiLoro", "tblDettaglio", "btnApplica", "btnAnnulla"});

    const CardMatch::Result &r = session.cards();
    // Side items are split into conflicts and additions for the summary, and to decide whether the
    // all-conflicts buttons have anything to do.
    qint64 sideAdded = 0, sideConflicts = 0;
    for (const SideFiles::Diff &d : session.sides())
        for (const SideFiles::Item &i : d.items)
            ++(i.conflict() ? sideConflicts : sideAdded);
    lblRiepilogo->setTextFormat(Qt::RichText);
    // The label is rich text, so both names are HTML-escaped; a name containing "<" would
    // otherwise be read as markup.
    lblRiepilogo->setText(
        QStringLiteral("Nel diario <b>%1</b> dall'altro file <b>%2</b>: <b>%3</b> schede da "
                       "aggiungere, <b>%4</b> in conflitto, %5 già uguali; %6 schede solo nel "
                       "diario restano come sono. Dati personali: %7 da aggiungere, %8 diversi.")
            .arg(session.name().toHtmlEscaped(), other.toHtmlEscaped())
            .arg(r.added.size())
            .arg(r.conflicts.size())
            .arg(r.identical)
            .arg(r.oursOnly)
            .arg(sideAdded)
            .arg(sideConflicts));

    tblElenco->setModel(rows_);
    tblElenco->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblElenco->setSelectionMode(QAbstractItemView::SingleSelection);
    tblElenco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblElenco->setWordWrap(false);
    tblElenco->verticalHeader()->hide();
    // Rows of one height: a list of 100,000 cards is never measured.
    tblElenco->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tblElenco->verticalHeader()->setDefaultSectionSize(24);
    tblElenco->horizontalHeader()->setFont(Look::font("Verdana", 9, true));
    tblElenco->setColumnWidth(MergeRows::Esito, 110);
    tblElenco->setColumnWidth(MergeRows::Voce, 150);
    tblElenco->horizontalHeader()->setStretchLastSection(true);
    tblDettaglio->setColumnCount(2);
    tblDettaglio->setHorizontalHeaderLabels(
        {QStringLiteral("Questo diario"), QStringLiteral("Altro file")});
    tblDettaglio->horizontalHeader()->setFont(Look::font("Verdana", 9, true));
    tblDettaglio->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tblDettaglio->verticalHeader()->setFont(Look::font("Verdana", 9));
    tblDettaglio->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblDettaglio->setWordWrap(false);
    // Both all-conflicts buttons stay disabled when neither cards nor personal data are in
    // conflict.
    const bool anyConflict = !r.conflicts.empty() || sideConflicts > 0;
    btnTuttiNostri->setEnabled(anyConflict);
    btnTuttiLoro->setEnabled(anyConflict);

    // The group reports the id of a clicked radio. idClicked comes only from a click, not from
    // setChecked, so showRow can set the radios without writing to the session.
    auto *group = new QButtonGroup(this);
    group->addButton(optNostra, kNostra);
    group->addButton(optLoro, kLoro);
    group->addButton(optEntrambe, kEntrambe);
    Safe::connect(group, &QButtonGroup::idClicked, this, &TfrmUnisci::choose);
    Safe::connect(parts.get<ClickablePicture>("imgGuida"), &QAbstractButton::clicked, this,
                  &TfrmUnisci::imgGuidaClick);
    Safe::connect(btnTuttiNostri, &QPushButton::clicked, this, [this] { btnTuttiClick(false); });
    Safe::connect(btnTuttiLoro, &QPushButton::clicked, this, [this] { btnTuttiClick(true); });
    Safe::connect(parts.get<QPushButton>("btnApplica"), &QPushButton::clicked, this,
                  &TfrmUnisci::btnApplicaClick);
    Safe::connect(parts.get<QPushButton>("btnAnnulla"), &QPushButton::clicked, this,
                  &TfrmUnisci::btnAnnullaClick);
    // Moving through the list drives the detail pane; an invalid current index shows the empty
    // state.
    Safe::connect(tblElenco->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                  [this](const QModelIndex &now, const QModelIndex &) {
                      showRow(now.isValid() ? now.row() : -1);
                  });
    // Making row 0 current fires currentRowChanged and so calls showRow(0); an empty list shows
    // the empty hint directly.
    if (rows_->rowCount() > 0) {
        tblElenco->setCurrentIndex(rows_->index(0, 0));
    } else {
        showRow(-1);
    }
    tblElenco->setFocus();
}

int TfrmUnisci::currentRow() const {
    const QModelIndex i = tblElenco->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Rebuilds the detail pane and the radios for row r, or the empty state when r is −1.
void TfrmUnisci::showRow(int r) {
    tblDettaglio->clearContents();
    const bool any = r >= 0;
    using Kind = MergeRows::Kind;
    const MergeRows::Row *row = any ? &rows_->row(r) : nullptr;
    // Only conflicts enable the radios. Entrambe also needs a card conflict, because personal data
    // keeps one value or the other.
    const bool conflict =
        any && (row->kind == Kind::Conflict ||
                (row->kind == Kind::Side &&
                 session_.sides()[std::size_t(row->side)].items[row->index].conflict()));
    for (QRadioButton *o : {optNostra, optLoro, optEntrambe})
        o->setEnabled(conflict);
    optEntrambe->setEnabled(conflict && row->kind == Kind::Conflict);
    if (!any) {
        tblDettaglio->setRowCount(0);
        lblDettaglio->setText(QString());
        panInfo->setText(kHintVuoto);
        return;
    }
    QStringList labels, ours, theirs;
    if (row->kind == Kind::Side) {
        const SideFiles::Diff &d = session_.sides()[std::size_t(row->side)];
        const SideFiles::Item &item = d.items[row->index];
        // A value of several lines (a prescription, a meal's foods) reads a line a row.
        const QStringList o = item.ours.value.split(u'\n'), t = item.theirs.value.split(u'\n');
        // Lines pair up by position, and QStringList::value pads the shorter side with empty
        // strings: 2 lines against 3 give 3 rows, the third empty on our side. Only the first row
        // carries the label.
        for (qsizetype i = 0; i < std::max(o.size(), t.size()); ++i) {
            labels << (i == 0 ? item.theirs.label : QString());
            ours << o.value(i);
            theirs << t.value(i);
        }
        lblDettaglio->setText(d.kind->title());
        panInfo->setText(kHintDato);
        // These calls only mirror takeTheirs; they do not emit idClicked.
        optNostra->setChecked(!item.takeTheirs);
        optLoro->setChecked(item.takeTheirs);
    } else {
        // An added card has no counterpart in the diary: o stays −1, and the diary column stays
        // empty. t is the other file's card.
        qint64 o = -1, t = row->index;
        if (row->kind == Kind::Conflict) {
            const CardMatch::Conflict &c = session_.cards().conflicts[std::size_t(row->index)];
            o = c.ours;
            t = c.theirs;
            (c.choice == Choice::KeepOurs     ? optNostra
             : c.choice == Choice::TakeTheirs ? optLoro
                                              : optEntrambe)
                ->setChecked(true);
        }
        // A card that is not exactly Scheda::kSize bytes is shown with empty fields instead of
        // being read.
        const QByteArray a = o >= 0 ? session_.oursCard(o) : QByteArray();
        const QByteArray b = session_.theirsCard(t);
        for (int f = 0; f < Scheda::kFieldCount; ++f) {
            labels << SheetImport::headerOf(f);
            ours << (a.size() == Scheda::kSize ? Scheda::readField(a.constData(), f) : QString());
            theirs << (b.size() == Scheda::kSize ? Scheda::readField(b.constData(), f) : QString());
        }
        // Card positions are shown counting from 1, so index 0 reads "scheda 1".
        lblDettaglio->setText(
            row->kind == Kind::Conflict
                ? QStringLiteral("Scheda %1 in conflitto (scheda %2 del diario, "
                                 "%3 dell'altro file)")
                      .arg(
                          rows_->data(rows_->index(r, MergeRows::Voce), Qt::DisplayRole).toString())
                      .arg(o + 1)
                      .arg(t + 1)
                : QStringLiteral("Scheda da aggiungere (scheda %1 dell'altro "
                                 "file)")
                      .arg(t + 1));
        panInfo->setText(row->kind == Kind::Conflict ? kHintConflitto : kHintAggiunta);
    }
    tblDettaglio->setRowCount(int(labels.size()));
    tblDettaglio->setVerticalHeaderLabels(labels);
    for (int i = 0; i < labels.size(); ++i) {
        // Added rows are never highlighted, since there is nothing to compare them with. Differing
        // fields get yellow, bold and an accessible "diverso".
        const bool differs = row->kind != Kind::Added && ours[i] != theirs[i];
        for (int c = 0; c < 2; ++c) {
            auto *cell = new QTableWidgetItem(c == 0 ? ours[i] : theirs[i]);
            // The tooltip repeats the full text, because word wrap is off and long values are cut.
            cell->setToolTip(cell->text());
            if (differs) {
                cell->setBackground(Look::kYellow);
                QFont bold = tblDettaglio->font();
                bold.setBold(true);
                cell->setFont(bold);
                cell->setData(Qt::AccessibleDescriptionRole, QStringLiteral("diverso"));
            }
            tblDettaglio->setItem(i, c, cell);
        }
    }
}

// Writes the clicked option into the current row's entry in the session, then repaints that row.
void TfrmUnisci::choose(int option) {
    const int r = currentRow();
    if (r < 0)
        return;
    const MergeRows::Row &row = rows_->row(r);
    if (row.kind == MergeRows::Kind::Side) {
        SideFiles::Item &item = session_.sides()[std::size_t(row.side)].items[row.index];
        // Added personal data has no choice; only a conflicting item takes the option.
        if (item.conflict())
            item.takeTheirs = option == kLoro;
    } else if (row.kind == MergeRows::Kind::Conflict) {
        // kEntrambe maps to KeepBoth; showRow enables it only for card conflicts.
        session_.cards().conflicts[std::size_t(row.index)].choice =
            option == kNostra ? Choice::KeepOurs
            : option == kLoro ? Choice::TakeTheirs
                              : Choice::KeepBoth;
    }
    rows_->refresh(r);
}

// Sets every card conflict to one side. For side items, takeTheirs becomes true only on conflicts,
// so added data keeps false either way.
void TfrmUnisci::btnTuttiClick(bool theirs) {
    for (CardMatch::Conflict &c : session_.cards().conflicts)
        c.choice = theirs ? Choice::TakeTheirs : Choice::KeepOurs;
    for (SideFiles::Diff &d : session_.sides())
        for (SideFiles::Item &i : d.items)
            i.takeTheirs = theirs && i.conflict();
    rows_->refreshAll();
    // Re-reads the current row so that its radios match the new choices.
    showRow(currentRow());
}

void TfrmUnisci::btnApplicaClick() {
    // The wait cursor lasts only for the apply, so it is gone before any message box opens.
    Merge::Session::Outcome out;
    {
        const WaitCursor wait;
        out = session_.apply(QDateTime::currentDateTime());
    }
    using R = Merge::Session::Result;
    const CardMatch::Result &r = session_.cards();
    switch (out.result) {
    case R::Written: {
        // Counts conflicts not kept as ours, so both TakeTheirs and KeepBoth count as resolved
        // with the other file.
        qint64 taken = 0;
        for (const CardMatch::Conflict &c : r.conflicts)
            taken += c.choice != Choice::KeepOurs;
        Msg::information(
            this,
            QStringLiteral("Il diario \"%1\" è stato unito: %2 schede aggiunte, %3 conflitti "
                           "risolti con l'altro file. Il diario com'era prima è tra le sue "
                           "copie di sicurezza, nella cartella \"%4\".")
                .arg(session_.name())
                .arg(r.added.size())
                .arg(taken)
                .arg(QDir::toNativeSeparators(Backups::folderOf(
                    QFileInfo(session_.diaryPath()).absolutePath() + u'/', session_.name()))));
        // Set for Unchanged too: either way, the diary now holds the other file's cards.
        merged_ = true;
        accept();
        return;
    }
    case R::Unchanged:
        Msg::information(this, QStringLiteral("Il diario \"%1\" contiene già tutto ciò che c'è "
                                              "nell'altro file: non è stato cambiato nulla.")
                                   .arg(session_.name()));
        merged_ = true;
        accept();
        return;
    case R::Changed:
        // The comparison no longer holds: it must be made again.
        Msg::warning(this, out.message);
        // Rejected ends this screen; its choices belonged to a comparison that no longer matches
        // the files.
        reject();
        return;
    // On Locked or Failed the window stays open with every choice in place, so Applica can be
    // pressed again.
    case R::Locked:
    case R::Failed:
        Msg::warning(this, out.message);
        return;
    }
}

void TfrmUnisci::btnAnnullaClick() { reject(); }

void TfrmUnisci::imgGuidaClick() { showHelp(this, HelpTopic::Merge); }
