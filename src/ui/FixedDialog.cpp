#include "ui/FixedDialog.h"

#include "ui/Shapes.h"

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
