#include "app/AppWindows.h"

#include "app/Avvio.h"
#include "diaries/ApriArchivio.h"
#include "diaries/CreaArchivio.h"
#include "workspace/Diario.h"

#include <QCoreApplication>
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
    w.frmAvvio = new TfrmAvvio;
    w.frmCreaArchivio = new TfrmCreaArchivio;
    w.frmApriArchivio = new TfrmApriArchivio;
    w.frmDiario = new TfrmDiario;
    return w.frmAvvio;
}

void App::destroyWindows() {
    AppWindows &w = windows();
    delete w.frmDiario;
    delete w.frmApriArchivio;
    delete w.frmCreaArchivio;
    delete w.frmAvvio;
    w = AppWindows{};
}

void App::handOver(QWidget *from, QWidget *to) {
    to->showMaximized();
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
