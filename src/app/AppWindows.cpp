#include "app/AppWindows.h"

#include "access/CambiaPassword.h"
#include "access/Password.h"
#include "app/Avvio.h"
#include "diaries/ApriArchivio.h"
#include "diaries/CreaArchivio.h"
#include "workspace/Diario.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

namespace {
std::function<void()> &terminateHandler() {
    static std::function<void()> h;
    return h;
}
// The windows only say what happened; which window follows is decided here.
void connectWindows(const AppWindows &w) {
    const auto to = [](QWidget *from, QWidget *next) {
        return [from, next] { App::handOver(from, next); };
    };
    QObject::connect(w.frmPassword, &TfrmPassword::loggedIn, w.frmPassword,
                     to(w.frmPassword, w.frmAvvio));
    QObject::connect(w.frmPassword, &TfrmPassword::changePasswordAsked, w.frmPassword,
                     to(w.frmPassword, w.frmCambiaPassword));
    QObject::connect(w.frmPassword, &TfrmPassword::quitAsked, w.frmPassword, &App::terminate);
    TfrmPassword *login = w.frmPassword;
    QObject::connect(w.frmCambiaPassword, &TfrmCambiaPassword::backToLogin, login,
                     [login, from = w.frmCambiaPassword] {
                         login->passwordField()->clear();
                         login->memory()->clear();
                         App::handOver(from, login);
                         login->passwordField()->setFocus();
                     });
    QObject::connect(w.frmCreaArchivio, &TfrmCreaArchivio::backToStart, w.frmCreaArchivio,
                     to(w.frmCreaArchivio, w.frmAvvio));
    QObject::connect(w.frmApriArchivio, &TfrmApriArchivio::backToStart, w.frmApriArchivio,
                     to(w.frmApriArchivio, w.frmAvvio));
    QObject::connect(w.frmApriArchivio, &TfrmApriArchivio::diaryChosen, w.frmDiario,
                     [from = w.frmApriArchivio, diario = w.frmDiario](
                         const QString &path, const QString &name, const QString &ini) {
                         diario->setDiary(path, name, ini);
                         App::handOver(from, diario);
                     });
    QObject::connect(w.frmDiario, &TfrmDiario::backToStart, w.frmDiario,
                     to(w.frmDiario, w.frmAvvio));
}
} // namespace

AppWindows &App::windows() {
    static AppWindows w;
    return w;
}

QWidget *App::createWindows() {
    AppWindows &w = windows();
    w.frmPassword = new TfrmPassword;
    w.frmAvvio = new TfrmAvvio;
    w.frmCambiaPassword = new TfrmCambiaPassword;
    w.frmCreaArchivio = new TfrmCreaArchivio;
    w.frmApriArchivio = new TfrmApriArchivio;
    w.frmDiario = new TfrmDiario;
    connectWindows(w);
    return w.frmPassword;
}

void App::destroyWindows() {
    AppWindows &w = windows();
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
