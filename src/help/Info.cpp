#include "help/Info.h"

#include "Settings.h"
#include "Version.h"
#include "ui/CentredPanel.h"
#include "ui/LinkLabel.h"
#include "ui/Look.h"
#include "ui/OpenURL.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kWidth = 473;
constexpr int kHeight = 579;
} // namespace

TfrmInfo::TfrmInfo(QWidget *parent)
    : FixedDialog(parent, "frmInfo", " Informazioni su Nutrevo", {kWidth, kHeight}) {
    QWidget *pan = panel();

    auto *shpSfondo =
        styledBox(pan, "shpSfondo", {24, 24, kWidth - 48, 450},
                  "background: white; border: 1px solid #84ADD0; border-radius: 8px;");
    pictureLabel(shpSfondo, "icoInfo", ":/icons/info.svg",
                 {(shpSfondo->width() - 96) / 2, 24, 96, 96});
    auto *imgLogo = new QLabel(shpSfondo);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setGeometry(16, 130, kWidth - 80, 250);
    imgLogo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    imgLogo->setWordWrap(true);
    imgLogo->setText(
        QStringLiteral(
            "<p style='font-family:Verdana; font-size:30pt; font-weight:bold; color:%1'>"
            "Nutrevo</p>"
            "<p style='font-family:Verdana; font-size:12pt; color:#333'>Software per chi segue "
            "una dieta: diari alimentari con il peso giornaliero e le calorie dei pasti "
            "quotidiani.</p>"
            "<p style='font-family:Verdana; font-size:11pt; color:#333'>Per informazioni, "
            "suggerimenti o segnalazioni scrivere a:</p>")
            .arg(Look::kMediumBlue.name()));

    auto *lblVersione =
        new QLabel(QStringLiteral("Versione ") + QString::fromLatin1(Version::kText), shpSfondo);
    lblVersione->setObjectName("lblVersione");
    lblVersione->setGeometry(16, 400, shpSfondo->width() - 32, 30);
    lblVersione->setAlignment(Qt::AlignCenter);
    lblVersione->setFont(Look::font("Verdana", 11));
    lblVersione->setStyleSheet("color: #333; border: none;");

    auto *btnChiudi =
        dialogButton(pan, "btnChiudi", "Chiudi", {(kWidth - 150) / 2, kHeight - 72, 150, 40}, 12);
    btnChiudi->setAutoDefault(true); // Enter on it closes the window
    Safe::connect(btnChiudi, &QPushButton::clicked, this, &TfrmInfo::btnChiudiClick);

    lnkWeb = linkWithIcon(this, "lnkWeb", QString::fromUtf8(Settings::kMakerMail), "imgEmail",
                          ":/icons/email.svg", "Scrivi una mail", kWidth, 370);
    Safe::connect(lnkWeb, &LinkLabel::clicked, this, &TfrmInfo::lnkWebClick);
    btnChiudi->setFocus();

    centreOnScreen(this);
}

QString TfrmInfo::mailLink() {
    return QStringLiteral("mailto:") + QString::fromUtf8(Settings::kMakerMail) +
           QStringLiteral("?subject=") + QStringLiteral("Software Nutrevo") +
           QStringLiteral("&body=") +
           QStringLiteral("Salve, desidererei avere le seguenti informazioni sul software in "
                          "oggetto:");
}

void TfrmInfo::btnChiudiClick() { close(); }

void TfrmInfo::lnkWebClick() { TMisc::Open('"' + mailLink() + '"'); }
