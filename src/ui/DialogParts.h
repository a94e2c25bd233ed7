#pragma once

#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

// Pieces the list, print, trend and overview windows share.
namespace DialogParts {
// A box with a vertical gradient from steel blue to white.
QWidget *gradientBox(QWidget *parent, const char *name, const QRect &place,
                     const QString &outline = {});
// The title banner at the top of a window.
QWidget *banner(QWidget *parent, const char *name, const QString &title, const QRect &place);
// A Verdana button with a hand cursor. It is never the dialog's default on
// its own; Enter on it presses it, as everywhere in the program.
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QRect &place);
} // namespace DialogParts
