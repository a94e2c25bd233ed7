#pragma once

#include "workspace/Bmi.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Computes the body mass index from a weight and a height and names the weight
// category for a woman or for a man. Nothing goes back to the workspace.
class TfrmImc : public QDialog {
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
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void compute(Bmi::Sesso sesso);
    // A text that is not a number reaches the generic error report.
    static double readNumber(const QString &text);

    QLineEdit *txtPeso;
    QLineEdit *txtStatura;
    QLineEdit *txtImc;
    QLabel *repDonna;
    QLabel *repUomo;
};
