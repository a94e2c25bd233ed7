#include "ui/Application.h"

#include "Version.h"
#include "ui/MessageFunnel.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>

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
}

bool NutrevoApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        Msg::error(nullptr, QString::fromUtf8(e.what()));
    } catch (...) {
        Msg::error(nullptr, QStringLiteral("Errore imprevisto."));
    }
    return false;
}
