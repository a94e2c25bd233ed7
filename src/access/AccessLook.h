#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What the login and change-password windows share: a fixed-size dialog with
// no system buttons, shaded from steel blue to white, masked password fields
// with a yellow frame behind them while they have the focus.
namespace AccessLook {
// Sets up the window and returns its panContainer.
QWidget *dialog(QWidget *window, const char *name, const QString &caption, const QSize &size);

// A rectangle shaded from top to bottom.
QWidget *shade(QWidget *parent, const char *name, const QRect &place, const QColor &from,
               const QColor &to = Qt::white);
// The padlock with a title and a note.
QWidget *logo(QWidget *parent, const QRect &place, const QString &title, const QString &note);
QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &place);
QLabel *memory(QWidget *parent);
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QRect &place);

// F1 anywhere in the window opens the help on logging in.
void helpKey(QWidget *window);

struct PasswordField {
    QLineEdit *edit;
    QWidget *frame;
};
// The field and its highlight frame, 4 units larger on every side and hidden.
PasswordField passwordField(QWidget *parent, const char *name, const char *frameName,
                            const QRect &place, QLabel *buddy);
} // namespace AccessLook
