#include "access/AccessLook.h"

#include "help/Guida.h"
#include "ui/CentredPanel.h"
#include "ui/Look.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSvgWidget>

namespace {
QString name(const char *n) { return QString::fromLatin1(n); }
} // namespace

QWidget *AccessLook::dialog(QWidget *window, const char *objectName, const QString &caption,
                            const QSize &size) {
    window->setObjectName(name(objectName));
    window->setWindowTitle(caption);
    // A title bar without close, minimise or maximise boxes.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(size);
    window->setAttribute(Qt::WA_StyledBackground);
    window->setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, "
                                         "y2:1, stop:0 %2, stop:1 white); }")
                              .arg(name(objectName), Look::kSteelBlue.name()));
    return makeCentredPanel(window, size);
}

void AccessLook::helpKey(QWidget *window) {
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
    Safe::connect(f1, &QShortcut::activated, window,
                  [window] { showHelp(window, HelpTopic::Login); });
}

QWidget *AccessLook::shade(QWidget *parent, const char *objectName, const QRect &place,
                           const QColor &from, const QColor &to) {
    auto *w = new QWidget(parent);
    w->setObjectName(name(objectName));
    w->setGeometry(place);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#%1 { border-radius: 8px; background: qlineargradient(x1:0, "
                                    "y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3); }")
                         .arg(name(objectName), from.name(), to.name()));
    return w;
}

QWidget *AccessLook::logo(QWidget *parent, const QRect &place, const QString &title,
                          const QString &note) {
    auto *w = new QWidget(parent);
    w->setObjectName("imgLogo");
    w->setGeometry(place);
    auto *lock = new QSvgWidget(":/icons/password.svg", w);
    lock->setGeometry(0, 10, 72, 72);
    auto *text = new QLabel(w);
    text->setGeometry(88, 0, place.width() - 88, place.height());
    text->setWordWrap(true);
    text->setText(QStringLiteral("<span style='font-family:Verdana; font-size:20pt; "
                                 "font-weight:bold; color:#0D3B66'>%1</span><br>"
                                 "<span style='font-family:Verdana; font-size:10pt; "
                                 "color:#0D3B66'>%2</span>")
                      .arg(title, note));
    return w;
}

QLabel *AccessLook::label(QWidget *parent, const char *objectName, const QString &text,
                          const QRect &place) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(name(objectName));
    l->setGeometry(place);
    l->setFont(Look::font("Verdana", 10, true));
    return l;
}

QLabel *AccessLook::memory(QWidget *parent) {
    auto *l = new QLabel("lblMemory", parent);
    l->setObjectName("lblMemory");
    l->hide();
    return l;
}

QPushButton *AccessLook::button(QWidget *parent, const char *objectName, const QString &text,
                                const QRect &place) {
    return dialogButton(parent, objectName, text, place, 0);
}

AccessLook::PasswordField AccessLook::passwordField(QWidget *parent, const char *objectName,
                                                    const char *frameName, const QRect &place,
                                                    QLabel *buddy) {
    auto *frame = new QWidget(parent);
    frame->setObjectName(name(frameName));
    frame->setGeometry(place.adjusted(-4, -4, 4, 4));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 4px; border: "
                                        "2px solid qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                        "stop:0 %2, stop:1 white); }")
                             .arg(name(frameName), Look::kYellow.name()));
    frame->hide();

    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name(objectName));
    edit->setGeometry(place);
    edit->setEchoMode(QLineEdit::Password);
    edit->setFont(Look::font("Verdana", 14, true));
    buddy->setBuddy(edit);
    return {edit, frame};
}
