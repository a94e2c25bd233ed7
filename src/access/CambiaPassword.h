#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The change-password window: checks the old password, takes the new one twice
// and rewrites the store. Every closing returns to the login window.
class TfrmCambiaPassword : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCambiaPassword(QWidget *parent = nullptr);

    // One rule for the change and key-up events of the three fields.
    void txtFieldsChange();
    void cmdOKClick();
    void cmdEsciClick();

signals:
    // Every closing returns to the login window.
    void backToLogin();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    struct Field {
        QLineEdit *edit;
        QWidget *frame;
    };
    // Order of the Enter chain: old, new, confirmation, back to old.
    Field fields_[3];
    QLineEdit *txtPasswordOld;
    QLineEdit *txtPasswordNew;
    QLineEdit *txtConferma;
    QPushButton *cmdOK;
    QLabel *lblMemory;
};
