#pragma once

#include "lists/reports/Report.h"

#include "ui/FixedDialog.h"

class DiaryWorkspace;

// The card print window: prints the card the workspace shows, unsaved edits
// included, on its A4 form, then closes.
class TfrmStampaScheda : public FixedDialog {
    Q_OBJECT
public:
    explicit TfrmStampaScheda(DiaryWorkspace *workspace);

    Report &repScheda() { return repScheda_; }

    void btnStampaClick();
    void btnAnnullaClick();

private:
    DiaryWorkspace *workspace_;
    Report repScheda_;
};
