#include "ui/EnterKey.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>

bool EnterKey::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *k = static_cast<QKeyEvent *>(event);
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
        (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *b = qobject_cast<QAbstractButton *>(watched);
    // A check box or radio button is toggled by Space; Enter there is the
    // dialog's, for its default button.
    if (!b || qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b) || !b->isEnabled())
        return false;
    // Held down, the key presses once: a repeat must not open a window twice.
    if (!k->isAutoRepeat())
        b->click();
    return true;
}
