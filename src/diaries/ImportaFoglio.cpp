/*
 * Shows what a spreadsheet read by SheetImport brings before its cards are compared with a diary.
 * The constructor builds the widgets from the kRows table and writes a summary of rows read, taken
 * and refused. It then fills a read-only preview table whose column headers show which card field
 * each column maps to, and lists refused rows up to kListed. Avanti accepts the dialog only when
 * at least one row was taken; Annulla rejects it. The dialog keeps a reference to the sheet, so
 * the sheet must outlive it.
 */
#include "diaries/ImportaFoglio.h"

#include "help/Guida.h"
#include "merge/SheetImport.h"
#include "ui/ClickablePicture.h"
#include "ui/DialogParts.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/SafeConnect.h"

#include <QColor>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {
using DialogParts::Kind;
// Heading colour for labels on the gradient boxes; rows keep its address, so it must be a named
// object that lives as long as the table.
const QColor kWhite{Qt::white};

// clang-format off
const DialogParts::Row kRows[] = {
    {.kind = Kind::Banner, .name = "imgLogo", .place = {10, 10, 830, 50},
     .text = "IMPORTA DA FOGLIO"},
    {.kind = Kind::Clickable, .name = "imgGuida", .place = {850, 15, 40, 40},
     .text = ":/icons/guida.svg", .tip = "Guida"},
    {.kind = Kind::Label, .name = "lblRiepilogo", .place = {14, 66, 872, 62},
     .face = {"Verdana", 10}, .wrap = true},
    {.kind = Kind::Gradient, .name = "shpAnteprima", .place = {10, 132, 880, 250}},
    {.kind = Kind::Label, .name = "lblAnteprima", .place = {10, 4, 500, 22},
     .text = "&Prime righe del foglio", .face = {"Verdana", 10, true}, .colour = &kWhite,
     .buddy = "tblAnteprima", .in = "shpAnteprima"},
    {.kind = Kind::TableWidget, .name = "tblAnteprima", .place = {8, 28, 864, 214},
     .face = {"Verdana", 9}, .accessible = "Prime righe del foglio", .in = "shpAnteprima"},
    {.kind = Kind::Gradient, .name = "shpRifiutate", .place = {10, 390, 880, 170}},
    {.kind = Kind::Label, .name = "lblRifiutate", .place = {10, 4, 500, 22},
     .text = "&Righe rifiutate", .face = {"Verdana", 10, true}, .colour = &kWhite,
     .buddy = "lstRifiutate", .in = "shpRifiutate"},
    {.kind = Kind::ListWidget, .name = "lstRifiutate", .place = {8, 28, 864, 134},
     .face = {"Verdana", 9}, .accessible = "Righe rifiutate", .in = "shpRifiutate"},
    {.kind = Kind::Button, .name = "btnAvanti", .place = {670, 572, 105, 36}, .text = "Avanti"},
    {.kind = Kind::Button, .name = "btnAnnulla", .place = {785, 572, 105, 36}, .text = "Annulla"},
};
// clang-format on
} // namespace

TfrmImportaFoglio::TfrmImportaFoglio(const SheetImport::Sheet &sheet, const QString &file,
                                     QWidget *owner)
    : FixedDialog(owner, "frmImportaFoglio", QStringLiteral(" Nutrevo - Importa da foglio"),
                  QSize(900, 620)),
      sheet_(sheet) {
    // Parts creates every widget of kRows on the dialog's panel. Rows with .in are placed inside
    // the named box, with coordinates relative to it: lblAnteprima sits at 10,4 inside
    // shpAnteprima, which is at 10,132.
    const DialogParts::Parts parts(panel(), kRows);
    lblRiepilogo = parts.get<QLabel>("lblRiepilogo");
    tblAnteprima = parts.get<QTableWidget>("tblAnteprima");
    lstRifiutate = parts.get<QListWidget>("lstRifiutate");
    auto *avanti = parts.get<QPushButton>("btnAvanti");
    parts.tabOrder({"tblAnteprima", "lstRifiutate", "btnAvanti", "btnAnnulla"});
    Safe::connect(parts.get<ClickablePicture>("imgGuida"), &QAbstractButton::clicked, this,
                  &TfrmImportaFoglio::imgGuidaClick);
    Safe::connect(avanti, &QPushButton::clicked, this, &TfrmImportaFoglio::btnAvantiClick);
    Safe::connect(parts.get<QPushButton>("btnAnnulla"), &QPushButton::clicked, this,
                  &TfrmImportaFoglio::btnAnnullaClick);

    // The summary counts rows read, rows taken for comparison (sheet.taken()) and refused rows,
    // for example "File C:\dati\foglio.xlsx: 12 righe lette, 10 da confrontare con il diario, 2
    // rifiutate.". The path is shown with the platform's separators.
    QString text = QStringLiteral("File %1: %2 righe lette, %3 da confrontare con il diario, %4 "
                                  "rifiutate.")
                       .arg(QDir::toNativeSeparators(file))
                       .arg(sheet.rows)
                       .arg(sheet.taken())
                       .arg(sheet.refused.size());
    // Columns whose header matched no card field are named at the end of the summary; when there
    // are none, nothing is added.
    if (const QStringList unknown = sheet.unknownColumns(); !unknown.isEmpty())
        text += QStringLiteral(" Colonne non riconosciute, lasciate da parte: %1.")
                    .arg(unknown.join(QStringLiteral(", ")));
    lblRiepilogo->setText(text);

    const int columns = int(sheet.columns.size());
    // One table row per preview row and one column per sheet column; the table cannot be edited.
    tblAnteprima->setRowCount(int(sheet.preview.size()));
    tblAnteprima->setColumnCount(columns);
    tblAnteprima->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblAnteprima->horizontalHeader()->setFont(Look::font("Verdana", 9, true));
    for (int c = 0; c < columns; ++c) {
        const SheetImport::Column &col = sheet.columns[c];
        // A column with field < 0 matched no card field, so its header reads "Note (lasciata da
        // parte)" in grey. Otherwise the header reads, for example, "Peso → " followed by the
        // field's heading from SheetImport::headerOf.
        auto *head = new QTableWidgetItem(
            col.field < 0 ? col.header + QStringLiteral(" (lasciata da parte)")
                          : col.header + QStringLiteral(" → ") + SheetImport::headerOf(col.field));
        if (col.field < 0)
            head->setForeground(Look::kDimGray);
        tblAnteprima->setHorizontalHeaderItem(c, head);
        tblAnteprima->setColumnWidth(c, 160);
    }
    // A preview row shorter than the column count leaves its last cells empty; values beyond the
    // column count are not shown.
    for (int r = 0; r < sheet.preview.size(); ++r)
        for (int c = 0; c < qMin<int>(columns, int(sheet.preview[r].size())); ++c)
            tblAnteprima->setItem(r, c, new QTableWidgetItem(sheet.preview[r][c]));

    // Caps the listing: with 1,500 refused rows, 1,000 lines are listed, followed by "… e altre
    // 500 righe rifiutate.".
    const qsizetype listed = qMin<qsizetype>(sheet.refused.size(), kListed);
    for (qsizetype i = 0; i < listed; ++i)
        lstRifiutate->addItem(
            QStringLiteral("Riga %1: %2.").arg(sheet.refused[i].row).arg(sheet.refused[i].reason));
    if (sheet.refused.size() > listed)
        lstRifiutate->addItem(
            QStringLiteral("… e altre %1 righe rifiutate.").arg(sheet.refused.size() - listed));
    // With nothing refused, the list still shows a single line saying so.
    if (sheet.refused.isEmpty())
        lstRifiutate->addItem(QStringLiteral("Nessuna riga rifiutata."));
    avanti->setFocus();
}

void TfrmImportaFoglio::btnAvantiClick() {
    // A sheet with no taken rows cannot go on; the dialog stays open so the user can read the
    // summary and press Annulla.
    if (sheet_.taken() == 0) {
        Msg::warning(this, QStringLiteral("Attenzione: il foglio non contiene nessuna riga da "
                                          "importare."));
        return;
    }
    // Accepted lets the caller go on to the merge screen; reject() in btnAnnullaClick stops the
    // import here.
    accept();
}

void TfrmImportaFoglio::btnAnnullaClick() { reject(); }

void TfrmImportaFoglio::imgGuidaClick() { showHelp(this, HelpTopic::Merge); }
