// The program's own start-up, as its main does it, ending as soon as the
// login window has been painted.
#include "StartupProbe.h"
#include "access/PasswordStore.h"
#include "app/AppWindows.h"
#include "storage/ProgramFolder.h"
#include "ui/Application.h"

int main(int argc, char *argv[]) {
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    NutrevoApplication app(argc, argv);
    ProgramFolder::settle({QString::fromLatin1(PasswordStore::kFileName)});
    App::startUp();
    // Watched after the start-up's own watcher, so the probe is asked first and
    // ends the run before the windows built after the first paint.
    endAfterFirstPaint(app);
    return app.exec();
}
