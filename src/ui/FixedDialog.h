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
    // Puts the panel, of the given size, in the middle of the client area, in
    // a scroll area for a screen smaller than it; returns the new panel.
    QWidget *centrePanel(const QSize &size);
    // For a dialog laid out rather than placed: the user resizes it down to
    // minimum (it starts at design, or what of it fits the screen) and closes
    // it from its title bar; the panel fills it.
    void makeResizable(const QSize &minimum, const QSize &design);
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *panel_;
    QColor top_ = Look::kSteelBlue;
    QColor bottom_ = Qt::white;
};
