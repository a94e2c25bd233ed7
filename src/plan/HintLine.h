#pragma once

#include <QObject>
#include <QPointer>

class QLabel;
class QRect;
class QWidget;

// The hint line of the plan's windows: a control's hint is its tooltip and
// spoken description, and shows in the line when it takes the focus or the
// mouse, so the keyboard user reads it too.
class HintLine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The line itself, white on blue, at place on parent; controls may be
    // added before it exists.
    QLabel *build(QWidget *parent, const QRect &place, int pointSize);
    void add(QWidget *w, const QString &hint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QLabel> line_;
};
