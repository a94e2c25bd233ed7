#pragma once

#include "ui/SafeConnect.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <functional>

// The one way a window handles the key and focus events of a field: routes
// them to the window's named handlers. keyDown returns true to swallow the key.
// A handler's failure is reported here and goes no further into Qt's event code.
class FieldEvents : public QObject {
public:
    struct Handlers {
        std::function<bool(QKeyEvent *)> keyDown;
        std::function<void(QKeyEvent *)> keyUp;
        std::function<void()> enter;
        std::function<void()> exit;
    };
    // Focus out with its reason, for rules that depend on it.
    using Leave = std::function<void(QFocusEvent *)>;
    // True for a key the window's own shortcut takes before the field (a line
    // edit would keep Ctrl+Home and Ctrl+End for itself).
    using WindowKey = std::function<bool(const QKeyEvent *)>;

    static void attach(QWidget *field, Handlers h, Leave leave = {}, WindowKey windowKey = {}) {
        new FieldEvents(field, std::move(h), std::move(leave), std::move(windowKey));
    }
    static void onKeyDown(QWidget *field, std::function<bool(QKeyEvent *)> keyDown) {
        attach(field, {std::move(keyDown), {}, {}, {}});
    }

    static bool isEnter(const QKeyEvent *e) { return isEnter(e->key()); }
    static bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        bool used = false;
        Safe::run(qobject_cast<QWidget *>(watched)->window(), [&] { used = route(e); });
        return used;
    }

private:
    FieldEvents(QWidget *field, Handlers h, Leave leave, WindowKey windowKey)
        : QObject(field), h_(std::move(h)), leave_(std::move(leave)),
          windowKey_(std::move(windowKey)) {
        field->installEventFilter(this);
    }

    bool route(QEvent *e) {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            return windowKey_ && windowKey_(static_cast<QKeyEvent *>(e));
        case QEvent::KeyPress:
            return h_.keyDown && h_.keyDown(static_cast<QKeyEvent *>(e));
        case QEvent::KeyRelease:
            if (h_.keyUp)
                h_.keyUp(static_cast<QKeyEvent *>(e));
            break;
        case QEvent::FocusIn:
            if (h_.enter)
                h_.enter();
            break;
        case QEvent::FocusOut:
            if (h_.exit)
                h_.exit();
            if (leave_)
                leave_(static_cast<QFocusEvent *>(e));
            break;
        default:
            break;
        }
        return false;
    }

    Handlers h_;
    Leave leave_;
    WindowKey windowKey_;
};
