#pragma once

#include <functional>

class QPrinter;
class Report;
class QString;
class QWidget;

// How drawing on the chosen printer went.
enum class PrintResult { Printed, Cancelled, Failed };

// The print dialog for the printer first (or the stand-in a test put in the
// message funnel), proposing pdfFile for a print to PDF and a page range when
// pages > 0; then draw on the printer chosen. Cancelling the dialog draws
// nothing; a printer that cannot be opened is reported in a message. True when
// the pages were printed.
bool printWithDialog(QWidget *parent, QPrinter &printer, const QString &pdfFile, int pages,
                     const std::function<PrintResult(QPrinter &)> &draw);

// Prints a prepared report through printWithDialog; a long print can be
// stopped with Annulla in its progress dialog.
bool printReport(const Report &report, QWidget *parent, const QString &pdfFile);
