#include "ui/ReportPrint.h"

#include "lists/reports/Report.h"
#include "ui/MessageFunnel.h"
#include "ui/PrintProgress.h"

#include <QPrinter>

bool printReport(const Report &report, QWidget *parent, const QString &pdfFile) {
    QPrinter printer(QPrinter::HighResolution);
    report.setUpPrinter(printer);
    const int pages = static_cast<int>(report.preparedPages().size());
    if (!Msg::choosePrinter(parent, printer, pdfFile, qMax(1, pages)))
        return false;
    Report::Outcome outcome;
    {
        PrintProgress progress(parent);
        outcome = report.print(printer, progress.drawing());
    }
    if (outcome == Report::Outcome::Cancelled)
        return false;
    if (outcome == Report::Outcome::Failed) {
        Msg::error(parent, QStringLiteral("Stampa non riuscita: impossibile accedere alla "
                                          "stampante o al file di destinazione."));
        return false;
    }
    return true;
}
