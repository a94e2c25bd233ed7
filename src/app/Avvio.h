#pragma once

#include <QWidget>

class ClickablePicture;

// The start window: every run passes through it; from here the user creates or
// opens a diary, reads the help, the information and the credits, or leaves.
class TfrmAvvio : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAvvio(QWidget *parent = nullptr);

    void imgCreaClick();
    void imgApriClick();
    // The patients overview: every diary of the folder in one table.
    void imgPazientiClick();
    void imgGuidaClick();
    void imgInfoClick();
    void imgCopyrightClick();
    void imgSitoClick();
    void imgEsciClick();

protected:
    void closeEvent(QCloseEvent *e) override;
};
