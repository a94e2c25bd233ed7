#include "ui/PrintProgress.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>

namespace {
int showAfterMs = 500;
// Events are handled this often, so the windows repaint and Annulla answers.
constexpr int kEventsEveryMs = 50;
} // namespace

WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

PrintProgress::PrintProgress(QWidget *parent, const QString &title, const QString &accessibleName)
    : dialog_(
          new QProgressDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)) {
    dialog_->setObjectName("dlgAvanzamento");
    dialog_->setWindowTitle(title);
    dialog_->setCancelButtonText(QStringLiteral("Annulla"));
    dialog_->setAccessibleName(accessibleName);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(showAfterMs);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    // The dialog appears only when the job outlasts its delay.
    dialog_->reset();
}

PrintProgress::~PrintProgress() { delete dialog_; }

void PrintProgress::setShowAfter(int ms) { showAfterMs = ms; }

ReportProgress PrintProgress::layout() {
    return [this](int done, int total) {
        return step(done, total, QStringLiteral("Impaginazione del diario in corso..."));
    };
}

ReportProgress PrintProgress::drawing() {
    return counting(QStringLiteral("Stampa della pagina %1 di %2 in corso..."));
}

ReportProgress PrintProgress::counting(const QString &label) {
    return [this, label](int done, int total) {
        return step(done, total, label.arg(qMin(done + 1, total)).arg(total));
    };
}

bool PrintProgress::step(int done, int total, const QString &label) {
    if (!dialog_)
        return false;
    if (dialog_->maximum() != total) {
        dialog_->setMaximum(total);
        dialog_->setValue(0); // starts the dialog's clock
    }
    // Events are first handled at the first step, so that a dialog due at once
    // is shown at once.
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventsEveryMs && done < total)
        return !dialog_->wasCanceled();
    sinceEvents_.start();
    dialog_->setLabelText(label);
    // A modal progress dialog handles pending events here.
    dialog_->setValue(done);
    // Until the dialog shows, the windows repaint but take no input: a click or
    // a key meant for the window at work waits for the job's end. Once shown,
    // the dialog keeps input from its window and hears Annulla.
    QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
    return dialog_ && !dialog_->wasCanceled();
}
