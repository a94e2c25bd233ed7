// Build tool run by the install step: puts the initial password store in the
// portable folder with the program's own cipher, never resetting a changed one.
#include "Settings.h"
#include "access/PasswordStore.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr), out(stdout);
    if (argc != 2) {
        err << "usage: nutrevo_mkstore <path of unins000.dll>\n";
        return 2;
    }
    QString report;
    const auto result = PasswordStore::install(
        QString::fromLocal8Bit(argv[1]), QString::fromUtf8(Settings::kInitialPassword), &report);
    (result == PasswordStore::InstallResult::Failed ? err : out)
        << "Password store: " << report << '\n';
    return result == PasswordStore::InstallResult::Failed ? 1 : 0;
}
