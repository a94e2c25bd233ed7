#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QTest>
#include <QWidget>

// Types into a widget with real key events. Plain characters are typed as they
// are (the key of the character with its text); names in braces are keys:
// {BS} {DEL} {LEFT} {RIGHT} {HOME} {END} {UP} {DOWN} {ENTER} {RETURN} {TAB}
// {SHIFT} {ESC} {PGUP} {PGDN} {F1}, and {KP7} for 7 on the keypad. A name may
// carry modifiers: {CTRL+A}, {SHIFT+LEFT}, {CTRL+HOME}. {PASTE:text} puts the
// text on the clipboard and presses Ctrl+V.
namespace Keys {
inline void type(QWidget *w, const QString &keys) {
    static const QHash<QString, Qt::Key> named = {
        {"BS", Qt::Key_Backspace},  {"DEL", Qt::Key_Delete},  {"LEFT", Qt::Key_Left},
        {"RIGHT", Qt::Key_Right},   {"HOME", Qt::Key_Home},   {"END", Qt::Key_End},
        {"UP", Qt::Key_Up},         {"DOWN", Qt::Key_Down},   {"ENTER", Qt::Key_Enter},
        {"RETURN", Qt::Key_Return}, {"TAB", Qt::Key_Tab},     {"SHIFT", Qt::Key_Shift},
        {"ESC", Qt::Key_Escape},    {"PGUP", Qt::Key_PageUp}, {"PGDN", Qt::Key_PageDown},
        {"F1", Qt::Key_F1},
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys[i];
        if (c == u'{') {
            const qsizetype end = keys.indexOf(u'}', i);
            QString name = keys.mid(i + 1, end - i - 1);
            i = end;
            Qt::KeyboardModifiers mods;
            for (const auto &[prefix, mod] :
                 {std::pair{QStringLiteral("CTRL+"), Qt::ControlModifier},
                  std::pair{QStringLiteral("SHIFT+"), Qt::ShiftModifier}})
                if (name.startsWith(prefix)) {
                    mods |= mod;
                    name = name.mid(prefix.size());
                }
            if (name.startsWith("PASTE:")) {
                QGuiApplication::clipboard()->setText(name.mid(6));
                QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
            } else if (name.size() == 1 && mods) {
                QTest::keyClick(w, Qt::Key(name[0].unicode()), mods);
            } else if (name.startsWith("KP")) {
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key(Qt::Key_0 + name.mid(2).toInt()),
                                    name.mid(2), Qt::KeypadModifier);
            } else {
                QVERIFY2(named.contains(name), qPrintable(name));
                QTest::keyClick(w, named[name], mods);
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
