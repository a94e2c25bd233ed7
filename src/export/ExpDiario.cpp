#include "export/ExpDiario.h"

#include "export/ExportGrid.h"
#include "export/Spreadsheet.h"
#include "help/Guida.h"
#include "help/OpenURL.h"
#include "storage/ProgramFolder.h"
#include "ui/CentredPanel.h"
#include "ui/ClickablePicture.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/PrintProgress.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QTableView>

namespace {
const QString kAskExport = QStringLiteral(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di "
    "schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?");
const QString kAskOpen = QStringLiteral("Le schede in archivio sono state esportate con "
                                        "successo.\r\n\r\nSi vuole aprire il file di Excel?");
const QString kFailed = QStringLiteral("Attenzione: il sistema non permette di esportare i "
                                       "dati.\n\r\n\rAccertarsi che il file di Excel non sia "
                                       "già aperto.");
const QString kHintEsporta = QStringLiteral("Esporta l'archivio in formato Microsoft Excel.");
const QString kHintGuida =
    QStringLiteral("Visualizza la pagina della guida sensibile al contesto.");
const QString kHintEsci = QStringLiteral("Esci da questo ambiente di lavoro.");

constexpr int kWidth = 862;
constexpr int kHeight = 560;

} // namespace

// The grid view; it can hand a cell still being edited to the grid, so an
// export takes the text the user sees.
class ExportTable : public QTableView {
public:
    using QTableView::QTableView;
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
    watchMouse(this);

    QWidget *pan = makeCentredPanel(this, QSize(kWidth, kHeight));
    watchMouse(pan);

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
    const auto &columns = ExportGrid::columns();
    for (int c = 0; c < ExportGrid::kColumns; ++c)
        grdRecords->setColumnWidth(c, columns[c].width);
    watchMouse(grdRecords);
    watchMouse(grdRecords->viewport());

    auto *shpInfo =
        styledBox(pan, "shpInfo", {0, kHeight - 50, kWidth, 50}, "background: #6A5ACD;");
    watchMouse(shpInfo);
    panInfo = new QLabel("Esportazione archivio in Microsoft Excel.", shpInfo);
    panInfo->setObjectName("panInfo");
    panInfo->setGeometry(14, 0, kWidth - 28, 50);
    panInfo->setFont(Look::font("Tahoma", 12));
    panInfo->setStyleSheet("color: white;");
    panInfo->setWordWrap(false);

    auto *shpSfondo = styledBox(pan, "shpSfondo", {0, 0, kWidth, 72}, "background: white;");
    watchMouse(shpSfondo);

    auto command = [&](const char *name, const QString &svg, const QString &hint, int x,
                       void (TfrmExpDiario::*onHover)()) {
        auto *p = new ClickablePicture(svg, hint, shpSfondo);
        p->setObjectName(QString::fromLatin1(name));
        p->setGeometry(x, 12, 48, 48);
        // The hint it sets must not be emptied by the background behind it.
        p->setAttribute(Qt::WA_NoMousePropagation);
        connect(p, &ClickablePicture::hovered, this, onHover);
        return p;
    };
    Safe::connect(command("cmdEsporta", ":/icons/excel.svg", kHintEsporta, 690,
                          &TfrmExpDiario::cmdEsportaMouseMove),
                  &QAbstractButton::clicked, this, &TfrmExpDiario::cmdEsportaClick);
    Safe::connect(command("cmdGuida", ":/icons/guida.svg", kHintGuida, 746,
                          &TfrmExpDiario::cmdGuidaMouseMove),
                  &QAbstractButton::clicked, this, &TfrmExpDiario::cmdGuidaClick);
    Safe::connect(
        command("cmdEsci", ":/icons/esci.svg", kHintEsci, 802, &TfrmExpDiario::cmdEsciMouseMove),
        &QAbstractButton::clicked, this, &TfrmExpDiario::cmdEsciClick);
    pictureLabel(shpSfondo, "icoHand", ":/icons/mano.svg", {642, 18, 36, 36});

    auto *imgLogo = new QWidget(shpSfondo);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setGeometry(12, 8, 600, 56);
    auto *logo = new QHBoxLayout(imgLogo);
    logo->setContentsMargins(0, 0, 0, 0);
    logo->addWidget(pictureLabel(imgLogo, "icoExcel", ":/icons/excel.svg", {0, 0, 48, 48}));
    auto *title = new QLabel("Esporta diario alimentare in Microsoft Excel", imgLogo);
    title->setFont(Look::font("Verdana", 15, true));
    title->setStyleSheet("color: #217346;");
    logo->addWidget(title, 1);

    centreOnScreen(this);
}

void TfrmExpDiario::watchMouse(QWidget *w) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

bool TfrmExpDiario::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::MouseMove)
        FormMouseMove();
    return QDialog::eventFilter(o, e);
}

void TfrmExpDiario::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmExpDiario::FormShow() { grid_->load(diaryPath_); }

void TfrmExpDiario::cmdEsportaClick() {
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
        written = Spreadsheet::write(path, *grid_, &problem, [&](int done, int total) {
            cancelled = !tell(done, total);
            return !cancelled;
        });
    }
    if (cancelled)
        return;
    if (!written) {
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
void TfrmExpDiario::FormMouseMove() { panInfo->clear(); }
