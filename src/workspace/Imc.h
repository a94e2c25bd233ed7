#pragma once

#include "workspace/Bmi.h"

#include "ui/FixedDialog.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// Computes the body mass index from a weight and a height and names the weight
// category for a woman or for a man. Nothing goes back to the workspace.
class TfrmImc : public FixedDialog {
    Q_OBJECT
public:
    explicit TfrmImc(QWidget *owner);

    // The workspace's weight and height, as they stand there.
    void setValues(const QString &peso, const QString &statura);

    void btnDonnaClick();
    void btnUomoClick();
    void btnAnnullaClick();
    void btnChiudiClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Digits and editing keys only; Enter walks weight, height, result.
    bool fieldKeyDown(QLineEdit *watched, const QKeyEvent *k);
    void compute(Bmi::Sesso sesso);

    QLineEdit *txtPeso;
    QLineEdit *txtStatura;
    QLineEdit *txtImc;
    QLabel *repDonna;
    QLabel *repUomo;
};
