#pragma once

#include "storage/SafeIo.h"

#include <QString>

#include <utility>

// How a reader or writer of the program folder did: fine, or the kind of
// problem with the Italian sentence a person is shown. Every reader and writer
// of the core reports through it; a window shows message() or, where it tells
// some problems in its own words, decides by problem(). Exceptions are left for
// faults of the program itself.
class Status {
public:
    Status() = default;
    Status(SafeIo::Problem problem, QString message)
        : problem_(problem), message_(std::move(message)) {}
    // The problem with SafeIo's sentence naming the file.
    static Status of(SafeIo::Problem problem, const QString &path) {
        return {problem, SafeIo::message(problem, path)};
    }

    bool ok() const { return problem_ == SafeIo::Problem::None; }
    explicit operator bool() const { return ok(); }
    SafeIo::Problem problem() const { return problem_; }
    const QString &message() const { return message_; }

private:
    SafeIo::Problem problem_ = SafeIo::Problem::None;
    QString message_;
};

// A value with how reading it went: a reader that meets a problem still gives
// what it could (empty values), so a caller that only shows the problem needs
// no second path.
template <typename T> struct Result {
    T value{};
    Status status;

    bool ok() const { return status.ok(); }
};
