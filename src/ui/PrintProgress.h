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

// The wait cursor at once and, once a print job (or another long job on many
// cards) has run for half a second, a progress dialog whose Annulla stops it.
// The window stays painted meanwhile.
class PrintProgress {
public:
    explicit PrintProgress(
        QWidget *parent, const QString &title = QStringLiteral(" Stampa"),
        const QString &accessibleName = QStringLiteral("Avanzamento della stampa"));
    ~PrintProgress();
    PrintProgress(const PrintProgress &) = delete;
    PrintProgress &operator=(const PrintProgress &) = delete;

    // How long a job runs before the dialog appears; tests make it appear at once.
    static void setShowAfter(int ms);

    // Progress of laying the pages out, then of drawing them.
    ReportProgress layout();
    ReportProgress drawing();
    // Progress told as "%1 of %2" in label: the item being done and the items in all.
    ReportProgress counting(const QString &label);

private:
    bool step(int done, int total, const QString &label);

    WaitCursor wait_;
    QPointer<QProgressDialog> dialog_;
    QElapsedTimer sinceEvents_;
};
