#pragma once

class Report;
class QString;
class QWidget;

// Prints a prepared report: the print dialog first (or the stand-in a test
// put in the message funnel), proposing pdfFile for a print to PDF; cancelling
// prints nothing. A printer that cannot be opened is reported in a message; a
// long print can be stopped with Annulla in its progress dialog. True when the
// pages were printed.
bool printReport(const Report &report, QWidget *parent, const QString &pdfFile);
