#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;

// The create-diary window: makes a new, empty diary file from a typed name and
// returns to the start window.
class TfrmCreaArchivio : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCreaArchivio(QWidget *parent = nullptr);

    void btnApplicaClick();
    void btnAnnullaClick();
    void imgGuidaClick();
    // True when the key was refused.
    bool txtFileKeyDown(QKeyEvent *e);
    void txtFileApplyStyleLookup();
    void txtFileEnter();
    void txtFileExit();

signals:
    void backToStart();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void colourField(const char *background);

    QLineEdit *txtFile;
    QLabel *lblFile;
};
