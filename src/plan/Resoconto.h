#pragma once

#include "plan/MealPlan.h"
#include "ui/FixedDialog.h"

#include <QDate>

class DiaryWorkspace;
class QLabel;
class QLineEdit;

// "Resoconto": the visit report over a period, printed or saved as PDF. The
// period starts by default the day after the last report printed, and its end
// is kept beside the diary once the report is printed.
class TfrmResoconto : public FixedDialog {
    Q_OBJECT
public:
    TfrmResoconto(QWidget *owner, DiaryWorkspace &workspace, const MealPlan::History &plan,
                  const QDate &firstCard, const QDate &today);

    void btnStampaClick();

private:
    // A day typed in a field, or a warning and the field selected.
    std::optional<QDate> dayOf(QLineEdit *field, const QString &what);

    DiaryWorkspace &workspace_;
    MealPlan::History plan_;
    QLineEdit *txtDal;
    QLineEdit *txtAl;
    QLabel *panInfo;
};
