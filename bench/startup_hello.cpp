// The start-up baseline: a Qt Widgets hello-world built with the program's
// flags, ending as soon as its window has been painted.
#include "StartupProbe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[]) {
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    QApplication app(argc, argv);
    endAfterFirstPaint(app);
    QLabel hello(QStringLiteral("Ciao, mondo"));
    hello.resize(440, 400);
    hello.show();
    return app.exec();
}
