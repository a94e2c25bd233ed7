#pragma once

#include <QObject>
#include <QWidget>

#include <functional>
#include <type_traits>
#include <utility>

// Failures thrown by a handler stop at the slot that ran it: unwinding through
// Qt's own event and signal code is undefined. The generic error report shows
// the failure's text through the message funnel and the window goes on as it was.
namespace Safe {

// Shows the error report for the exception being handled; call it only inside
// a catch block.
void reportCurrentException(QWidget *parent) noexcept;

// Runs the call, reporting what it throws.
template <typename F> void run(QWidget *parent, F &&call) noexcept {
    try {
        std::invoke(std::forward<F>(call));
    } catch (...) {
        reportCurrentException(parent);
    }
}

namespace detail {
inline QWidget *windowOf(QObject *o) {
    auto *w = qobject_cast<QWidget *>(o);
    return w ? w->window() : nullptr;
}

// A handler may take the signal's arguments, the receiver (a command that
// works on the window it is wired to) or nothing (clicked(bool) runs a handler
// without parameters).
template <typename Receiver, typename Slot, typename... Args>
void call(Receiver *receiver, const Slot &slot, Args &&...args) {
    if constexpr (std::is_member_function_pointer_v<Slot>) {
        if constexpr (std::is_invocable_v<Slot, Receiver *, Args...>)
            std::invoke(slot, receiver, std::forward<Args>(args)...);
        else
            std::invoke(slot, receiver);
    } else if constexpr (std::is_invocable_v<const Slot &, Args...>) {
        std::invoke(slot, std::forward<Args>(args)...);
    } else if constexpr (std::is_invocable_v<const Slot &, Receiver *>) {
        std::invoke(slot, receiver);
    } else {
        std::invoke(slot);
    }
}
} // namespace detail

// QObject::connect with the handler run inside Safe::run. The slot is a member
// function of the receiver or any callable, with the receiver as context.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection connect(Sender *sender, Signal signal, Receiver *receiver, Slot slot,
                                Qt::ConnectionType type = Qt::AutoConnection) {
    return QObject::connect(
        sender, signal, receiver,
        [receiver, slot](auto &&...args) {
            run(detail::windowOf(receiver),
                [&] { detail::call(receiver, slot, std::forward<decltype(args)>(args)...); });
        },
        type);
}

} // namespace Safe
