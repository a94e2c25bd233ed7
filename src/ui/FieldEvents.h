#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <functional>

// Routes the key and focus events of one field to a window's named handlers.
// keyDown returns true to swallow the key.
class FieldEvents : public QObject {
public:
    struct Handlers {
        std::function<bool(QKeyEvent *)> keyDown;
        std::function<void(QKeyEvent *)> keyUp;
        std::function<void()> enter;
        std::function<void()> exit;
    };

    static void attach(QWidget *field, Handlers h) { new FieldEvents(field, std::move(h)); }

    static bool isEnter(const QKeyEvent *e) {
        return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        switch (e->type()) {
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
            break;
        default:
            break;
        }
        return false;
    }

private:
    FieldEvents(QWidget *field, Handlers h) : QObject(field), h_(std::move(h)) {
        field->installEventFilter(this);
    }
    Handlers h_;
};
