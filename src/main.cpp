#include "app/AppWindows.h"
#include "ui/Application.h"

#include <QWidget>

int main(int argc, char *argv[]) {
    NutrevoApplication app(argc, argv);
    QWidget *first = App::createWindows();
    App::show(first);
    const int rc = app.exec();
    App::destroyWindows();
    return rc;
}
