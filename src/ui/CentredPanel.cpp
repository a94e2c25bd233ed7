#include "ui/CentredPanel.h"

#include "ui/SafeConnect.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

QWidget *makeCentredPanel(QWidget *window, const QSize &size, const QString &name) {
    // On a screen smaller than the panel (a 1366 x 768 laptop) the panel
    // scrolls instead of being cut off; elsewhere it sits in the middle. The
    // scroll area draws nothing, so the window's own background shows through.
    auto *outer = new QGridLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    // The area itself is no stop of the tab order; the fields in it are.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll, 0, 0);

    auto *host = new QWidget;
    auto *centre = new QGridLayout(host);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(host);
    panel->setObjectName(name);
    panel->setFixedSize(size);
    centre->addWidget(panel, 0, 0, Qt::AlignCenter);
    scroll->setWidget(host);
    host->setAutoFillBackground(false); // setWidget() turned it on
    // A field reached by Enter or by the program comes into view, as one
    // reached by Tab does.
    Safe::connect(qApp, &QApplication::focusChanged, scroll,
                  [scroll, host](QWidget *, QWidget *now) {
                      if (now && host->isAncestorOf(now))
                          scroll->ensureWidgetVisible(now);
                  });
    return panel;
}

namespace {
QScreen *ownerScreen(const QWidget *window) {
    const QWidget *owner = window->parentWidget() ? window->parentWidget() : window;
    return owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
}
} // namespace

void centreOnScreen(QWidget *window) {
    QScreen *screen = ownerScreen(window);
    if (!screen)
        return;
    // The frame counts where the window already has one.
    QRect r = window->frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    window->move(r.topLeft());
}

QSize fitOnScreen(const QWidget *window, const QSize &design) {
    const QScreen *screen = ownerScreen(window);
    if (!screen)
        return design;
    // Before the window is shown its frame is unknown: allow for a title bar
    // and borders as the usual desktops draw them.
    const QSize frame(16, 48);
    return design.boundedTo(screen->availableGeometry().size() - frame);
}
