#include "access/CambiaPassword.h"

#include "access/AccessLook.h"
#include "access/Crypt.h"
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

#include <algorithm>

namespace {
const QString kOldWrong = QStringLiteral("Attenzione: vecchia password errata.");
const QString kNotConfirmed = QString::fromUtf8(
    "Attenzione: la nuova password non è stata confermata correttamente. E' necessario "
    "reinserire entrambi i valori.");
const QString kTooLong = QString::fromUtf8(
    "Attenzione: la nuova password non può superare i 255 caratteri. E' necessario "
    "reinserire entrambi i valori.");
const QString kNotCarried = QString::fromUtf8(
    "Attenzione: la nuova password contiene caratteri che non possono essere usati, come il "
    "simbolo dell'euro. Sono ammesse le lettere, anche accentate, le cifre e i segni di "
    "punteggiatura più comuni. E' necessario reinserire entrambi i valori.");
const QString kDone = QStringLiteral("Modifica della password completata con successo.");
const QString kChangeError = QString::fromUtf8(
    "Attenzione: si è verificato un errore durante la procedura di modifica della password. "
    "Si consiglia di reinstallare il software.");

struct FieldFacts {
    const char *name;
    const char *frame;
    const char *label;
    const char *labelText;
    int top;
};
const FieldFacts kFields[] = {
    {"txtPasswordOld", "effPasswordOld", "lblRigo05", "Vecchia password:", 150},
    {"txtPasswordNew", "effPasswordNew", "lblRigo06", "Nuova password:", 226},
    {"txtConferma", "effConferma", "lblRigo07", "Conferma nuova password:", 302},
};
} // namespace

TfrmCambiaPassword::TfrmCambiaPassword(QWidget *parent) : QWidget(parent) {
    using namespace AccessLook;
    QWidget *pan = dialog(this, "frmCambiaPassword", " Cambia password", QSize(440, 450));
    shade(pan, "shpSfondo", {0, 0, 440, 140}, Look::kSteelBlue);
    logo(pan, {24, 12, 392, 120}, "Cambia password",
         QString::fromUtf8("Per cambiare la password compila i campi qui sotto e premi OK."));

    for (int i = 0; i < 3; ++i) {
        const FieldFacts &f = kFields[i];
        QLabel *l = label(pan, f.label, QString::fromUtf8(f.labelText), {40, f.top, 360, 24});
        const PasswordField pf = passwordField(pan, f.name, f.frame, {40, f.top + 28, 360, 40}, l);
        fields_[i] = {pf.edit, pf.frame};
        Safe::connect(pf.edit, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtFieldsChange);
    }
    txtPasswordOld = fields_[0].edit;
    txtPasswordNew = fields_[1].edit;
    txtConferma = fields_[2].edit;
    for (int i = 0; i < 3; ++i) {
        const Field f = fields_[i];
        QLineEdit *next = fields_[(i + 1) % 3].edit;
        FieldEvents::attach(f.edit, {[next](QKeyEvent *e) {
                                         // Enter walks the chain; it never presses OK here.
                                         if (!FieldEvents::isEnter(e))
                                             return false;
                                         next->setFocus();
                                         return true;
                                     },
                                     [this](QKeyEvent *) { txtFieldsChange(); },
                                     [f] { f.frame->show(); }, [f] { f.frame->hide(); }});
    }

    QPushButton *esci = button(pan, "cmdEsci", "Chiudi", {120, 392, 140, 36});
    cmdOK = button(pan, "cmdOK", "OK", {280, 392, 140, 36});
    cmdOK->setEnabled(false);
    lblMemory = memory(pan);
    Safe::connect(esci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
    Safe::connect(cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    helpKey(this);
}

void TfrmCambiaPassword::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    centreOnScreen(this);
    for (const Field &f : fields_)
        f.edit->clear();
    lblMemory->clear();
    txtPasswordOld->setFocus();
}

void TfrmCambiaPassword::txtFieldsChange() {
    cmdOK->setEnabled(std::all_of(std::begin(fields_), std::end(fields_), [](const Field &f) {
        return !Formats::trim(f.edit->text()).isEmpty();
    }));
}

void TfrmCambiaPassword::cmdOKClick() {
    auto refuseNew = [this](const QString &text) {
        Msg::plain(this, text);
        txtPasswordNew->clear();
        txtConferma->clear();
        txtPasswordNew->setFocus();
    };
    try {
        const QString stored = PasswordStore::read();
        const QString old = PasswordStore::typed(txtPasswordOld->text());
        if (old.isEmpty() || old != stored) {
            Msg::plain(this, kOldWrong);
            txtPasswordOld->clear();
            txtPasswordOld->setFocus();
            return;
        }
        if (Formats::trim(txtPasswordNew->text()) != Formats::trim(txtConferma->text()))
            return refuseNew(kNotConfirmed);
        const QString fresh = PasswordStore::typed(txtPasswordNew->text());
        // The cipher would silently store something else: refuse before writing.
        if (fresh.size() > Crypt::kMaxLength)
            return refuseNew(kTooLong);
        if (!PasswordStore::fitsCipher(fresh))
            return refuseNew(kNotCarried);
        PasswordStore::write(fresh);
        Msg::plain(this, kDone);
        close();
    } catch (const PasswordStore::StoreError &e) {
        Msg::plain(this, e.refusal().isEmpty() ? kChangeError : e.refusal());
    } catch (const std::exception &) {
        Msg::plain(this, kChangeError);
    }
}

void TfrmCambiaPassword::cmdEsciClick() { close(); }

void TfrmCambiaPassword::closeEvent(QCloseEvent *e) {
    e->accept();
    emit backToLogin();
}
