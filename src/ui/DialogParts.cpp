#include "ui/DialogParts.h"

#include "ui/Look.h"
#include "ui/Shapes.h"

#include <QLabel>
#include <QPushButton>

QWidget *DialogParts::gradientBox(QWidget *parent, const char *name, const QRect &place,
                                  const QString &outline) {
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(place);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(
        QStringLiteral("#%1 { border-radius: 6px; %2 background: qlineargradient(x1:0, y1:0, "
                       "x2:0, y2:1, stop:0 %3, stop:1 white); }")
            .arg(QString::fromLatin1(name),
                 outline.isEmpty() ? QString()
                                   : QStringLiteral("border: 1px solid %1;").arg(outline),
                 Look::kSteelBlue.name()));
    return w;
}

QWidget *DialogParts::banner(QWidget *parent, const char *name, const QString &title,
                             const QRect &place) {
    auto *l = new QLabel(title, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(place);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(Look::font("Verdana", 16, true));
    l->setStyleSheet(QStringLiteral("#%1 { color: white; border-radius: 8px; background: "
                                    "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %2, "
                                    "stop:1 %3); }")
                         .arg(QString::fromLatin1(name), Look::kMediumBlue.name(),
                              Look::kSteelBlue.lighter(140).name()));
    return l;
}

QPushButton *DialogParts::button(QWidget *parent, const char *name, const QString &text,
                                 const QRect &place) {
    return dialogButton(parent, name, text, place);
}
