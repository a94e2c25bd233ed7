#pragma once

#include "foods/FoodTable.h"

#include <QDialog>

class QLineEdit;

// The background of the food windows: medium blue fading to white, as the
// workspace's.
void paintFoodsBackground(QWidget *window);

// Asks for a personal food: its name, the values per 100 g and an optional
// portion ("1 vasetto" = 125 g). Saving checks the values; nothing is kept
// until they are right.
class TfrmAlimentoPersonale : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAlimentoPersonale(QWidget *owner);

    void setFood(const Food &food);
    Food food() const { return food_; }

    void btnSalvaClick();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QLineEdit *txtNome;
    QLineEdit *txtKcal;
    QLineEdit *txtProteine;
    QLineEdit *txtGrassi;
    QLineEdit *txtCarbo;
    QLineEdit *txtPorzione;
    QLineEdit *txtGrammiPorzione;
    Food food_;
};
