#include "ui/LinkLabel.h"

#include "ui/ClickablePicture.h"
#include "ui/Look.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setPressed(false);
}

void LinkLabel::addIcon(QWidget *icon) {
    icon->setCursor(Qt::PointingHandCursor);
    icon->installEventFilter(this);
}

void LinkLabel::setPressed(bool p) {
    pressed_ = p;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, p ? Look::kOrange : Look::kDarkBlue);
    setPalette(pal);
}

void LinkLabel::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton)
        setPressed(true);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton || !pressed_)
        return;
    setPressed(false);
    if (rect().contains(e->position().toPoint()))
        emit clicked();
}

bool LinkLabel::eventFilter(QObject *o, QEvent *e) {
    auto *w = static_cast<QWidget *>(o);
    if (e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        setPressed(true);
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease && pressed_) {
        setPressed(false);
        if (w->rect().contains(static_cast<QMouseEvent *>(e)->position().toPoint()))
            emit clicked();
        return true;
    }
    return QLabel::eventFilter(o, e);
}

LinkLabel *linkWithIcon(QWidget *parent, const char *name, const QString &text,
                        const char *iconName, const QString &svg, const QString &hint, int width,
                        int y) {
    auto *icon = new ClickablePicture(svg, hint, parent);
    icon->setObjectName(QString::fromLatin1(iconName));
    auto *link = new LinkLabel(text, parent);
    link->setObjectName(QString::fromLatin1(name));
    QFont f = Look::font("Tahoma", 14);
    f.setUnderline(true);
    link->setFont(f);
    link->adjustSize();
    const int iconSide = 36, gap = 8;
    const int x = (width - iconSide - gap - link->width()) / 2;
    icon->setGeometry(x, y - iconSide / 2, iconSide, iconSide);
    link->move(x + iconSide + gap, y - link->height() / 2);
    link->addIcon(icon);
    return link;
}
