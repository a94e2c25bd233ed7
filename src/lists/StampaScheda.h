#pragma once

#include "lists/reports/Report.h"

#include <QDialog>

class DiaryWorkspace;

// The card print window: prints the card the workspace shows, unsaved edits
// included, on its A4 form, then closes.
class TfrmStampaScheda : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStampaScheda(DiaryWorkspace *workspace);

    Report &repScheda() { return repScheda_; }

    void btnStampaClick();
    void btnAnnullaClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    DiaryWorkspace *workspace_;
    Report repScheda_;
};
