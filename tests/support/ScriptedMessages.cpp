/*
 * While an instance lives, every message box goes through the funnel's handler to it. Each box is
 * recorded and answered from the queue or by default; any box not taken fails the test in the
 * destructor.
 */
#include "ScriptedMessages.h"

#include <QTest>

ScriptedMessages::ScriptedMessages() {
    MessageFunnel::setBoxHandler([this](Msg::Kind kind, const QString &text) {
        boxes_.append({kind, text});
        if (!answers_.isEmpty())
            return answers_.takeFirst();
        return kind == Msg::Kind::Confirmation || kind == Msg::Kind::Question ? Msg::Answer::Yes
                                                                              : Msg::Answer::Ok;
    });
}

ScriptedMessages::~ScriptedMessages() {
    // The handler is removed first, so boxes shown after this point no longer reach this object.
    MessageFunnel::setBoxHandler({});
    for (const Box &b : boxes_)
        QTest::qFail(qPrintable("unexpected message box: " + b.text), __FILE__, __LINE__);
}

QList<ScriptedMessages::Box> ScriptedMessages::take() {
    QList<Box> out;
    out.swap(boxes_);
    return out;
}

char *toString(const ScriptedMessages::Box &b) {
    static const char *kinds[] = {"warning",      "information", "error",
                                  "confirmation", "plain",       "question"};
    // kinds is indexed by the Msg::Kind value, so its order must follow that enum.
    return QTest::toString(QString("%1: %2").arg(kinds[int(b.kind)], b.text));
}
