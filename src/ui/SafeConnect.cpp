#include "ui/SafeConnect.h"

#include "ui/MessageFunnel.h"

#include <exception>

void Safe::reportCurrentException(QWidget *parent) noexcept {
    QString text = QStringLiteral("Errore imprevisto.");
    try {
        throw;
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // The report itself must not throw back into the event loop.
    try {
        Msg::error(parent, text);
    } catch (...) {
    }
}
