#pragma once

#include <QDialog>

class QCalendarWidget;
class QLabel;
class DiaryWorkspace;

// Picks a date with the mouse and writes it into the workspace's date of birth
// or measurement date, as the mode word in lblMemory says.
class TfrmCalendario : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCalendario(DiaryWorkspace *workspace);

    // "diari_datanasc" fills txtDataNasc, "diario_data" txtData.
    void setMemory(const QString &mode);

    void btnImportaDataClick();
    void btnAnnullaClick();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    DiaryWorkspace *workspace_;
    QCalendarWidget *calAppuntamenti;
    QLabel *lblMemory;
};
