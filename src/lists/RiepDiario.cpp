#include "lists/RiepDiario.h"

#include "lists/SummaryList.h"
#include "ui/DialogParts.h"
#include "ui/FieldEvents.h"
#include "ui/MessageFunnel.h"
#include "ui/SafeConnect.h"

#include <QColor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

QString TfrmRiepDiario::previousSearch_;

namespace {
using DialogParts::Kind;
const QColor kCrimson{0xDC, 0x14, 0x3C};

// clang-format off
const DialogParts::Row kRows[] = {
    {.kind = Kind::Box, .name = "shpLente", .place = {14, 72, 56, 56},
     .text = "background: white; border-radius: 6px;"},
    {.kind = Kind::Button, .name = "btnStampa", .place = {584, 508, 126, 36}, .text = "Stampa"},
    {.kind = Kind::Button, .name = "btnChiudi", .place = {722, 508, 126, 36}, .text = "Chiudi"},
    {.kind = Kind::Gradient, .name = "shpSfondo", .place = {80, 72, 768, 56}},
    {.kind = Kind::Banner, .name = "imgLogo", .place = {14, 10, 834, 52},
     .text = "TROVA SCHEDE IN ARCHIVIO"},
    {.kind = Kind::Picture, .name = "imgLente", .place = {8, 8, 40, 40}, .text = ":/icons/trova.svg",
     .in = "shpLente"},
    {.kind = Kind::Edit, .name = "txtTrova", .place = {92, 82, 600, 36},
     .face = {"Verdana", 12, true}, .accessible = "Testo da cercare"},
    {.kind = Kind::Button, .name = "btnTrova", .place = {706, 82, 130, 36}, .text = "Trova"},
    // Under the search field: what a search that found nothing looked for.
    {.kind = Kind::Label, .name = "lblNessuna", .place = {80, 130, 768, 22},
     .face = {"Verdana", 10, true}, .colour = &kCrimson},
    {.kind = Kind::Gradient, .name = "shpLista", .place = {14, 154, 834, 292}},
    {.kind = Kind::List, .name = "lstRecords", .place = {24, 164, 814, 272}},
    {.kind = Kind::Label, .name = "lblRigo03", .place = {14, 452, 834, 22},
     .text = "Fare doppio clic su una voce in elenco per richiamare la scheda",
     .face = {"Verdana", 10}, .colour = &kCrimson, .align = Qt::AlignCenter},
    {.kind = Kind::Label, .name = "icoIstruzioni", .place = {14, 480, 560, 72},
     .text = "1. Digitare una o più parole consecutive della voce da trovare e premere Trova.\n"
             "2. Premere di nuovo Trova per passare alla voce successiva che contiene la "
             "stessa chiave di ricerca.",
     .face = {"Verdana", 9}, .wrap = true},
};
// clang-format on
} // namespace

TfrmRiepDiario::TfrmRiepDiario(DiaryWorkspace *workspace)
    : RecordListWindow(workspace, QStringLiteral(" Trova schede in archivio"), QSize(862, 560)) {
    setObjectName("frmRiepDiario");
    const DialogParts::Parts parts(container(), kRows);
    btnStampa = parts.get<QPushButton>("btnStampa");
    btnChiudi = parts.get<QPushButton>("btnChiudi");
    btnTrova = parts.get<QPushButton>("btnTrova");
    txtTrova = parts.get<QLineEdit>("txtTrova");
    lblNessuna = parts.get<QLabel>("lblNessuna");
    setUpList(parts.get<QListView>("lstRecords"));
    parts.tabOrder({"txtTrova", "lstRecords", "btnStampa", "btnTrova", "btnChiudi"});

    FieldEvents::onKeyDown(txtTrova, [this](QKeyEvent *k) { return txtTrovaKeyDown(k->key()); });
    Safe::connect(btnTrova, &QPushButton::clicked, this, &TfrmRiepDiario::btnTrovaClick);
    Safe::connect(btnStampa, &QPushButton::clicked, this, &TfrmRiepDiario::btnStampaClick);
    Safe::connect(btnChiudi, &QPushButton::clicked, this, &TfrmRiepDiario::btnChiudiClick);
}

void TfrmRiepDiario::showEvent(QShowEvent *event) {
    RecordListWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmRiepDiario::FormShow() {
    previousSearch_.clear();
    txtTrova->clear();
    lblNessuna->clear();
    fillList();
    txtTrova->setFocus();
}

// Enter moves to Trova without searching; a further Enter or space presses it.
bool TfrmRiepDiario::txtTrovaKeyDown(int key) {
    if (!FieldEvents::isEnter(key))
        return false;
    btnTrova->setFocus();
    return true;
}

void TfrmRiepDiario::btnTrovaClick() {
    const SummaryList &entries = allEntries();
    if (entries.isEmpty()) {
        Msg::plain(this, "Ricerca non applicabile: la lista non contiene nessuna voce.");
        return;
    }
    int selected = selectedRow();
    if (selected < 0) {
        selected = 0;
        selectRow(0);
    }
    // The key as typed, not trimmed: only A to Z are folded.
    const QString key = SummaryList::foldKey(txtTrova->text());
    const int found =
        key == previousSearch_ ? entries.find(key, selected, false) : entries.find(key, 0, true);
    // The first entry selected above only because none was is no match.
    if (found >= 0) {
        selectRow(found);
        lblNessuna->clear();
    } else {
        lblNessuna->setText(
            QString::fromUtf8("Nessuna scheda trovata per «%1»").arg(txtTrova->text()));
    }
    previousSearch_ = key;
}
