#include "ui/Application.h"

#include "ui/SafeConnect.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

NutrevoApplication::NutrevoApplication(int &argc, char **argv) : QApplication(argc, argv) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto *qt = new QTranslator(this);
    if (qt->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qt);
    setApplicationName(QStringLiteral("Nutrevo"));
}

// The last guard only: handlers are connected through Safe::connect, so a
// failure should never get this far.
bool NutrevoApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Safe::reportCurrentException(nullptr);
    }
    return false;
}
