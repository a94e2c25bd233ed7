/*
 * Builds the create-diary window and turns a typed name into a new, empty diary file in the
 * program folder. Applica trims the name and rejects it if it is empty, not plain, or already
 * taken; otherwise it creates the file and closes the window. Closing always emits backToStart, so
 * Annulla, a successful Applica and the window's own close box all lead back to the start window.
 * The name field refuses some keys as they are typed and changes colour on focus, through the
 * callbacks handed to FieldEvents::attach.
 */
#include "diaries/CreaArchivio.h"

#include "diaries/DiaryFiles.h"
#include "help/Guida.h"
#include "storage/Formats.h"
#include "storage/ProgramFolder.h"
#include "ui/ClickablePicture.h"
#include "ui/FieldEvents.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/Page.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSvgWidget>

namespace {
const QString kNoName =
    QString::fromUtf8("Attenzione: per creare il nuovo diario è necessario indicare il suo nome.");
const QString kNotPlain = QString::fromUtf8(
    "Attenzione: il nome del diario non può contenere i caratteri \\ / : * ? \" < > né "
    "caratteri di controllo, e non può essere formato da soli punti.\r\n\r\nInserire un "
    "nome diverso.");
const QString kUsed = QString::fromUtf8(
    "Attenzione: il nome del diario indicato è già stato utilizzato in precedenza.\r\n\r\n"
    "Inserire un nome diverso oppure, se si desidera aprire un diario già creato, premere il "
    "pulsante Apri diario esistente.");
const QString kCreated = QString::fromUtf8(
    "Il file di archivio relativo al nuovo diario è stato creato con successo.\r\n\r\n"
    "E' ora possibile visualizzarlo nell'elenco dei diari esistenti.");

// Longest name the field accepts; btnApplicaClick puts the program folder's path in front of it
// and ".dia" after it.
constexpr int kMaxName = 250;

// Places a fixed-size SVG picture on the page; parent owns the widget and no pointer to it is
// kept.
void decoration(QWidget *parent, const char *name, const QString &svg, const QRect &place) {
    auto *w = new QSvgWidget(svg, parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(place);
}
} // namespace

TfrmCreaArchivio::TfrmCreaArchivio(QWidget *parent) : QWidget(parent) {
    setObjectName("frmCreaArchivio");
    setWindowTitle(" Nutrevo - Creazione nuovo diario");
    QWidget *pan = makeWhitePage(this, QSize(820, 520), "bkgSfondo01");
    const QString band = QStringLiteral("background: #DCE9F5; border-radius: 8px;");
    styledBox(pan, "bkgSfondo02", {20, 20, 780, 150}, band);
    styledBox(pan, "bkgSfondo03", {20, 190, 780, 200}, band);
    styledBox(pan, "bkgSfondo04", {20, 410, 780, 90}, band);
    styledBox(pan, "bkgSfondo05", {40, 300, 740, 4},
              QStringLiteral("background: %1;").arg(Look::kMediumBlue.name()));

    auto *istruzioni = new QLabel(pan);
    istruzioni->setObjectName("icoIstruzioni");
    istruzioni->setGeometry(110, 28, 620, 136);
    istruzioni->setWordWrap(true);
    istruzioni->setText(
        QString::fromUtf8(
            "<span style='font-family:Verdana; font-size:18pt; font-weight:bold; color:%1'>"
            "Creazione nuovo diario</span><br><span style='font-family:Verdana; font-size:10pt'>"
            "1. Scrivere il nome del nuovo diario nel campo qui sotto e fare clic su Applica e "
            "chiudi.<br>2. Il nome indicato comparirà nell'elenco mostrato da Apri diario "
            "esistente.<br>3. Premere Annulla per uscire senza creare un diario.</span>")
            .arg(Look::kMediumBlue.name()));
    decoration(pan, "icoIcona02", ":/icons/crea.svg", {36, 44, 60, 60});
    decoration(pan, "icoIcona04", ":/icons/apri.svg", {720, 320, 48, 48});
    decoration(pan, "icoMano", ":/icons/mano.svg", {44, 232, 48, 48});

    auto *guida = placedPicture(pan, "imgGuida", ":/icons/guida.svg", "Guida", {752, 28, 40, 40});
    Safe::connect(guida, &QAbstractButton::clicked, this, &TfrmCreaArchivio::imgGuidaClick);

    auto *bkgFile =
        styledBox(pan, "bkgFile", {104, 216, 640, 72},
                  QStringLiteral("border-radius: 8px; background: qlineargradient(x1:0, "
                                 "y1:0, x2:0, y2:1, stop:0 %1, stop:1 white);")
                      .arg(Look::kMediumBlue.name()));
    // The field is a child of bkgFile, so its geometry is relative to the gradient box: 12 pixels
    // in on each side (640 − 2·12 = 616, 72 − 2·12 = 48).
    txtFile = new QLineEdit(bkgFile);
    txtFile->setObjectName("txtFile");
    txtFile->setGeometry(12, 12, 616, 48);
    txtFile->setFont(Look::font("Verdana", 16, true));
    txtFile->setMaxLength(kMaxName);
    txtFile->setAccessibleName("Nome del nuovo diario");
    // Gives the field its resting colour before it first takes focus.
    txtFileApplyStyleLookup();
    // The key callback returns true to refuse a key; the last two callbacks are txtFileEnter and
    // txtFileExit, which switch the field between yellow and Alice blue.
    FieldEvents::attach(txtFile, {[this](QKeyEvent *e) { return txtFileKeyDown(e); },
                                  {},
                                  [this] { txtFileEnter(); },
                                  [this] { txtFileExit(); }});

    // Hidden label that only holds the full path of the file to create; btnApplicaClick writes it
    // and reads it back.
    lblFile = new QLabel(pan);
    lblFile->setObjectName("lblFile");
    lblFile->hide();

    auto *applica =
        wordButton(pan, "btnApplica", "APPLICA E CHIUDI", "Applica e chiudi", {380, 436, 200, 40});
    auto *annulla = wordButton(pan, "btnAnnulla", "ANNULLA", "Annulla", {596, 436, 190, 40});
    Safe::connect(applica, &QAbstractButton::clicked, this, &TfrmCreaArchivio::btnApplicaClick);
    Safe::connect(annulla, &QAbstractButton::clicked, this, &TfrmCreaArchivio::btnAnnullaClick);
}

void TfrmCreaArchivio::showEvent(QShowEvent *e) {
    // A window restored from the task bar keeps what the user was typing.
    if (!e->spontaneous()) {
        txtFile->clear();
        txtFile->setFocus();
    }
    QWidget::showEvent(e);
}

void TfrmCreaArchivio::closeEvent(QCloseEvent *e) {
    // Accepting and then emitting means every way of closing returns to the start window,
    // including btnAnnullaClick and the close after a diary is created.
    e->accept();
    emit backToStart();
}

void TfrmCreaArchivio::btnAnnullaClick() { close(); }

void TfrmCreaArchivio::btnApplicaClick() {
    // Cleared first so that a path from an earlier attempt is not left behind when this name is
    // refused.
    lblFile->clear();
    // After trimming, a name made only of spaces is empty and gets the kNoName warning.
    const QString name = Formats::trim(txtFile->text());
    if (name.isEmpty()) {
        Msg::warning(this, kNoName);
        txtFile->setFocus();
        return;
    }
    // A pasted "/" or ".." must not create or address a file outside the folder.
    if (!DiaryFiles::isPlainName(name)) {
        Msg::warning(this, kNotPlain);
        txtFile->setFocus();
        return;
    }
    // The name goes straight after ProgramFolder::path() with no separator added, so the name
    // "Casa" becomes that path followed by "Casa.dia".
    lblFile->setText(ProgramFolder::path() + name + ".dia");
    // A taken name leaves the window open with the typed text, so another name can be tried.
    if (DiaryFiles::taken(lblFile->text())) {
        Msg::warning(this, kUsed);
        return;
    }
    // A failure here reaches the generic error report; the window stays as it is.
    DiaryFiles::createEmpty(lblFile->text());
    // Reached only when createEmpty returns normally.
    Msg::information(this, kCreated);
    close();
}

// Only key texts of exactly one character are checked; keys with no text, such as arrows, and
// multi-character input return false and pass through.
bool TfrmCreaArchivio::txtFileKeyDown(QKeyEvent *e) {
    const QString t = e->text();
    return t.size() == 1 && DiaryFiles::refusedWhenTyped(t[0]);
}

// The selector #txtFile matches the object name set in the constructor; if one of the two changes
// without the other, the colours stop applying.
void TfrmCreaArchivio::colourField(const QColor &background) {
    txtFile->setStyleSheet(QStringLiteral("#txtFile { background: %1; border: 1px solid %2; }")
                               .arg(background.name(), Look::kSkyBlue.name()));
}

void TfrmCreaArchivio::txtFileApplyStyleLookup() { colourField(Look::kAliceBlue); }
void TfrmCreaArchivio::txtFileEnter() { colourField(Look::kYellow); }
void TfrmCreaArchivio::txtFileExit() { colourField(Look::kAliceBlue); }

// Opens the help on the diaries topic.
void TfrmCreaArchivio::imgGuidaClick() { showHelp(this, HelpTopic::Diaries); }
