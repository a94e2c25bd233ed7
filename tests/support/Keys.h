#pragma once

#include <QHash>
#include <QTest>
#include <QWidget>

// Types into a widget with real key events. Plain characters are typed as they
// are (the key of the character with its text); names in braces are keys:
// {BS} {DEL} {LEFT} {RIGHT} {HOME} {END} {UP} {DOWN} {ENTER} {RETURN} {TAB}
// {SHIFT} {ESC}, and {KP7} for 7 on the keypad.
namespace Keys {
inline void type(QWidget *w, const QString &keys) {
    static const QHash<QString, Qt::Key> named = {
        {"BS", Qt::Key_Backspace},  {"DEL", Qt::Key_Delete}, {"LEFT", Qt::Key_Left},
        {"RIGHT", Qt::Key_Right},   {"HOME", Qt::Key_Home},  {"END", Qt::Key_End},
        {"UP", Qt::Key_Up},         {"DOWN", Qt::Key_Down},  {"ENTER", Qt::Key_Enter},
        {"RETURN", Qt::Key_Return}, {"TAB", Qt::Key_Tab},    {"SHIFT", Qt::Key_Shift},
        {"ESC", Qt::Key_Escape},
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys[i];
        if (c == u'{') {
            const qsizetype end = keys.indexOf(u'}', i);
            const QString name = keys.mid(i + 1, end - i - 1);
            i = end;
            if (name.startsWith("KP")) {
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key(Qt::Key_0 + name.mid(2).toInt()),
                                    name.mid(2), Qt::KeypadModifier);
            } else {
                QVERIFY2(named.contains(name), qPrintable(name));
                QTest::keyClick(w, named[name]);
            }
        } else if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            // A key of the Italian keyboard such as à: its key code and its text.
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
        }
    }
}
} // namespace Keys
