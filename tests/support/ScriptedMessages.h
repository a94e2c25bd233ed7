#pragma once

#include "ui/MessageFunnel.h"

#include <QList>
#include <QString>

// Answers every message box in a test and records it. A box that the test
// does not take with take() fails the test when the answerer goes away.
class ScriptedMessages {
public:
    struct Box {
        Msg::Kind kind;
        QString text;
        bool operator==(const Box &o) const { return kind == o.kind && text == o.text; }
    };

    ScriptedMessages();
    ~ScriptedMessages();

    // Answers to give, in order; when none is queued: OK, or Sì for a
    // confirmation or a question.
    void answer(Msg::Answer a) { answers_.append(a); }
    // The boxes shown since the last take().
    QList<Box> take();
    bool none() const { return boxes_.isEmpty(); }

private:
    QList<Box> boxes_;
    QList<Msg::Answer> answers_;
};

char *toString(const ScriptedMessages::Box &b);
