#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window: the application's main window and the first one shown.
// A correct password leads to the start window.
class TfrmPassword : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPassword(QWidget *parent = nullptr);

    void txtPasswordEnter();
    void txtPasswordExit();
    void txtPasswordChange();
    void txtPasswordKeyUp();
    // True when the key was used.
    bool txtPasswordKeyDown(QKeyEvent *e);
    void cmdOKClick();
    void cmdEsciClick();
    void btnCambiaPasswordClick();

    // The change-password window empties these on its way back.
    QLineEdit *passwordField() const { return txtPassword; }
    QLabel *memory() const { return lblMemory; }

signals:
    // The password was right: the start window comes next.
    void loggedIn();
    void changePasswordAsked();
    // The user leaves the program.
    void quitAsked();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QLineEdit *txtPassword;
    QWidget *effPassword;
    QPushButton *cmdOK;
    QLabel *lblMemory;
};
