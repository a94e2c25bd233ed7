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
    endAfterFirstPaint(app);
    App::startUp();
    return app.exec();
}
