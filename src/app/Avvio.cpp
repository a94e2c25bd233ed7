#include "app/Avvio.h"

#include "Settings.h"
#include "app/AppWindows.h"
#include "diaries/ApriArchivio.h"
#include "diaries/CreaArchivio.h"
#include "help/Guida.h"
#include "help/Info.h"
#include "help/OpenURL.h"
#include "help/Splash.h"
#include "storage/ProgramFolder.h"
#include "ui/CentredPanel.h"
#include "ui/ClickablePicture.h"
#include "ui/Look.h"

#include <QCloseEvent>
#include <QLabel>

namespace {
ClickablePicture *picture(QWidget *parent, const char *name, const QString &svg,
                          const QString &hint, const QRect &place, const QString &words = {}) {
    auto *p = new ClickablePicture(svg, hint, parent, words);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(place);
    return p;
}

QLabel *label(QWidget *parent, const char *name, const QString &html, const QRect &place) {
    auto *l = new QLabel(html, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(place);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}
} // namespace

TfrmAvvio::TfrmAvvio(QWidget *parent) : QWidget(parent) {
    setObjectName("frmAvvio");
    setWindowTitle(" Nutrevo");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Look::kMediumBlue);
    setPalette(pal);

    QWidget *pan = makeCentredPanel(this, QSize(900, 672));
    auto *sfondo = new QWidget(pan);
    sfondo->setObjectName("shpSfondo");
    sfondo->setGeometry(0, 0, 900, 620);
    sfondo->setStyleSheet("#shpSfondo { background: white; border-radius: 12px; }");

    connect(picture(pan, "imgInfo", ":/icons/info.svg", "Informazioni", {720, 16, 36, 36}),
            &QAbstractButton::clicked, this, &TfrmAvvio::imgInfoClick);
    connect(picture(pan, "imgGuida", ":/icons/guida.svg", "Guida", {764, 16, 36, 36}),
            &QAbstractButton::clicked, this, &TfrmAvvio::imgGuidaClick);
    connect(
        picture(pan, "imgCopyright", ":/icons/copyright.svg", "Riconoscimenti", {808, 16, 36, 36}),
        &QAbstractButton::clicked, this, &TfrmAvvio::imgCopyrightClick);
    connect(picture(pan, "imgEsci", ":/icons/esci.svg", "Esci", {852, 16, 36, 36}),
            &QAbstractButton::clicked, this, &TfrmAvvio::imgEsciClick);

    label(pan, "icoTitolo01",
          "<span style='font-family:Verdana; font-size:44pt; font-weight:bold; "
          "color:#427AA8'>Nutrevo</span>",
          {0, 70, 900, 90});
    label(pan, "imgSottotitolo",
          "<span style='font-family:Verdana; font-size:13pt; color:#333'>Software per chi "
          "segue una dieta: diari alimentari con il peso giornaliero e le calorie dei "
          "pasti quotidiani</span>",
          {60, 160, 780, 60});

    connect(picture(pan, "imgCrea", ":/icons/crea.svg", "Crea nuovo diario", {170, 250, 200, 180}),
            &QAbstractButton::clicked, this, &TfrmAvvio::imgCreaClick);
    connect(
        picture(pan, "imgApri", ":/icons/apri.svg", "Apri diario esistente", {530, 250, 200, 180}),
        &QAbstractButton::clicked, this, &TfrmAvvio::imgApriClick);
    auto *btnCrea =
        picture(pan, "btnCrea", {}, "Crea nuovo diario", {145, 445, 250, 44}, "CREA NUOVO DIARIO");
    auto *btnApri = picture(pan, "btnApri", {}, "Apri diario esistente", {505, 445, 250, 44},
                            "APRI DIARIO ESISTENTE");
    for (ClickablePicture *b : {btnCrea, btnApri}) {
        b->setBoxColor(Look::kMediumBlue);
        b->setWordsColor(Qt::white);
        b->setFont(Look::font("Verdana", 11, true));
    }
    connect(btnCrea, &QAbstractButton::clicked, this, &TfrmAvvio::imgCreaClick);
    connect(btnApri, &QAbstractButton::clicked, this, &TfrmAvvio::imgApriClick);

    auto *sito = picture(pan, "imgSito", ":/icons/sito.svg", "Visita il sito web",
                         {250, 540, 400, 40}, QString::fromLatin1(Settings::kMakerWeb));
    sito->setFont(Look::font("Verdana", 11));
    sito->setWordsColor(Look::kDarkBlue);
    connect(sito, &QAbstractButton::clicked, this, &TfrmAvvio::imgSitoClick);

    // The hint line: where the diaries are kept, which is not beside the program
    // when its folder cannot be written.
    auto *panInfo = new QLabel(ProgramFolder::whereDiaries(ProgramFolder::current()), pan);
    panInfo->setObjectName("panInfo");
    panInfo->setGeometry(0, 628, 900, 44);
    panInfo->setAlignment(Qt::AlignCenter);
    panInfo->setWordWrap(true);
    panInfo->setFont(Look::font("Tahoma", 12));
    panInfo->setStyleSheet("color: white;");
    panInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void TfrmAvvio::imgCreaClick() { App::handOver(this, App::windows().frmCreaArchivio); }

void TfrmAvvio::imgApriClick() { App::handOver(this, App::windows().frmApriArchivio); }

void TfrmAvvio::imgGuidaClick() { showHelp(this, HelpTopic::Start); }

void TfrmAvvio::imgInfoClick() {
    TfrmInfo frmInfo(this);
    frmInfo.exec();
}

void TfrmAvvio::imgCopyrightClick() {
    TfrmSplash frmSplash(this);
    frmSplash.exec();
}

void TfrmAvvio::imgSitoClick() { TMisc::Open(QString::fromUtf8(Settings::kMakerWeb)); }

void TfrmAvvio::imgEsciClick() { App::terminate(); }

void TfrmAvvio::closeEvent(QCloseEvent *e) {
    e->accept();
    App::terminate();
}
