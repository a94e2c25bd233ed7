#include "app/Avvio.h"

#include "Settings.h"
#include "app/AppWindows.h"
#include "diaries/ApriArchivio.h"
#include "diaries/CreaArchivio.h"
#include "help/Guida.h"
#include "help/Info.h"
#include "help/Splash.h"
#include "patients/Pazienti.h"
#include "storage/ProgramFolder.h"
#include "ui/ClickablePicture.h"
#include "ui/Look.h"
#include "ui/OpenURL.h"
#include "ui/Page.h"
#include "ui/SafeConnect.h"

#include <QCloseEvent>
#include <QLabel>
#include <QShortcut>

namespace {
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
    // Room below the white box for the line that says where the diaries are.
    QWidget *pan = makeWhitePage(this, QSize(900, 620), "shpSfondo", 52);

    Safe::connect(
        placedPicture(pan, "imgInfo", ":/icons/info.svg", "Informazioni", {720, 16, 36, 36}),
        &QAbstractButton::clicked, this, &TfrmAvvio::imgInfoClick);
    Safe::connect(placedPicture(pan, "imgGuida", ":/icons/guida.svg", "Guida", {764, 16, 36, 36}),
                  &QAbstractButton::clicked, this, &TfrmAvvio::imgGuidaClick);
    Safe::connect(placedPicture(pan, "imgCopyright", ":/icons/copyright.svg", "Riconoscimenti",
                                {808, 16, 36, 36}),
                  &QAbstractButton::clicked, this, &TfrmAvvio::imgCopyrightClick);
    Safe::connect(placedPicture(pan, "imgEsci", ":/icons/esci.svg", "Esci", {852, 16, 36, 36}),
                  &QAbstractButton::clicked, this, &TfrmAvvio::imgEsciClick);

    label(pan, "icoTitolo01",
          QStringLiteral("<span style='font-family:Verdana; font-size:44pt; font-weight:bold; "
                         "color:%1'>Nutrevo</span>")
              .arg(Look::kMediumBlue.name()),
          {0, 70, 900, 90});
    label(pan, "imgSottotitolo",
          "<span style='font-family:Verdana; font-size:13pt; color:#333'>Software per chi "
          "segue una dieta: diari alimentari con il peso giornaliero e le calorie dei "
          "pasti quotidiani</span>",
          {60, 160, 780, 60});

    Safe::connect(
        placedPicture(pan, "imgCrea", ":/icons/crea.svg", "Crea nuovo diario", {75, 250, 200, 180}),
        &QAbstractButton::clicked, this, &TfrmAvvio::imgCreaClick);
    Safe::connect(placedPicture(pan, "imgApri", ":/icons/apri.svg", "Apri diario esistente",
                                {350, 250, 200, 180}),
                  &QAbstractButton::clicked, this, &TfrmAvvio::imgApriClick);
    auto *btnCrea =
        wordButton(pan, "btnCrea", "CREA NUOVO DIARIO", "Crea nuovo diario", {50, 445, 250, 44});
    auto *btnApri = wordButton(pan, "btnApri", "APRI DIARIO ESISTENTE", "Apri diario esistente",
                               {325, 445, 250, 44});
    Safe::connect(btnCrea, &QAbstractButton::clicked, this, &TfrmAvvio::imgCreaClick);
    Safe::connect(btnApri, &QAbstractButton::clicked, this, &TfrmAvvio::imgApriClick);
    // The third: every diary of the folder in one table, for whoever follows many people.
    const QString pazienti = QStringLiteral("Pazienti: tutti i diari in una tabella (Ctrl+P)");
    Safe::connect(
        placedPicture(pan, "imgPazienti", ":/icons/pazienti.svg", pazienti, {625, 250, 200, 180}),
        &QAbstractButton::clicked, this, &TfrmAvvio::imgPazientiClick);
    Safe::connect(wordButton(pan, "btnPazienti", "PAZIENTI", pazienti, {600, 445, 250, 44}),
                  &QAbstractButton::clicked, this, &TfrmAvvio::imgPazientiClick);
    Safe::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this), &QShortcut::activated,
                  this, &TfrmAvvio::imgPazientiClick);

    auto *sito = placedPicture(pan, "imgSito", ":/icons/sito.svg", "Visita il sito web",
                               {250, 540, 400, 40}, QString::fromLatin1(Settings::kMakerWeb));
    sito->setFont(Look::font("Verdana", 11));
    sito->setWordsColor(Look::kDarkBlue);
    Safe::connect(sito, &QAbstractButton::clicked, this, &TfrmAvvio::imgSitoClick);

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

void TfrmAvvio::imgPazientiClick() { App::handOver(this, App::windows().frmPazienti); }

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
