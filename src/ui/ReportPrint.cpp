/*
 * Runs printing through the message funnel's printer dialog. printWithDialog asks for a printer,
 * calls the supplied drawing function on it, and turns its PrintResult into an error message and a
 * boolean. printReport supplies that drawing for a Report and wraps it in a progress dialog.
 */
#include "ui/ReportPrint.h"

#include "lists/reports/Report.h"
#include "ui/MessageFunnel.h"
#include "ui/PrintProgress.h"

#include <QPrinter>

bool printWithDialog(QWidget *parent, QPrinter &printer, const QString &pdfFile, int pages,
                     const std::function<PrintResult(QPrinter &)> &draw) {
    if (!Msg::choosePrinter(parent, printer, pdfFile, pages))
        return false;
    const PrintResult result = draw(printer);
    if (result == PrintResult::Failed)
        Msg::error(parent, QStringLiteral("Stampa non riuscita: impossibile accedere alla "
                                          "stampante o al file di destinazione."));
    // Cancelled gives false with no message, just as a cancelled printer dialog does.
    return result == PrintResult::Printed;
}

bool printReport(const Report &report, QWidget *parent, const QString &pdfFile) {
    QPrinter printer(QPrinter::HighResolution);
    report.setUpPrinter(printer);
    const int pages = static_cast<int>(report.preparedPages().size());
    // qMax keeps the page count at least 1, so even a report with no prepared pages gets a page
    // range in the dialog.
    return printWithDialog(parent, printer, pdfFile, qMax(1, pages), [&](QPrinter &chosen) {
        Report::Outcome outcome;
        {
            // Gone before any message: the wait cursor and the dialog end with the drawing.
            PrintProgress progress(parent);
            outcome = report.print(chosen, progress.drawing());
        }
        // Cancelled is checked first; any outcome other than Cancelled or Failed counts as
        // printed.
        if (outcome == Report::Outcome::Cancelled)
            return PrintResult::Cancelled;
        return outcome == Report::Outcome::Failed ? PrintResult::Failed : PrintResult::Printed;
    });
}
