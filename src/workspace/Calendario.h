#pragma once

#include <QDialog>

class QCalendarWidget;
class QLabel;
class TfrmDiario;

// Picks a date with the mouse and writes it into the workspace's date of birth
// or measurement date, as the mode word in lblMemory says.
class TfrmCalendario : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCalendario(TfrmDiario *workspace);

    // "diari_datanasc" fills txtDataNasc, "diario_data" txtData.
    void setMemory(const QString &mode);

    void btnImportaDataClick();
    void btnAnnullaClick();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    TfrmDiario *workspace_;
    QCalendarWidget *calAppuntamenti;
    QLabel *lblMemory;
};
