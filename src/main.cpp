#include "app/AppWindows.h"
#include "ui/Application.h"

#include <QWidget>

int main(int argc, char *argv[]) {
    NutrevoApplication app(argc, argv);
    QWidget *first = App::createWindows();
    first->showMaximized();
    const int rc = app.exec();
    App::destroyWindows();
    return rc;
}
