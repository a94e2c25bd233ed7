#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

// Ends the process once the first window's first paint has been handed to the
// window system, before anything queued after it runs.
inline void endAfterFirstPaint(QApplication &app) {
    struct Watch : QObject {
        bool eventFilter(QObject *o, QEvent *e) override {
            if (e->type() == QEvent::Paint && o->isWidgetType() &&
                static_cast<QWidget *>(o)->isWindow()) {
                // No sync(): it handles the events queued after the paint,
                // which are no longer the start-up's. The paint itself has
                // been flushed to the window system by then.
                QTimer::singleShot(0, [] { ::_exit(0); });
                qApp->removeEventFilter(this);
            }
            return false;
        }
    };
    app.installEventFilter(new Watch);
}
