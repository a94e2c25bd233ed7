#pragma once

#include "plan/MealPlan.h"
#include "plan/VisitReport.h"
#include "ui/ReportPrint.h"

#include <QDate>
#include <QString>

class QPrinter;

// The two prints of the plan window, drawn with QPainter straight on the
// printer: vector lines and real text at the printer's resolution, so a PDF
// stays sharp and searchable, and no chart widget has to be built off screen.
namespace PlanPrint {
// The prescription as one A4 page for the patient.
PrintResult plan(QPrinter &printer, const QString &diaryName, const MealPlan::Prescription &p,
                 const QDate &printed);

// The visit report: figures and weight chart on the first page, the cards'
// notes on a second one when there are some.
PrintResult report(QPrinter &printer, const QString &diaryName, const VisitReport::Figures &f);
// Pages the report takes.
int reportPages(const VisitReport::Figures &f);

// An A4 portrait printer at high resolution.
void setUp(QPrinter &printer, const QString &title);
} // namespace PlanPrint
