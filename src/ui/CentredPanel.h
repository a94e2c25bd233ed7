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
