/*
 * Small factories that create child widgets, owned by their parent, at fixed places and with
 * object names the windows look up. There is also a painter for a vertical gradient background.
 */
#include "ui/Shapes.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/Look.h"

QWidget *styledBox(QWidget *parent, const char *name, const QRect &place, const QString &style) {
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(place);
    // Without WA_StyledBackground a plain QWidget does not paint the background its style sheet
    // asks for.
    w->setAttribute(Qt::WA_StyledBackground);
    // The rule is scoped by object name, so only this widget gets the style and its children do
    // not inherit it.
    w->setStyleSheet(QStringLiteral("#%1 { %2 }").arg(QString::fromLatin1(name), style));
    return w;
}

QLabel *pictureLabel(QWidget *parent, const char *name, const QString &svg, const QRect &place) {
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(place);
    // An empty path leaves the label without a pixmap, so callers can give it text instead, as the
    // "kg" labels do.
    if (!svg.isEmpty())
        l->setPixmap(QIcon(svg).pixmap(place.size()));
    return l;
}

QPushButton *dialogButton(QWidget *parent, const char *name, const QString &text,
                          const QRect &place, int pointSize) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    if (pointSize > 0)
        b->setFont(Look::font("Verdana", pointSize));
    b->setCursor(Qt::PointingHandCursor);
    // Without this, a button that holds the focus would turn into the default one and take Enter.
    b->setAutoDefault(false);
    return b;
}

void paintShade(QWidget *window, const QColor &top, const QColor &bottom) {
    QPainter p(window);
    QLinearGradient g(0, 0, 0, window->height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(window->rect(), g);
}
