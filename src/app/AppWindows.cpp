#include "app/AppWindows.h"

#include "access/CambiaPassword.h"
#include "access/Password.h"
#include "app/Avvio.h"
#include "diaries/ApriArchivio.h"
#include "diaries/CreaArchivio.h"
#include "workspace/Diario.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
std::function<void()> &terminateHandler() {
    static std::function<void()> h;
    return h;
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
