#pragma once

#include <QApplication>

// The application object: Italian standard dialogs, and the generic error
// report for failures no handler catches.
class NutrevoApplication : public QApplication {
public:
    NutrevoApplication(int &argc, char **argv);
    // An exception that reaches the event loop is shown in an error box with its
    // own text; the window goes on as it was.
    bool notify(QObject *receiver, QEvent *event) override;
};
