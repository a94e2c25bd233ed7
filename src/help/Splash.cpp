#include "help/Splash.h"

#include "Settings.h"
#include "help/OpenURL.h"
#include "ui/ClickablePicture.h"
#include "ui/LinkLabel.h"
#include "ui/Look.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int kWidth = 661;
constexpr int kHeight = 467;

QString webAddress() { return QString::fromUtf8(Settings::kMakerWeb); }
} // namespace

TfrmSplash::TfrmSplash(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("frmSplash");
    setWindowTitle(" Nutrevo");
    setFixedSize(kWidth, kHeight); // QDialog centres it on its owner

    auto *pan = new QWidget(this);
    pan->setObjectName("panContainer");
    pan->setGeometry(0, 0, kWidth, kHeight);

    // The credits picture: the program, its maker's site and the artwork it ships.
    auto *imgLogo = new QLabel(pan);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setGeometry(20, 16, kWidth - 40, 372);
    imgLogo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    imgLogo->setWordWrap(true);
    imgLogo->setMargin(16);
    imgLogo->setStyleSheet("#imgLogo { background: white; border: 1px solid #84ADD0; "
                           "border-radius: 10px; }");
    imgLogo->setText(QStringLiteral(
        "<p style='font-family:Verdana; font-size:30pt; font-weight:bold; color:#427AA8'>"
        "Nutrevo</p>"
        "<p style='font-family:Verdana; font-size:11pt; color:#333'>Diari alimentari per "
        "chi segue una dieta.</p>"
        "<p style='font-size:44pt'>&nbsp;</p>"
        "<p style='font-family:Verdana; font-size:10pt; color:#333'><b>Riconoscimenti</b><br>"
        "Icone: Tabler Icons (tabler.io/icons), © 2020-2026 Paweł Kuna, licenza MIT.<br>"
        "Realizzato con le librerie Qt 6 (The Qt Company), licenza LGPL 3.<br>"
        "Tabella degli alimenti: USDA National Nutrient Database for Standard Reference, "
        "release 24 (U.S. Department of Agriculture), di pubblico dominio.</p>"));

    // The five meals of a day card along the picture.
    const char *meals[] = {"colazione", "spuntino", "pranzo", "merenda", "cena"};
    for (int m = 0; m < 5; ++m) {
        auto *ico = new QLabel(imgLogo);
        ico->setGeometry((imgLogo->width() - 5 * 64) / 2 + m * 64 + 8, 110, 48, 48);
        ico->setPixmap(QIcon(QStringLiteral(":/icons/%1.svg").arg(meals[m])).pixmap(48, 48));
    }

    auto *imgWeb = new ClickablePicture(":/icons/web.svg", "Visita il sito web", pan);
    imgWeb->setObjectName("imgWeb");
    lnkWeb = new LinkLabel(shownAddress(), pan);
    lnkWeb->setObjectName("lnkWeb");
    lnkWeb->setFont([] {
        QFont f = Look::font("Tahoma", 14);
        f.setUnderline(true);
        return f;
    }());
    lnkWeb->adjustSize();
    const int iconSide = 36, gap = 8;
    const int x = (kWidth - iconSide - gap - lnkWeb->width()) / 2, y = 340;
    imgWeb->setGeometry(x, y - iconSide / 2, iconSide, iconSide);
    lnkWeb->move(x + iconSide + gap, y - lnkWeb->height() / 2);
    lnkWeb->addIcon(imgWeb);
    connect(lnkWeb, &LinkLabel::clicked, this, &TfrmSplash::lnkWebClick);

    auto *btnChiudi = new QPushButton("Chiudi", pan);
    btnChiudi->setObjectName("btnChiudi");
    btnChiudi->setFont(Look::font("Verdana", 12));
    btnChiudi->setCursor(Qt::PointingHandCursor);
    btnChiudi->setGeometry((kWidth - 150) / 2, kHeight - 62, 150, 40);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmSplash::btnChiudiClick);
    btnChiudi->setFocus();
}

QString TfrmSplash::shownAddress() {
    const QString web = webAddress();
    const qsizetype scheme = web.indexOf(QStringLiteral("://"));
    return scheme < 0 ? web : web.mid(scheme + 3);
}

void TfrmSplash::btnChiudiClick() { close(); }

void TfrmSplash::lnkWebClick() { TMisc::Open(webAddress()); }

void TfrmSplash::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(0x35, 0x25, 0x25)); // dark brown
    p.fillRect(rect(), g);
}
