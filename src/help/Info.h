#pragma once

#include "ui/FixedDialog.h"

class LinkLabel;

// The information window: the maker's mail address as a link that starts a new
// mail to the maker.
class TfrmInfo : public FixedDialog {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget *parent = nullptr);

    // "mailto:" with the maker's address, subject and first line, joined as
    // they are: mail programs take the blanks of a mailto link as typed.
    static QString mailLink();

    void btnChiudiClick();
    void lnkWebClick();

private:
    LinkLabel *lnkWeb;
};
