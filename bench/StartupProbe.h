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
                QTimer::singleShot(0, [] {
                    QGuiApplication::sync();
                    ::_exit(0);
                });
                qApp->removeEventFilter(this);
            }
            return false;
        }
    };
    app.installEventFilter(new Watch);
}
