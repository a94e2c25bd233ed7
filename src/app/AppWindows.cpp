#include "app/AppWindows.h"

#include "access/CambiaPassword.h"
#include "access/Password.h"
#include "app/Avvio.h"
#include "diaries/ApriArchivio.h"
#include "diaries/CreaArchivio.h"
#include "help/Guida.h"
#include "patients/Pazienti.h"
#include "ui/OpenURL.h"
#include "ui/SafeConnect.h"
#include "workspace/Diario.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {
std::function<void()> &terminateHandler() {
    static std::function<void()> h;
    return h;
}
// The window the workspace goes back to when it closes: the patients
// overview when the diary was opened there, else the start window.
QWidget *workspaceCaller = nullptr;

// The windows only say what happened; which window follows is decided here.
void connectWindows(const AppWindows &w) {
    const auto to = [](QWidget *from, QWidget *next) {
        return [from, next] { App::handOver(from, next); };
    };
    Safe::connect(w.frmPassword, &TfrmPassword::loggedIn, w.frmPassword,
                  to(w.frmPassword, w.frmAvvio));
    Safe::connect(w.frmPassword, &TfrmPassword::changePasswordAsked, w.frmPassword,
                  to(w.frmPassword, w.frmCambiaPassword));
    Safe::connect(w.frmPassword, &TfrmPassword::quitAsked, w.frmPassword, &App::terminate);
    TfrmPassword *login = w.frmPassword;
    Safe::connect(w.frmCambiaPassword, &TfrmCambiaPassword::backToLogin, login,
                  [login, from = w.frmCambiaPassword] {
                      login->passwordField()->clear();
                      login->memory()->clear();
                      App::handOver(from, login);
                      login->passwordField()->setFocus();
                  });
    Safe::connect(w.frmCreaArchivio, &TfrmCreaArchivio::backToStart, w.frmCreaArchivio,
                  to(w.frmCreaArchivio, w.frmAvvio));
    Safe::connect(w.frmApriArchivio, &TfrmApriArchivio::backToStart, w.frmApriArchivio,
                  to(w.frmApriArchivio, w.frmAvvio));
    // The workspace opened from the open-diary window or from the overview.
    const auto open = [diario = w.frmDiario](QWidget *from, QWidget *back) {
        return [from, back, diario](const QString &path, const QString &name, const QString &ini) {
            workspaceCaller = back;
            diario->setDiary(path, name, ini);
            App::handOver(from, diario);
        };
    };
    Safe::connect(w.frmApriArchivio, &TfrmApriArchivio::diaryChosen, w.frmDiario,
                  open(w.frmApriArchivio, w.frmAvvio));
    Safe::connect(w.frmPazienti, &TfrmPazienti::diaryChosen, w.frmDiario,
                  open(w.frmPazienti, w.frmPazienti));
    Safe::connect(w.frmDiario, &TfrmDiario::backToStart, w.frmDiario,
                  [diario = w.frmDiario, avvio = w.frmAvvio] {
                      QWidget *next = workspaceCaller ? workspaceCaller : avvio;
                      workspaceCaller = nullptr;
                      App::handOver(diario, next);
                  });
    Safe::connect(w.frmPazienti, &TfrmPazienti::backToStart, w.frmPazienti,
                  to(w.frmPazienti, w.frmAvvio));
    Safe::connect(w.frmPazienti, &TfrmPazienti::helpAsked, w.frmPazienti,
                  [p = w.frmPazienti] { showHelp(p, HelpTopic::Patients); });
    Safe::connect(w.frmPazienti, &TfrmPazienti::openAsked, w.frmPazienti,
                  [](const QString &path) { TMisc::Open('"' + path + '"'); });
}

AppWindows &allWindows() {
    static AppWindows w;
    return w;
}

bool othersPending = false;

// The windows after the login window, in their order.
void createOthers() {
    othersPending = false;
    AppWindows &w = allWindows();
    w.frmAvvio = new TfrmAvvio;
    w.frmCambiaPassword = new TfrmCambiaPassword;
    w.frmCreaArchivio = new TfrmCreaArchivio;
    w.frmApriArchivio = new TfrmApriArchivio;
    w.frmDiario = new TfrmDiario;
    w.frmPazienti = new TfrmPazienti;
    connectWindows(w);
}

// Builds the other windows just after the login window's first paint has
// reached the screen, or at once when input comes first, so that whatever the
// login window says finds its links in place.
class BuildOthers : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Paint:
            if (watched == allWindows().frmPassword && !scheduled_) {
                scheduled_ = true;
                QTimer::singleShot(0, this, [this] { done(); });
            }
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Close:
            done();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void done() {
        App::windows();
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
    }
    bool scheduled_ = false;
};
} // namespace

AppWindows &App::windows() {
    if (othersPending)
        createOthers();
    return allWindows();
}

QWidget *App::createWindows() {
    allWindows().frmPassword = new TfrmPassword;
    createOthers();
    return allWindows().frmPassword;
}

void App::startUp() {
    allWindows().frmPassword = new TfrmPassword;
    othersPending = true;
    QCoreApplication::instance()->installEventFilter(new BuildOthers(QCoreApplication::instance()));
    show(allWindows().frmPassword);
}

void App::destroyWindows() {
    othersPending = false;
    AppWindows &w = allWindows();
    workspaceCaller = nullptr;
    delete w.frmPazienti;
    delete w.frmDiario;
    delete w.frmApriArchivio;
    delete w.frmCreaArchivio;
    delete w.frmCambiaPassword;
    delete w.frmAvvio;
    delete w.frmPassword;
    w = AppWindows{};
}

void App::show(QWidget *window) {
    // The password windows are fixed-size dialogs; the others fill the screen.
    if (window->minimumSize() == window->maximumSize()) {
        window->show();
        return;
    }
    // Sized to the screen first: where no window manager honours "maximised"
    // the window still fills the screen instead of opening at its smallest.
    if (!window->isVisible())
        if (QScreen *screen =
                window->screen() ? window->screen() : QGuiApplication::primaryScreen())
            window->setGeometry(screen->availableGeometry());
    window->showMaximized();
}

void App::handOver(QWidget *from, QWidget *to) {
    show(to);
    to->raise();
    to->activateWindow();
    from->hide();
}

void App::terminate() {
    if (terminateHandler())
        terminateHandler()();
    else
        QCoreApplication::exit(0);
}

void App::setTerminateHandler(std::function<void()> h) { terminateHandler() = std::move(h); }
