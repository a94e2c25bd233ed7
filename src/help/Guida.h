#pragma once

#include "help/HelpTopics.h"
#include "ui/FixedDialog.h"

class ClickablePicture;
class LinkLabel;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The help window: one topic (a title and its paragraphs) and the link to the
// PDF manual beside the program. A fresh window is made for every topic.
class TfrmGuida : public FixedDialog {
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget *owner = nullptr);

    void btnChiudiClick();
    void lnkWebClick();

    QLabel *lblTitolo;
    QPlainTextEdit *txtGuida;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QPushButton *btnChiudi;
    ClickablePicture *imgPDF;
    LinkLabel *lnkWeb;
};

// What every help command does: a new help window owned by the calling window,
// on the topic, shown modally over it and freed when it closes.
void showHelp(QWidget *owner, HelpTopic topic);
