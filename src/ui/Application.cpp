#include "ui/Application.h"

#include "Version.h"
#include "ui/EnterKey.h"
#include "ui/ProgramLook.h"
#include "ui/SafeConnect.h"

#include <QIcon>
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
    setApplicationVersion(QString::fromLatin1(Version::kText));
    // Every window carries the program's icon; the desktop file name lets the
    // desktop match the windows with the menu entry.
    setWindowIcon(QIcon(QStringLiteral(":/icons/nutrevo.svg")));
    setDesktopFileName(QStringLiteral("nutrevo"));
    ProgramLook::apply();
    installEventFilter(new EnterKey(this));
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
