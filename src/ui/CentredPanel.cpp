#include "ui/CentredPanel.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QWidget *makeCentredPanel(QWidget *window, const QSize &size, const QString &name) {
    auto *outer = new QGridLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(window);
    panel->setObjectName(name);
    panel->setFixedSize(size);
    outer->addWidget(panel, 0, 0, Qt::AlignCenter);
    return panel;
}

void centreOnScreen(QWidget *window) {
    const QWidget *owner = window->parentWidget() ? window->parentWidget() : window;
    QScreen *screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect r(QPoint(), window->size());
    r.moveCenter(screen->availableGeometry().center());
    window->move(r.topLeft());
}
