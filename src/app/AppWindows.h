#pragma once

#include <functional>

class QWidget;
class TfrmPassword;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmCreaArchivio;
class TfrmApriArchivio;
class TfrmDiario;
class TfrmPazienti;

// The long-lived windows, created once at start-up in a fixed order and then
// only shown and hidden. Pointers stay null for windows not created.
struct AppWindows {
    TfrmPassword *frmPassword = nullptr;
    TfrmAvvio *frmAvvio = nullptr;
    TfrmCambiaPassword *frmCambiaPassword = nullptr;
    TfrmCreaArchivio *frmCreaArchivio = nullptr;
    TfrmApriArchivio *frmApriArchivio = nullptr;
    TfrmDiario *frmDiario = nullptr;
    TfrmPazienti *frmPazienti = nullptr;
};

namespace App {
AppWindows &windows();
// Creates the windows in order; returns the one to show at start.
QWidget *createWindows();
// What the program does at start: creates and shows the login window, and
// creates the others, in the same order, once it has been painted (or as
// soon as anything asks for them).
void startUp();
void destroyWindows();
// Shows a long-lived window in its own way: maximised, or as a fixed dialog.
void show(QWidget *window);
// A window that hands over shows the next one first, then hides itself.
void handOver(QWidget *from, QWidget *to);
// Ends the program. Tests replace it to see that it was asked for.
void terminate();
void setTerminateHandler(std::function<void()> h);
} // namespace App
