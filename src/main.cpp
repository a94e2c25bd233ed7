#include "app/AppWindows.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeIo.h"
#include "ui/Application.h"

#include <QWidget>

int main(int argc, char *argv[]) {
    // Draw without the graphics hardware, so the program runs the same on any
    // machine the folder is carried to.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    NutrevoApplication app(argc, argv);
    SafeIo::startUp(ProgramFolder::path());
    QWidget *first = App::createWindows();
    App::show(first);
    const int rc = app.exec();
    App::destroyWindows();
    return rc;
}
