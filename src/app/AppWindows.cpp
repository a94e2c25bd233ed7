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
#include <QTimer>
#include <QWidget>

namespace {
std::function<void()> &terminateHandler() {
    static std::function<void()> h;
    return h;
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
}

// Builds the other windows just after the login window's first paint has
// reached the screen; a key pressed meanwhile waits in the queue until they exist.
class AfterFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                App::windows();
                deleteLater();
            });
        }
        return false;
    }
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
    AppWindows &w = allWindows();
    w.frmPassword = new TfrmPassword;
    othersPending = true;
    w.frmPassword->installEventFilter(new AfterFirstPaint(w.frmPassword));
    show(w.frmPassword);
}

void App::destroyWindows() {
    othersPending = false;
    AppWindows &w = allWindows();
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
