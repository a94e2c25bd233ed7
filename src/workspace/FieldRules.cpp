#include "workspace/FieldRules.h"

#include "storage/Formats.h"
#include "ui/ClickablePicture.h"
#include "ui/FieldEvents.h"
#include "ui/Look.h"
#include "ui/NumberValidator.h"
#include "ui/SafeConnect.h"
#include "workspace/Calendario.h"
#include "workspace/Diario.h"
#include "workspace/WorkspaceCommands.h"
#include "workspace/WorkspaceFields.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

namespace {

// A modifier pressed alone types nothing; in the measurement date it must not
// open the calendar, or Shift+Tab could never leave the field.
bool isModifierOnly(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

bool isNumber(FieldGroup g) { return g == FieldGroup::Number || g == FieldGroup::Weight; }

// Keys that edit or move inside the sex field and always work.
bool isEditingKey(int key) {
    return key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left ||
           key == Qt::Key_Right;
}

bool isDigitOrLetter(const QString &t) {
    if (t.size() != 1)
        return false;
    const char16_t c = t[0].unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Only a to z: the field takes no other letter from the keyboard.
QString upperAscii(QString s) {
    for (QChar &c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return s;
}

QString argb(const QColor &c) { return c.name(QColor::HexRgb); }
} // namespace

QString FieldRules::highlightStyle(bool result) {
    QString s =
        QStringLiteral("QLineEdit { background-color: %1; border: 1px solid %2; %3}")
            .arg(argb(Look::kAliceBlue), argb(Look::kSkyBlue),
                 result ? QStringLiteral("color: %1; ").arg(argb(Look::kBrown)) : QString());
    if (!result)
        s += QStringLiteral(" QLineEdit:focus { background-color: %1; }").arg(argb(Look::kYellow));
    return s;
}

FieldRules::FieldRules(TfrmDiario *window, QLabel *panInfo)
    : QObject(window), window_(window), panInfo_(panInfo) {
    const auto &table = FieldTable::kRows;
    for (int f = 0; f < Scheda::kFieldCount; ++f) {
        QLineEdit *edit = field(f);
        FieldEvents::attach(
            edit, {[this, f](QKeyEvent *k) { return keyDown(f, k); }, {}, {}, {}},
            [this, f](QFocusEvent *e) { leave(f, e); },
            [this](const QKeyEvent *k) {
                return shortcuts_.contains(QKeySequence(k->keyCombination()));
            });
        edit->setStyleSheet(highlightStyle(table[f].group == FieldGroup::Result));
        if (isNumber(table[f].group))
            NumberValidator::attach(edit, Scheda::fields()[f].width,
                                    table[f].group == FieldGroup::Weight ? 2 : 0);
        // Only a change of the text makes the computed result stale: a key that
        // moves, copies or opens a window leaves it, and the card unchanged.
        if (table[f].clears != FieldTable::kNoField)
            Safe::connect(edit, &QLineEdit::textChanged, this,
                          [this, f] { field(FieldTable::row(f).clears)->clear(); });
        if (table[f].jumpKey)
            addJumpKey(f);
        if (table[f].group == FieldGroup::Sex)
            Safe::connect(edit, &QLineEdit::textEdited, this, [edit] {
                const int cursor = edit->cursorPosition();
                edit->setText(upperAscii(Formats::trim(edit->text())));
                edit->setCursorPosition(cursor);
            });
    }

    for (const WorkspaceCommand &c : workspaceCommands()) {
        auto *cmd = window->findChild<ClickablePicture *>(QString::fromLatin1(c.name));
        if (!cmd)
            continue;
        if (c.shortcut)
            shortcuts_.append(QKeySequence(QString::fromLatin1(c.shortcut)));
        const QString hint = commandHint(c);
        Safe::connect(cmd, &ClickablePicture::hovered, panInfo,
                      [panInfo, hint] { panInfo->setText(hint); });
        // The box behind a command would otherwise see the same move and empty
        // the line again.
        cmd->setAttribute(Qt::WA_NoMousePropagation);
    }

    QList<QWidget *> background{window};
    // The window's own area around the panel belongs to the widgets that
    // hold the panel (they scroll it on a small screen).
    if (auto *pan = window->findChild<QWidget *>(QStringLiteral("panContainer")))
        for (QWidget *p = pan->parentWidget(); p && p != window; p = p->parentWidget())
            background.append(p);
    for (const QString &name : backgroundControls())
        if (auto *w = window->findChild<QWidget *>(name))
            background.append(w);
    for (QWidget *w : background) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

QLineEdit *FieldRules::field(int f) const { return window_->field(f); }

void FieldRules::addJumpKey(int f) {
    const FieldRow &w = FieldTable::row(f);
    const QKeySequence keys(QString::fromLatin1(w.jumpKey));
    QLineEdit *edit = field(f);
    auto *jump = new QShortcut(keys, window_);
    // Shortcut's reason: the field comes with its text selected, as by Tab.
    Safe::connect(jump, &QShortcut::activated, edit,
                  [edit] { edit->setFocus(Qt::ShortcutFocusReason); });
    const QString hint = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(w.label).chopped(1),
                                                       keys.toString(QKeySequence::NativeText));
    edit->setToolTip(hint);
    if (auto *label =
            window_->findChild<QLabel *>(QString::fromLatin1(workspaceField(f).labelName)))
        label->setToolTip(hint);
}

// The background controls: the mouse over them empties the hint line.
bool FieldRules::eventFilter(QObject *, QEvent *event) {
    if (event->type() == QEvent::MouseMove)
        panInfo_->clear();
    return false;
}

bool FieldRules::keyDown(int f, QKeyEvent *k) {
    const FieldRow &rule = FieldTable::row(f);
    const int key = k->key();
    // Tab and Shift+Tab belong to the window and its tab order.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    if (FieldEvents::isEnter(key)) {
        // Tab's reason, so the next field comes with its text selected.
        field(rule.enterTo)->setFocus(Qt::TabFocusReason);
        return true;
    }
    switch (rule.group) {
    case FieldGroup::Number:
    case FieldGroup::Weight:
        // The validator refuses what breaks the number; every editing, moving,
        // selecting and clipboard key works as in any field.
        return false;
    case FieldGroup::Sex:
        return !(isEditingKey(key) || isDigitOrLetter(k->text()));
    case FieldGroup::MeasureDate:
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            field(f)->clear();
        else if (isModifierOnly(key))
            return false;
        else
            window_->openCalendar(CalendarField::MeasureDate);
        return true;
    case FieldGroup::Result:
    case FieldGroup::FreeText:
        return false;
    }
    return false;
}

void FieldRules::leave(int f, QFocusEvent *e) {
    // A context menu or another window taking over does not leave the field:
    // a "0" put in now would end up in front of pasted digits.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    zeroIfEmpty(f);
}

void FieldRules::zeroIfEmpty(int f) {
    QLineEdit *edit = field(f);
    if (isNumber(FieldTable::row(f).group) && Formats::trim(edit->text()).isEmpty())
        edit->setText(QStringLiteral("0"));
}

void FieldRules::settle(QWidget *focused) {
    for (int f = 0; f < Scheda::kFieldCount; ++f)
        if (field(f) == focused)
            zeroIfEmpty(f);
}
