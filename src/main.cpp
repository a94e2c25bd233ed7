#include "Version.h"
#include "access/PasswordStore.h"
#include "app/AppWindows.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeIo.h"
#include "ui/Application.h"
#include "ui/MessageFunnel.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

namespace {
// No folder can hold the user's work: say which and why, on the terminal and,
// where someone sees the screen, in a box, then end with a failure status.
int refuseToStart(const ProgramFolder::Decision &where) {
    const QString text = ProgramFolder::cannotStart(where);
    std::fprintf(stderr, "%s\n", qPrintable(text));
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        Msg::error(nullptr, text);
    return 1;
}
} // namespace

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
    const ProgramFolder::Decision where =
        ProgramFolder::settle({QString::fromLatin1(PasswordStore::kFileName)});
    if (where.place == ProgramFolder::Place::Unwritable)
        return refuseToStart(where);
    SafeIo::startUp(ProgramFolder::path());
    App::startUp();
    const int rc = app.exec();
    App::destroyWindows();
    return rc;
}
