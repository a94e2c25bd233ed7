#pragma once

#include <QSize>
#include <QString>

class QWidget;

// The long-lived windows are maximised with their controls on a panel of fixed
// size centred in them; this builds that panel.
QWidget *makeCentredPanel(QWidget *window, const QSize &size,
                          const QString &name = QStringLiteral("panContainer"));

// Places a window of fixed size in the middle of the screen its owner is on.
void centreOnScreen(QWidget *window);

// The inside size of a window drawn for `design` on the screen its owner is on:
// the design where it fits, else the screen's free room less the frame and
// title bar the desktop adds (a 1280 x 720 screen with a panel leaves some
// 640 pixels of height).
QSize fitOnScreen(const QWidget *window, const QSize &design);
