#pragma once

#include "ui/FixedDialog.h"

class LinkLabel;

// The credits window: who made the program and its artwork, and the maker's web
// site as a link.
class TfrmSplash : public FixedDialog {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    // The maker's web address as the link shows it: without its scheme.
    static QString shownAddress();

    void btnChiudiClick();
    void lnkWebClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    LinkLabel *lnkWeb;
};
