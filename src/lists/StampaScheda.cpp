#include "lists/StampaScheda.h"

#include "foods/DayNutrients.h"
#include "lists/PdfFileName.h"
#include "storage/FieldTable.h"
#include "storage/Formats.h"
#include "ui/DialogParts.h"
#include "ui/DiaryWorkspace.h"
#include "ui/Look.h"
#include "ui/ReportPrint.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmStampaScheda::TfrmStampaScheda(DiaryWorkspace *workspace)
    : FixedDialog(workspace->ownerWidget(), "frmStampaScheda", " Stampa scheda", {362, 287}),
      workspace_(workspace), repScheda_(QStringLiteral(":/reports/scheda.json")) {
    QWidget *pan = panel();

    auto *shpSfondo =
        styledBox(pan, "shpSfondo", {12, 12, 338, 206}, "background: white; border-radius: 8px;");

    QPushButton *btnAnnulla = dialogButton(pan, "btnAnnulla", "Annulla", {12, 234, 160, 40});
    QPushButton *btnStampa = dialogButton(pan, "btnStampa", "Stampa", {190, 234, 160, 40});

    auto *imgLogo01 = new QLabel(shpSfondo);
    imgLogo01->setObjectName("imgLogo01");
    imgLogo01->setGeometry(12, 10, 314, 186);
    imgLogo01->setWordWrap(true);
    imgLogo01->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgLogo01->setText(
        QString::fromUtf8(
            "<p style='font-family:Verdana; font-size:16pt; font-weight:bold; color:%1'>"
            "Stampa scheda</p>"
            "<p style='font-family:Verdana; font-size:9pt'>Questa operazione stampa su carta la "
            "scheda corrente con i dati inseriti dall'utente.</p>"
            "<p style='font-family:Verdana; font-size:9pt'>Premere Stampa per avviare la stampa "
            "oppure Annulla per annullare l'operazione.</p>")
            .arg(Look::kMediumBlue.name()));

    setTabOrder(btnStampa, btnAnnulla);
    btnStampa->setDefault(true);
    btnStampa->setFocus();
    Safe::connect(btnStampa, &QPushButton::clicked, this, &TfrmStampaScheda::btnStampaClick);
    Safe::connect(btnAnnulla, &QPushButton::clicked, this, &TfrmStampaScheda::btnAnnullaClick);
}

void TfrmStampaScheda::btnStampaClick() {
    repScheda_.page(0).setPortrait();
    repScheda_.memo("txtNome").setText(Formats::trim(workspace_->diaryName()));
    // The card form's memos are named after the workspace's fields.
    for (const FieldRow &r : FieldTable::kRows) {
        const QString value = Formats::trim(workspace_->fieldText(r.field));
        repScheda_.memo(QString::fromLatin1(r.control))
            .setText(r.printedAs ? QString::fromUtf8(r.printedAs).arg(value) : value);
    }
    // Empty, and so not printed, when no meal of the card was composed with "Alimenti".
    repScheda_.memo(QStringLiteral("txtNutrientiGiorno"))
        .setText(
            DayNutrients::of(workspace_->cardFromFields(), workspace_->session().meals()).text());
    repScheda_.prepare();
    printReport(repScheda_, this,
                PdfFileName::forToday(workspace_->diaryName(), QStringLiteral("scheda")));
    // Closes whether the print dialog was confirmed or cancelled.
    accept();
}

void TfrmStampaScheda::btnAnnullaClick() { reject(); }
