#include "help/Guida.h"

#include "storage/ProgramFolder.h"
#include "ui/ClickablePicture.h"
#include "ui/LinkLabel.h"
#include "ui/Look.h"
#include "ui/OpenURL.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSvgWidget>

namespace {
const QSize kClientSize(670, 572);
const QColor kLightBlue(0xBF, 0xD8, 0xEF);
const QColor kCrimson(0xDC, 0x14, 0x3C);
} // namespace

// Single border, no system buttons: Chiudi is the way out.
TfrmGuida::TfrmGuida(QWidget *owner)
    : FixedDialog(owner, "frmGuida", " Guida all'utilizzo del software", kClientSize,
                  {10, 10, 650, 552}) {
    setShade(Qt::white, kLightBlue);
    QWidget *pan = panel();

    btnChiudi = dialogButton(pan, "btnChiudi", "Chiudi", {530, 508, 120, 40}, 11);
    btnChiudi->setDefault(true); // Enter while reading closes the help
    Safe::connect(btnChiudi, &QPushButton::clicked, this, &TfrmGuida::btnChiudiClick);

    styledBox(pan, "shpSfondo", {0, 0, 650, 84},
              "background: white; border: 2px solid wheat; border-radius: 8px;");

    auto *imgLogo = new QSvgWidget(":/icons/banner_guida.svg", pan);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setGeometry(12, 10, 626, 64);
    imgLogo->setAccessibleName("Guida all'utilizzo di Nutrevo");

    txtGuida = new QPlainTextEdit(pan);
    txtGuida->setObjectName("txtGuida");
    txtGuida->setGeometry(0, 134, 650, 362);
    txtGuida->setReadOnly(true);
    // Read-only text stays reachable from the keyboard and by screen readers.
    txtGuida->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtGuida->setWordWrapMode(QTextOption::WordWrap);
    txtGuida->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtGuida->setFont(Look::font("Verdana", 12, true));
    txtGuida->setAccessibleName("Testo della guida");

    lblTitolo = new QLabel("Argomento della guida.", pan);
    lblTitolo->setObjectName("lblTitolo");
    lblTitolo->move(2, 96);
    lblTitolo->setWordWrap(false);
    lblTitolo->setFont(Look::font("Arial", 16, true));
    QPalette pal = lblTitolo->palette();
    pal.setColor(QPalette::WindowText, kCrimson);
    lblTitolo->setPalette(pal);
    lblTitolo->adjustSize();

    imgPDF = new ClickablePicture(":/icons/pdf.svg", "Visualizza guida in formato PDF", pan);
    imgPDF->setObjectName("imgPDF");
    imgPDF->setGeometry(0, 508, 40, 40);

    lnkWeb = new LinkLabel("Visualizza guida in formato PDF", pan);
    lnkWeb->setObjectName("lnkWeb");
    QFont f = Look::font("Tahoma", 14);
    f.setUnderline(true);
    lnkWeb->setFont(f);
    lnkWeb->adjustSize();
    lnkWeb->move(46, 528 - lnkWeb->height() / 2);
    lnkWeb->addIcon(imgPDF);
    Safe::connect(lnkWeb, &LinkLabel::clicked, this, &TfrmGuida::lnkWebClick);
}

void TfrmGuida::showEvent(QShowEvent *e) {
    lblTitolo->adjustSize();
    FixedDialog::showEvent(e);
}

void TfrmGuida::btnChiudiClick() { accept(); }

void TfrmGuida::lnkWebClick() {
    // The manual is handed over as it is: a missing file or no viewer is the
    // desktop's business, and the window stays as it was.
    TMisc::Open(QLatin1Char('"') + ProgramFolder::installPath() + QStringLiteral("Guida.pdf") +
                QLatin1Char('"'));
}

void showHelp(QWidget *owner, HelpTopic topic) {
    // Guarded: the owner may take the window with it while it is open.
    QPointer<TfrmGuida> guida = new TfrmGuida(owner);
    guida->lblTitolo->setText(HelpTopics::title(topic));
    guida->lblTitolo->adjustSize();
    guida->txtGuida->setPlainText(HelpTopics::body(topic));
    if (QScreen *screen = owner ? owner->screen() : guida->screen())
        guida->move(screen->availableGeometry().center() - guida->rect().center());
    guida->exec();
    delete guida;
}
