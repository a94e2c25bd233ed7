#include "lists/RiepDiario.h"

#include "lists/SummaryModel.h"
#include "ui/DialogParts.h"
#include "ui/FieldEvents.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

QString TfrmRiepDiario::previousSearch_;

TfrmRiepDiario::TfrmRiepDiario(DiaryWorkspace *workspace)
    : RecordListWindow(workspace, QStringLiteral(" Trova schede in archivio"), QSize(862, 560)) {
    setObjectName("frmRiepDiario");
    QWidget *pan = container();

    QWidget *shpLente =
        styledBox(pan, "shpLente", {14, 72, 56, 56}, "background: white; border-radius: 6px;");

    btnStampa = makeButton("btnStampa", "Stampa", {584, 508, 126, 36});
    btnChiudi = makeButton("btnChiudi", "Chiudi", {722, 508, 126, 36});

    DialogParts::gradientBox(pan, "shpSfondo", {80, 72, 768, 56});
    DialogParts::banner(pan, "imgLogo", "TROVA SCHEDE IN ARCHIVIO", {14, 10, 834, 52});

    auto *imgLente = new QLabel(shpLente);
    imgLente->setObjectName("imgLente");
    imgLente->setGeometry(8, 8, 40, 40);
    imgLente->setPixmap(QIcon(":/icons/trova.svg").pixmap(40, 40));

    txtTrova = new QLineEdit(pan);
    txtTrova->setObjectName("txtTrova");
    txtTrova->setGeometry(92, 82, 600, 36);
    txtTrova->setFont(Look::font("Verdana", 12, true));
    txtTrova->setAccessibleName("Testo da cercare");
    FieldEvents::onKeyDown(txtTrova, [this](QKeyEvent *k) { return txtTrovaKeyDown(k->key()); });

    btnTrova = makeButton("btnTrova", "Trova", {706, 82, 130, 36});

    // Under the search field: what a search that found nothing looked for.
    lblNessuna = new QLabel(pan);
    lblNessuna->setObjectName("lblNessuna");
    lblNessuna->setGeometry(80, 130, 768, 22);
    lblNessuna->setFont(Look::font("Verdana", 10, true));
    lblNessuna->setStyleSheet("color: crimson;");

    DialogParts::gradientBox(pan, "shpLista", {14, 154, 834, 292});
    makeList(pan, {24, 164, 814, 272});

    auto *lblRigo03 =
        new QLabel("Fare doppio clic su una voce in elenco per richiamare la scheda", pan);
    lblRigo03->setObjectName("lblRigo03");
    lblRigo03->setGeometry(14, 452, 834, 22);
    lblRigo03->setAlignment(Qt::AlignCenter);
    lblRigo03->setFont(Look::font("Verdana", 10));
    lblRigo03->setStyleSheet("color: crimson;");

    auto *icoIstruzioni = new QLabel(pan);
    icoIstruzioni->setObjectName("icoIstruzioni");
    icoIstruzioni->setGeometry(14, 480, 560, 72);
    icoIstruzioni->setWordWrap(true);
    icoIstruzioni->setFont(Look::font("Verdana", 9));
    icoIstruzioni->setText(QString::fromUtf8(
        "1. Digitare una o più parole consecutive della voce da trovare e premere Trova.\n"
        "2. Premere di nuovo Trova per passare alla voce successiva che contiene la stessa "
        "chiave di ricerca."));

    setTabOrder(txtTrova, lstRecords);
    setTabOrder(lstRecords, btnStampa);
    setTabOrder(btnStampa, btnTrova);
    setTabOrder(btnTrova, btnChiudi);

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
    const SummaryList &entries = model().entries();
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
