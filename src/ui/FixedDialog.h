#pragma once

#include "ui/Look.h"

#include <QDialog>

// The program's fixed-size dialogs: a title bar without system buttons, a
// background shaded from top to bottom (steel blue to white unless set), and
// the controls on panContainer, which fills the client area unless placed.
// QDialog centres it on its owner; Escape cancels it.
class FixedDialog : public QDialog {
    Q_OBJECT
public:
    FixedDialog(QWidget *owner, const char *name, const QString &caption, const QSize &client,
                const QRect &panelPlace = {});

    void setShade(const QColor &top, const QColor &bottom);

protected:
    QWidget *panel() const { return panel_; }
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *panel_;
    QColor top_ = Look::kSteelBlue;
    QColor bottom_ = Qt::white;
};
