#include "ui/FixedDialog.h"

#include "ui/CentredPanel.h"
#include "ui/Shapes.h"

#include <QVBoxLayout>

FixedDialog::FixedDialog(QWidget *owner, const char *name, const QString &caption,
                         const QSize &client, const QRect &panelPlace)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setFixedSize(client);
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("panContainer"));
    panel_->setGeometry(panelPlace.isNull() ? QRect(QPoint(), client) : panelPlace);
}

void FixedDialog::setShade(const QColor &top, const QColor &bottom) {
    top_ = top;
    bottom_ = bottom;
    update();
}

void FixedDialog::paintEvent(QPaintEvent *) { paintShade(this, top_, bottom_); }

QWidget *FixedDialog::centrePanel(const QSize &size) {
    delete panel_;
    panel_ = makeCentredPanel(this, size);
    return panel_;
}

void FixedDialog::makeResizable(const QSize &minimum, const QSize &design) {
    setWindowFlags((windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint) | Qt::WindowCloseButtonHint);
    setMinimumSize(minimum);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(panel_);
    resize(fitOnScreen(this, design));
}
