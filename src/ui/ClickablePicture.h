#pragma once

#include <QAbstractButton>
#include <QColor>

class QSvgRenderer;

// A picture used as a command: an SVG with optional words beside it, hand
// cursor, the hint as tooltip and accessible name. Clicking does not take the
// keyboard focus away from the field being edited; Tab still reaches it.
class ClickablePicture : public QAbstractButton {
    Q_OBJECT
public:
    ClickablePicture(const QString &svgResource, const QString &hint, QWidget *parent = nullptr,
                     const QString &words = QString());

    void setBoxColor(const QColor &c);
    void setWordsColor(const QColor &c);
    QSize sizeHint() const override;

signals:
    // The mouse moved over the picture (for the hint line).
    void hovered();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    QSvgRenderer *svg_ = nullptr;
    QColor box_;
    QColor words_ = Qt::black;
};
