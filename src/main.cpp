#include "Version.h"
#include "access/PasswordStore.h"
#include "app/AppWindows.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeIo.h"
#include "ui/Application.h"

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[]) {
    // The one option; answered before any window, so it works without a display.
    // Every other argument is ignored.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Nutrevo %s\n", Version::kText);
            return 0;
        }
    // Draw without the graphics hardware, so the program runs the same on any
    // machine the folder is carried to.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    NutrevoApplication app(argc, argv);
    ProgramFolder::settle({QString::fromLatin1(PasswordStore::kFileName)});
    SafeIo::startUp(ProgramFolder::path());
    App::startUp();
    const int rc = app.exec();
    App::destroyWindows();
    return rc;
}
