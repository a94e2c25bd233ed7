#include "help/Info.h"

#include "Settings.h"
#include "Version.h"
#include "help/OpenURL.h"
#include "ui/CentredPanel.h"
#include "ui/ClickablePicture.h"
#include "ui/LinkLabel.h"
#include "ui/Look.h"
#include "ui/Shapes.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int kWidth = 473;
constexpr int kHeight = 579;
} // namespace

TfrmInfo::TfrmInfo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("frmInfo");
    setWindowTitle(" Informazioni su Nutrevo");
    setFixedSize(kWidth, kHeight);

    auto *pan = new QWidget(this);
    pan->setObjectName("panContainer");
    pan->setGeometry(0, 0, kWidth, kHeight);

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
        "<p style='font-family:Verdana; font-size:30pt; font-weight:bold; color:#427AA8'>"
        "Nutrevo</p>"
        "<p style='font-family:Verdana; font-size:12pt; color:#333'>Software per chi segue "
        "una dieta: diari alimentari con il peso giornaliero e le calorie dei pasti "
        "quotidiani.</p>"
        "<p style='font-family:Verdana; font-size:11pt; color:#333'>Per informazioni, "
        "suggerimenti o segnalazioni scrivere a:</p>");

    auto *lblVersione =
        new QLabel(QStringLiteral("Versione ") + QString::fromLatin1(Version::kText), shpSfondo);
    lblVersione->setObjectName("lblVersione");
    lblVersione->setGeometry(16, 400, shpSfondo->width() - 32, 30);
    lblVersione->setAlignment(Qt::AlignCenter);
    lblVersione->setFont(Look::font("Verdana", 11));
    lblVersione->setStyleSheet("color: #333; border: none;");

    auto *btnChiudi = new QPushButton("Chiudi", pan);
    btnChiudi->setObjectName("btnChiudi");
    btnChiudi->setFont(Look::font("Verdana", 12));
    btnChiudi->setCursor(Qt::PointingHandCursor);
    btnChiudi->setGeometry((kWidth - 150) / 2, kHeight - 72, 150, 40);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmInfo::btnChiudiClick);

    lnkWeb = new LinkLabel(QString::fromUtf8(Settings::kMakerMail), this);
    lnkWeb->setObjectName("lnkWeb");
    lnkWeb->setFont([] {
        QFont f = Look::font("Tahoma", 14);
        f.setUnderline(true);
        return f;
    }());
    lnkWeb->adjustSize();
    auto *imgEmail = new ClickablePicture(":/icons/email.svg", "Scrivi una mail", this);
    imgEmail->setObjectName("imgEmail");
    const int iconSide = 36, gap = 8;
    const int x = (kWidth - iconSide - gap - lnkWeb->width()) / 2, y = 370;
    imgEmail->setGeometry(x, y - iconSide / 2, iconSide, iconSide);
    lnkWeb->move(x + iconSide + gap, y - lnkWeb->height() / 2);
    lnkWeb->addIcon(imgEmail);
    connect(lnkWeb, &LinkLabel::clicked, this, &TfrmInfo::lnkWebClick);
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

void TfrmInfo::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x46, 0x82, 0xB4)); // steel blue
    g.setColorAt(1, Qt::white);
    p.fillRect(rect(), g);
}
