#pragma once

#include <QObject>

// Enter on a focused push button or clickable picture presses it, as Space
// does, in every window of the program. Installed once on the application
// object; keys that reach anything but a button pass on untouched, so Enter
// keeps its meaning in edit fields, lists and tables.
class EnterKey : public QObject {
public:
    explicit EnterKey(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
