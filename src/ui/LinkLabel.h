#pragma once

#include <QLabel>

// A link: dark blue underlined text with a hand cursor that turns orange while
// the mouse button is held on it. An icon beside it can share the same look
// with addIcon(); clicking either emits clicked().
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);
    // The icon presses and releases together with the text.
    void addIcon(QWidget *icon);
    bool isPressed() const { return pressed_; }

signals:
    void clicked();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void setPressed(bool p);
    bool pressed_ = false;
};

// A link in Tahoma 14 with a clickable picture before it, the pair centred
// across a width with its middle at height y; the picture shares the link's press.
LinkLabel *linkWithIcon(QWidget *parent, const char *name, const QString &text,
                        const char *iconName, const QString &svg, const QString &hint, int width,
                        int y);
