#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class ClickablePicture;
class QWidget;

// The parts of the full-screen windows (start, open and create diary).

// Medium blue around a white rounded panel of fixed size, centred in the
// window; returns the panel. `below` leaves room under the white box (on the
// blue) for a line of text.
QWidget *makeWhitePage(QWidget *window, const QSize &size, const char *boxName, int below = 0);

// A named picture command at its place, with optional words beside it.
ClickablePicture *placedPicture(QWidget *parent, const char *name, const QString &svg,
                                const QString &hint, const QRect &place, const QString &words = {});

// The pages' large command: white bold words on a medium blue box.
ClickablePicture *wordButton(QWidget *parent, const char *name, const QString &words,
                             const QString &hint, const QRect &place);
