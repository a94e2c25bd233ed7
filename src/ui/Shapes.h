#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Background shapes, pictures and buttons the windows place by name.
// A plain widget painted by its style sheet rule "#name { style }".
QWidget *styledBox(QWidget *parent, const char *name, const QRect &place, const QString &style);
// The windows' background, shaded from top to bottom; called from paintEvent.
void paintShade(QWidget *window, const QColor &top, const QColor &bottom = Qt::white);
// A decorative SVG picture at its place.
QLabel *pictureLabel(QWidget *parent, const char *name, const QString &svg, const QRect &place);
// A push button with a hand cursor in Verdana of the given size (0 keeps the
// window's font). It never becomes the dialog's default on its own, so Enter
// in a field presses nothing.
QPushButton *dialogButton(QWidget *parent, const char *name, const QString &text,
                          const QRect &place, int pointSize = 10);
