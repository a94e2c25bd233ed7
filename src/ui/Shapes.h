#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// Background shapes and pictures the windows place by name.
// A plain widget painted by its style sheet rule "#name { style }".
QWidget *styledBox(QWidget *parent, const char *name, const QRect &place, const QString &style);
// A decorative SVG picture at its place.
QLabel *pictureLabel(QWidget *parent, const char *name, const QString &svg, const QRect &place);
