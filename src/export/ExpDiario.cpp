/*
 * Shows every card of a diary as a grid, lets cells be edited, and writes the grid to a
 * spreadsheet file in the program folder. The grid model loads the diary only on the first show
 * (showEvent, then FormShow), so the window is already on screen while the cards are read. Export
 * first commits any cell still being edited, asks for confirmation, and then writes under a
 * progress dialog whose callback can cancel the write. A failure shows the writer's own problem
 * text, or a generic warning when it gives none. Success offers to open the file. Hovering a
 * command puts its hint in panInfo, and a mouse move over any watched background widget clears the
 * hint again.
 */
#include "export/ExpDiario.h"

#include "export/ExportGrid.h"
#include "export/Spreadsheet.h"
#include "help/Guida.h"
#include "storage/ProgramFolder.h"
#include "ui/CentredPanel.h"
#include "ui/ClickablePicture.h"
#include "ui/DialogParts.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/OpenURL.h"
#include "ui/PrintProgress.h"
#include "ui/SafeConnect.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace {
const QString kAskExport = QStringLiteral(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di "
    "schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?");
const QString kAskOpen = QStringLiteral("Le schede in archivio sono state esportate con "
                                        "successo.\r\n\r\nSi vuole aprire il file di Excel?");
// Shown only when Spreadsheet::write fails without filling in its problem text.
const QString kFailed = QStringLiteral("Attenzione: il sistema non permette di esportare i "
                                       "dati.\n\r\n\rAccertarsi che il file di Excel non sia "
                                       "già aperto.");
const QString kHintEsporta = QStringLiteral("Esporta l'archivio in formato Microsoft Excel.");
const QString kHintGuida =
    QStringLiteral("Visualizza la pagina della guida sensibile al contesto.");
const QString kHintEsci = QStringLiteral("Esci da questo ambiente di lavoro.");

// The window has a fixed size, and the bands depend on it: shpInfo starts at kHeight - 50 = 510,
// so it covers the bottom 50 px, and the white band spans the full width.
constexpr int kWidth = 862;
constexpr int kHeight = 560;

using DialogParts::Kind;
const QColor kWhite{Qt::white};
const QColor kExcelGreen{0x21, 0x73, 0x46};

// clang-format off
const DialogParts::Row kBands[] = {
    {.kind = Kind::Box, .name = "shpInfo", .place = {0, kHeight - 50, kWidth, 50},
     .text = "background: #6A5ACD;"},
    {.kind = Kind::Label, .name = "panInfo", .place = {14, 0, kWidth - 28, 50},
     .text = "Esportazione archivio in Microsoft Excel.", .face = {"Tahoma", 12},
     .colour = &kWhite, .in = "shpInfo"},
    {.kind = Kind::Box, .name = "shpSfondo", .place = {0, 0, kWidth, 72},
     .text = "background: white;"},
};
// After the commands, on the white band.
const DialogParts::Row kTitle[] = {
    {.kind = Kind::Picture, .name = "icoHand", .place = {642, 18, 36, 36},
     .text = ":/icons/mano.svg", .in = "shpSfondo"},
    {.kind = Kind::Panel, .name = "imgLogo", .place = {12, 8, 600, 56}, .in = "shpSfondo"},
    {.kind = Kind::Picture, .name = "icoExcel", .place = {0, 0, 48, 48},
     .text = ":/icons/excel.svg", .in = "imgLogo"},
    {.kind = Kind::Label, .name = "lblTitolo", .place = {},
     .text = "Esporta diario alimentare in Microsoft Excel", .face = {"Verdana", 15, true},
     .colour = &kExcelGreen, .in = "imgLogo"},
};

// The commands at the right of the white band, as pictures with a hint.
const struct {
    const char *name;
    const char *picture;
    const QString *hint;
    int x;
    // click and hover are member pointers that Safe::connect calls on the dialog. x is the
    // picture's left edge on the white band, so the three pictures sit 56 px apart (690, 746, 802)
    // with a width of 48 each.
    void (TfrmExpDiario::*click)();
    void (TfrmExpDiario::*hover)();
} kCommands[] = {
    {"cmdEsporta", ":/icons/excel.svg", &kHintEsporta, 690, &TfrmExpDiario::cmdEsportaClick,
     &TfrmExpDiario::cmdEsportaMouseMove},
    {"cmdGuida", ":/icons/guida.svg", &kHintGuida, 746, &TfrmExpDiario::cmdGuidaClick,
     &TfrmExpDiario::cmdGuidaMouseMove},
    {"cmdEsci", ":/icons/esci.svg", &kHintEsci, 802, &TfrmExpDiario::cmdEsciClick,
     &TfrmExpDiario::cmdEsciMouseMove},
};
// clang-format on
} // namespace

// The grid view; it can hand a cell still being edited to the grid, so an
// export takes the text the user sees.
class ExportTable : public QTableView {
public:
    using QTableView::QTableView;
    // Does nothing when the current cell has no open editor. commitData stores the editor's text
    // in the model before closeEditor drops the editor, and NoHint keeps the current cell from
    // moving.
    void commitPendingEdit() {
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

TfrmExpDiario::TfrmExpDiario(const QString &diaryPath, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      diaryPath_(diaryPath) {
    setObjectName("frmExpDiario");
    setWindowTitle(" Esporta diario alimentare in Microsoft Excel");
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xEE, 0xED, 0xED));
    setPalette(pal);
    QWidget *pan = makeCentredPanel(this, QSize(kWidth, kHeight));

    // The model is owned by the dialog rather than by the view. The table only displays it, and
    // the export reads the same model.
    grid_ = new ExportGrid(this);
    grdRecords = new ExportTable(pan);
    grdRecords->setObjectName("grdRecords");
    grdRecords->setGeometry(10, 82, kWidth - 20, 418);
    grdRecords->setModel(grid_);
    grdRecords->setAlternatingRowColors(true);
    grdRecords->setFont(Look::font("Tahoma", 10));
    grdRecords->setAccessibleName("Schede del diario");
    // Tab leaves the grid for the commands (the arrows move between cells), so
    // the export can be reached from the keyboard.
    grdRecords->setTabKeyNavigation(false);
    grdRecords->verticalHeader()->hide(); // the "N." column numbers the rows
    grdRecords->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdRecords->verticalHeader()->setDefaultSectionSize(21);
    // Each of the kColumns columns takes the width that ExportGrid gives for it.
    const auto &columns = ExportGrid::columns();
    for (int c = 0; c < ExportGrid::kColumns; ++c)
        grdRecords->setColumnWidth(c, columns[c].width);

    // The bands are created first so that the command pictures can be parented to shpSfondo.
    // kTitle is placed after the commands.
    DialogParts::Parts parts(pan, kBands);
    panInfo = parts.get<QLabel>("panInfo");
    // The hint stays on a single line inside the 50 px band.
    panInfo->setWordWrap(false);
    for (const auto &c : kCommands) {
        auto *p =
            new ClickablePicture(QString::fromLatin1(c.picture), *c.hint, parts.get("shpSfondo"));
        p->setObjectName(QString::fromLatin1(c.name));
        // A y of 12 centres the 48 px picture vertically in the 72 px white band, since (72 - 48)
        // / 2 = 12.
        p->setGeometry(c.x, 12, 48, 48);
        // The hint it sets must not be emptied by the background behind it.
        p->setAttribute(Qt::WA_NoMousePropagation);
        Safe::connect(p, &ClickablePicture::hovered, this, c.hover);
        Safe::connect(p, &QAbstractButton::clicked, this, c.click);
    }
    parts.place(pan, kTitle);
    // The layout gives the icon its natural size and hands the remaining width to the title
    // (stretch 1), so the empty place that kTitle gives lblTitolo is overridden here.
    auto *logo = new QHBoxLayout(parts.get("imgLogo"));
    logo->setContentsMargins(0, 0, 0, 0);
    logo->addWidget(parts.get("icoExcel"));
    logo->addWidget(parts.get("lblTitolo"), 1);

    // Over the window's background the mouse empties the hint line.
    for (QWidget *w : {static_cast<QWidget *>(this), pan, static_cast<QWidget *>(grdRecords),
                       grdRecords->viewport(), parts.get("shpInfo"), parts.get("shpSfondo")})
        watchMouse(w);
    centreOnScreen(this);
}

// Mouse tracking makes MouseMove arrive even with no button pressed, and the filter sends those
// events to eventFilter below.
void TfrmExpDiario::watchMouse(QWidget *w) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

// The event is only observed, not consumed, so the watched widget still handles it normally.
bool TfrmExpDiario::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::MouseMove)
        FormMouseMove();
    return QDialog::eventFilter(o, e);
}

// shown_ makes FormShow run only once, so showing the window again does not reload the grid and
// throw away edits made in it.
void TfrmExpDiario::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmExpDiario::FormShow() { grid_->load(diaryPath_); }

void TfrmExpDiario::cmdEsportaClick() {
    // This must come before the question, or text typed in an open cell would be missing from the
    // file.
    grdRecords->commitPendingEdit();
    if (!Msg::confirm(this, kAskExport))
        return;
    const QString path = ProgramFolder::file(QString::fromLatin1(Spreadsheet::kFileName));
    bool written;
    bool cancelled = false;
    QString problem;
    {
        // The wait cursor and the dialog go on every path, a failure that
        // reaches the error report included. Annulla leaves the earlier file.
        PrintProgress progress(this, QStringLiteral(" Esportazione"),
                               QStringLiteral("Avanzamento dell'esportazione"));
        const ReportProgress tell =
            progress.counting(QStringLiteral("Esportazione della scheda %1 di %2 in corso..."));
        // The callback returns false to stop the write. cancelled records that stop, so a
        // cancelled export shows neither the failure message nor the question about opening the
        // file.
        written = Spreadsheet::write(path, *grid_, &problem, [&](int done, int total) {
            cancelled = !tell(done, total);
            return !cancelled;
        });
    }
    if (cancelled)
        return;
    if (!written) {
        // An empty problem text falls back to kFailed.
        Msg::plain(this, problem.isEmpty() ? kFailed : problem);
        return;
    }
    if (Msg::confirm(this, kAskOpen))
        TMisc::Open('"' + path + '"');
}

void TfrmExpDiario::cmdEsciClick() { close(); }

void TfrmExpDiario::cmdEsportaMouseMove() { panInfo->setText(kHintEsporta); }
void TfrmExpDiario::cmdGuidaClick() { showHelp(this, HelpTopic::Export); }

void TfrmExpDiario::cmdGuidaMouseMove() { panInfo->setText(kHintGuida); }
void TfrmExpDiario::cmdEsciMouseMove() { panInfo->setText(kHintEsci); }
// Reached through eventFilter on every mouse move over a watched widget. The command pictures stop
// their own moves from propagating, so their hints are kept.
void TfrmExpDiario::FormMouseMove() { panInfo->clear(); }
