#pragma once

#include <QDialog>

class LinkLabel;

// The information window: the maker's mail address as a link that starts a new
// mail to the maker.
class TfrmInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget *parent = nullptr);

    // "mailto:" with the maker's address, subject and first line, joined as
    // they are: mail programs take the blanks of a mailto link as typed.
    static QString mailLink();

    void btnChiudiClick();
    void lnkWebClick();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    LinkLabel *lnkWeb;
};
