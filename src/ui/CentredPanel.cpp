#include "ui/CentredPanel.h"

#include <QGridLayout>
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
