#pragma once

#include "lists/reports/Report.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

// The wait cursor for as long as the object lives, restored on every path.
struct WaitCursor {
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The wait cursor at once and, once a print job has run for half a second, a
// progress dialog whose Annulla stops it. The window stays painted meanwhile.
class PrintProgress {
public:
    explicit PrintProgress(QWidget *parent);
    ~PrintProgress();
    PrintProgress(const PrintProgress &) = delete;
    PrintProgress &operator=(const PrintProgress &) = delete;

    // How long a job runs before the dialog appears; tests make it appear at once.
    static void setShowAfter(int ms);

    // Progress of laying the pages out, then of drawing them.
    ReportProgress layout();
    ReportProgress drawing();

private:
    bool step(int done, int total, const QString &label);

    WaitCursor wait_;
    QPointer<QProgressDialog> dialog_;
    QElapsedTimer sinceEvents_;
};
