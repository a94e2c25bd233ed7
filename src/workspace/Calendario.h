#pragma once

#include "ui/FixedDialog.h"

class QCalendarWidget;
class QLabel;
class DiaryWorkspace;

// The workspace field a calendar writes its date into; None only picks a day
// (selectedDate()), as "Copia da..." does.
enum class CalendarField { BirthDate, MeasureDate, None };

// Picks a date with the mouse and writes it into the workspace's date of birth
// or measurement date, the one it was opened for.
class TfrmCalendario : public FixedDialog {
    Q_OBJECT
public:
    TfrmCalendario(DiaryWorkspace *workspace, CalendarField target);

    CalendarField target() const { return target_; }
    QDate selectedDate() const;

    void btnImportaDataClick();
    void btnAnnullaClick();

private:
    DiaryWorkspace *workspace_;
    CalendarField target_;
    QCalendarWidget *calAppuntamenti;
};
