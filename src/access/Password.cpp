#include "access/Password.h"

#include "access/AccessLook.h"
#include "access/CambiaPassword.h"
#include "access/PasswordStore.h"
#include "storage/Formats.h"
#include "ui/CentredPanel.h"
#include "ui/FieldEvents.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/SafeConnect.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kWrong = QStringLiteral("Attenzione: password errata.");
const QString kReadError = QString::fromUtf8(
    "Attenzione: si è verificato un errore durante la procedura di lettura della password. "
    "Si consiglia di reinstallare il software.");
} // namespace

TfrmPassword::TfrmPassword(QWidget *parent) : QWidget(parent) {
    using namespace AccessLook;
    QWidget *pan = dialog(this, "frmPassword", " Nutrevo - Autenticazione", QSize(440, 400));
    shade(pan, "shpSfondo", {0, 0, 440, 190}, Look::kSteelBlue);
    logo(pan, {24, 16, 392, 160}, "Password",
         QString::fromUtf8("Proteggi l'accesso ai tuoi diari alimentari con una password "
                           "scelta da te: potrai cambiarla in qualsiasi momento con il "
                           "pulsante Cambia password. Premi F1 per la guida all'accesso."));
    shade(pan, "shpTitolo", {20, 196, 400, 116}, QColor(0xAD, 0xD8, 0xE6));
    QLabel *prompt = label(pan, "lblRigo05", "Immetti la password e premi OK.", {40, 208, 360, 24});
    const PasswordField f =
        AccessLook::passwordField(pan, "txtPassword", "effPassword", {40, 248, 360, 40}, prompt);
    txtPassword = f.edit;
    effPassword = f.frame;

    cmdOK = button(pan, "cmdOK", "OK", {20, 336, 110, 36});
    cmdOK->setEnabled(false);
    QPushButton *esci = button(pan, "cmdEsci", "Esci", {140, 336, 110, 36});
    QPushButton *cambia = button(pan, "btnCambiaPassword", "Cambia password", {260, 336, 160, 36});
    lblMemory = AccessLook::memory(pan);

    Safe::connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    FieldEvents::attach(txtPassword,
                        {[this](QKeyEvent *e) { return txtPasswordKeyDown(e); },
                         [this](QKeyEvent *) { txtPasswordKeyUp(); },
                         [this] { txtPasswordEnter(); }, [this] { txtPasswordExit(); }});
    Safe::connect(cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    Safe::connect(esci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    Safe::connect(cambia, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
    AccessLook::helpKey(this);
}

void TfrmPassword::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    centreOnScreen(this);
    txtPassword->setFocus();
}

void TfrmPassword::txtPasswordEnter() { effPassword->show(); }
void TfrmPassword::txtPasswordExit() { effPassword->hide(); }

void TfrmPassword::txtPasswordChange() {
    cmdOK->setEnabled(!Formats::trim(txtPassword->text()).isEmpty());
}

void TfrmPassword::txtPasswordKeyUp() { txtPasswordChange(); }

bool TfrmPassword::txtPasswordKeyDown(QKeyEvent *e) {
    if (!FieldEvents::isEnter(e) || Formats::trim(txtPassword->text()).isEmpty())
        return false;
    cmdOKClick();
    return true;
}

void TfrmPassword::cmdOKClick() {
    try {
        const QString stored = PasswordStore::read();
        const QString typed = PasswordStore::typed(txtPassword->text());
        // An empty store must never let an empty password in.
        if (!typed.isEmpty() && typed == stored) {
            // Not needed again in this run: keep no copy of it.
            txtPassword->clear();
            emit loggedIn();
            return;
        }
        Msg::plain(this, kWrong);
        txtPassword->clear();
        txtPassword->setFocus();
    } catch (const PasswordStore::StoreError &e) {
        Msg::plain(this, e.refusal().isEmpty() ? kReadError : e.refusal());
    } catch (const std::exception &) {
        Msg::plain(this, kReadError);
    }
}

void TfrmPassword::cmdEsciClick() {
    hide();
    emit quitAsked();
}

void TfrmPassword::btnCambiaPasswordClick() { emit changePasswordAsked(); }

void TfrmPassword::closeEvent(QCloseEvent *e) {
    // The main window has no close box; closing it some other way ends the program.
    e->accept();
    emit quitAsked();
}
