// Built with every object of the core and Qt Core alone: that it links at all is
// the check. Running it shows the core works without a GUI application.
#include "storage/Formats.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QString trimmed = Formats::trim(QStringLiteral("  Nutrevo  "));
    if (trimmed != QLatin1String("Nutrevo")) {
        std::fputs("the core did not run without a GUI\n", stderr);
        return 1;
    }
    std::puts("core linked with Qt Core alone");
    return 0;
}
