#include "app/AppWindows.h"
#include "ui/Application.h"

int main(int argc, char *argv[]) {
    // Draw without the graphics hardware, so the program runs the same on any
    // machine the folder is carried to.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    NutrevoApplication app(argc, argv);
    App::startUp();
    const int rc = app.exec();
    App::destroyWindows();
    return rc;
}
