#include "diaries/ImportaFoglio.h"

#include "help/Guida.h"
#include "merge/SheetImport.h"
#include "ui/ClickablePicture.h"
#include "ui/DialogParts.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/Page.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

TfrmImportaFoglio::TfrmImportaFoglio(const SheetImport::Sheet &sheet, const QString &file,
                                     QWidget *owner)
    : FixedDialog(owner, "frmImportaFoglio", QStringLiteral(" Nutrevo - Importa da foglio"),
                  QSize(900, 620)),
      sheet_(sheet) {
    QWidget *pan = panel();
    DialogParts::banner(pan, "imgLogo", QStringLiteral("IMPORTA DA FOGLIO"), {10, 10, 830, 50});
    auto *guida = placedPicture(pan, "imgGuida", ":/icons/guida.svg", QStringLiteral("Guida"),
                                {850, 15, 40, 40});
    Safe::connect(guida, &QAbstractButton::clicked, this, &TfrmImportaFoglio::imgGuidaClick);

    lblRiepilogo = new QLabel(pan);
    lblRiepilogo->setObjectName("lblRiepilogo");
    lblRiepilogo->setGeometry(14, 66, 872, 62);
    lblRiepilogo->setWordWrap(true);
    lblRiepilogo->setFont(Look::font("Verdana", 10));
    QString text = QStringLiteral("File %1: %2 righe lette, %3 da confrontare con il diario, %4 "
                                  "rifiutate.")
                       .arg(QDir::toNativeSeparators(file))
                       .arg(sheet.rows)
                       .arg(sheet.taken())
                       .arg(sheet.refused.size());
    if (const QStringList unknown = sheet.unknownColumns(); !unknown.isEmpty())
        text += QStringLiteral(" Colonne non riconosciute, lasciate da parte: %1.")
                    .arg(unknown.join(QStringLiteral(", ")));
    lblRiepilogo->setText(text);

    QWidget *top = DialogParts::gradientBox(pan, "shpAnteprima", {10, 132, 880, 250});
    auto *lblAnteprima = new QLabel(QStringLiteral("&Prime righe del foglio"), top);
    lblAnteprima->setGeometry(10, 4, 500, 22);
    lblAnteprima->setFont(Look::font("Verdana", 10, true));
    lblAnteprima->setStyleSheet(QStringLiteral("color: white;"));
    const int columns = int(sheet.columns.size());
    tblAnteprima = new QTableWidget(int(sheet.preview.size()), columns, top);
    tblAnteprima->setObjectName("tblAnteprima");
    tblAnteprima->setGeometry(8, 28, 864, 214);
    tblAnteprima->setAccessibleName(QStringLiteral("Prime righe del foglio"));
    tblAnteprima->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblAnteprima->setFont(Look::font("Verdana", 9));
    tblAnteprima->horizontalHeader()->setFont(Look::font("Verdana", 9, true));
    lblAnteprima->setBuddy(tblAnteprima);
    for (int c = 0; c < columns; ++c) {
        const SheetImport::Column &col = sheet.columns[c];
        auto *head = new QTableWidgetItem(
            col.field < 0 ? col.header + QStringLiteral(" (lasciata da parte)")
                          : col.header + QStringLiteral(" → ") + SheetImport::headerOf(col.field));
        if (col.field < 0)
            head->setForeground(Look::kDimGray);
        tblAnteprima->setHorizontalHeaderItem(c, head);
        tblAnteprima->setColumnWidth(c, 160);
    }
    for (int r = 0; r < sheet.preview.size(); ++r)
        for (int c = 0; c < qMin<int>(columns, int(sheet.preview[r].size())); ++c)
            tblAnteprima->setItem(r, c, new QTableWidgetItem(sheet.preview[r][c]));

    QWidget *bottom = DialogParts::gradientBox(pan, "shpRifiutate", {10, 390, 880, 170});
    auto *lblRifiutate = new QLabel(QStringLiteral("&Righe rifiutate"), bottom);
    lblRifiutate->setGeometry(10, 4, 500, 22);
    lblRifiutate->setFont(Look::font("Verdana", 10, true));
    lblRifiutate->setStyleSheet(QStringLiteral("color: white;"));
    lstRifiutate = new QListWidget(bottom);
    lstRifiutate->setObjectName("lstRifiutate");
    lstRifiutate->setGeometry(8, 28, 864, 134);
    lstRifiutate->setAccessibleName(QStringLiteral("Righe rifiutate"));
    lstRifiutate->setFont(Look::font("Verdana", 9));
    lblRifiutate->setBuddy(lstRifiutate);
    const qsizetype listed = qMin<qsizetype>(sheet.refused.size(), kListed);
    for (qsizetype i = 0; i < listed; ++i)
        lstRifiutate->addItem(
            QStringLiteral("Riga %1: %2.").arg(sheet.refused[i].row).arg(sheet.refused[i].reason));
    if (sheet.refused.size() > listed)
        lstRifiutate->addItem(
            QStringLiteral("… e altre %1 righe rifiutate.").arg(sheet.refused.size() - listed));
    if (sheet.refused.isEmpty())
        lstRifiutate->addItem(QStringLiteral("Nessuna riga rifiutata."));

    auto *avanti = dialogButton(pan, "btnAvanti", QStringLiteral("Avanti"), {670, 572, 105, 36});
    auto *annulla = dialogButton(pan, "btnAnnulla", QStringLiteral("Annulla"), {785, 572, 105, 36});
    Safe::connect(avanti, &QPushButton::clicked, this, &TfrmImportaFoglio::btnAvantiClick);
    Safe::connect(annulla, &QPushButton::clicked, this, &TfrmImportaFoglio::btnAnnullaClick);
    setTabOrder(tblAnteprima, lstRifiutate);
    setTabOrder(lstRifiutate, avanti);
    setTabOrder(avanti, annulla);
    avanti->setFocus();
}

void TfrmImportaFoglio::btnAvantiClick() {
    if (sheet_.taken() == 0) {
        Msg::warning(this, QStringLiteral("Attenzione: il foglio non contiene nessuna riga da "
                                          "importare."));
        return;
    }
    accept();
}

void TfrmImportaFoglio::btnAnnullaClick() { reject(); }

void TfrmImportaFoglio::imgGuidaClick() { showHelp(this, HelpTopic::Merge); }
