#include "help/Splash.h"

#include "Settings.h"
#include "ui/LinkLabel.h"
#include "ui/Look.h"
#include "ui/OpenURL.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int kWidth = 661;
constexpr int kHeight = 467;

QString webAddress() { return QString::fromUtf8(Settings::kMakerWeb); }

// Centres the window's frame on its owner's frame. QDialog's own placement
// guesses the title bar before the window manager has drawn it, which left
// the window high and to the left.
void centreOnOwner(QWidget *w) {
    const QWidget *owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    QRect frame = w->frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    w->move(frame.topLeft());
}
} // namespace

// Shaded from white to dark brown, unlike the other dialogs.
TfrmSplash::TfrmSplash(QWidget *parent)
    : FixedDialog(parent, "frmSplash", " Nutrevo", {kWidth, kHeight}) {
    setShade(Qt::white, QColor(0x35, 0x25, 0x25));
    QWidget *pan = panel();

    // The credits picture: the program, its maker's site and the artwork it ships.
    auto *imgLogo = new QLabel(pan);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setGeometry(20, 16, kWidth - 40, 372);
    imgLogo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    imgLogo->setWordWrap(true);
    imgLogo->setMargin(16);
    imgLogo->setStyleSheet("#imgLogo { background: white; border: 1px solid #84ADD0; "
                           "border-radius: 10px; }");
    imgLogo->setText(
        QStringLiteral(
            "<p style='font-family:Verdana; font-size:30pt; font-weight:bold; color:%1'>"
            "Nutrevo</p>"
            "<p style='font-family:Verdana; font-size:11pt; color:#333'>Diari alimentari per "
            "chi segue una dieta.</p>"
            "<p style='font-size:44pt'>&nbsp;</p>"
            "<p style='font-family:Verdana; font-size:10pt; color:#333'><b>Riconoscimenti</b><br>"
            "Icone: Tabler Icons (tabler.io/icons), © 2020-2026 Paweł Kuna, licenza MIT.<br>"
            "Realizzato con le librerie Qt 6 (The Qt Company), licenza LGPL 3.<br>"
            "Tabella degli alimenti: USDA National Nutrient Database for Standard Reference, "
            "release 24 (U.S. Department of Agriculture), di pubblico dominio.</p>")
            .arg(Look::kMediumBlue.name()));

    // The five meals of a day card along the picture.
    const char *meals[] = {"colazione", "spuntino", "pranzo", "merenda", "cena"};
    for (int m = 0; m < 5; ++m) {
        auto *ico = new QLabel(imgLogo);
        ico->setGeometry((imgLogo->width() - 5 * 64) / 2 + m * 64 + 8, 110, 48, 48);
        ico->setPixmap(QIcon(QStringLiteral(":/icons/%1.svg").arg(meals[m])).pixmap(48, 48));
    }

    lnkWeb = linkWithIcon(pan, "lnkWeb", shownAddress(), "imgWeb", ":/icons/web.svg",
                          "Visita il sito web", kWidth, 340);
    Safe::connect(lnkWeb, &LinkLabel::clicked, this, &TfrmSplash::lnkWebClick);

    auto *btnChiudi =
        dialogButton(pan, "btnChiudi", "Chiudi", {(kWidth - 150) / 2, kHeight - 62, 150, 40}, 12);
    btnChiudi->setAutoDefault(true); // Enter on it closes the window
    Safe::connect(btnChiudi, &QPushButton::clicked, this, &TfrmSplash::btnChiudiClick);
    btnChiudi->setFocus();
}

QString TfrmSplash::shownAddress() {
    const QString web = webAddress();
    const qsizetype scheme = web.indexOf(QStringLiteral("://"));
    return scheme < 0 ? web : web.mid(scheme + 3);
}

void TfrmSplash::btnChiudiClick() { close(); }

void TfrmSplash::lnkWebClick() { TMisc::Open(webAddress()); }

void TfrmSplash::showEvent(QShowEvent *e) {
    FixedDialog::showEvent(e);
    centreOnOwner(this);
    // Again once the window manager has given the frame its real size.
    QTimer::singleShot(0, this, [this] { centreOnOwner(this); });
}
