#include "ui/ClickablePicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

ClickablePicture::ClickablePicture(const QString &svgResource, const QString &hint, QWidget *parent,
                                   const QString &words)
    : QAbstractButton(parent) {
    if (!svgResource.isEmpty())
        svg_ = new QSvgRenderer(svgResource, this);
    setText(words);
    setToolTip(hint);
    setAccessibleName(words.isEmpty() ? hint : words);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
}

void ClickablePicture::setBoxColor(const QColor &c) {
    box_ = c;
    update();
}

void ClickablePicture::setWordsColor(const QColor &c) {
    words_ = c;
    update();
}

QSize ClickablePicture::sizeHint() const {
    const QSize pic = svg_ ? QSize(40, 40) : QSize(0, 40);
    if (text().isEmpty())
        return pic;
    return QSize(pic.width() + fontMetrics().horizontalAdvance(text()) + 24, pic.height());
}

void ClickablePicture::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r = rect();
    if (box_.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? box_.darker(120) : box_);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
    }
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
    QRectF textRect = r.adjusted(6, 0, -6, 0);
    if (svg_) {
        const qreal side = qMin(r.height(), text().isEmpty() ? r.width() : r.height()) - 6;
        QSizeF s = svg_->defaultSize().scaled(QSizeF(side, side).toSize(), Qt::KeepAspectRatio);
        const qreal x = text().isEmpty() ? (r.width() - s.width()) / 2 : 6;
        QRectF pic(x, (r.height() - s.height()) / 2, s.width(), s.height());
        if (isDown())
            pic.translate(1, 1);
        svg_->render(&p, pic);
        textRect.setLeft(pic.right() + 6);
    }
    if (!text().isEmpty()) {
        p.setPen(words_);
        p.setFont(font());
        p.drawText(textRect, svg_ ? Qt::AlignVCenter | Qt::AlignLeft : Qt::AlignCenter, text());
    }
}

void ClickablePicture::mouseMoveEvent(QMouseEvent *e) {
    emit hovered();
    QAbstractButton::mouseMoveEvent(e);
}
