#pragma once

#include <QWidget>

class QLabel;
class QListWidget;

// The open-diary window: lists the diaries of the program folder and hands the
// chosen one to the workspace.
class TfrmApriArchivio : public QWidget {
    Q_OBJECT
public:
    explicit TfrmApriArchivio(QWidget *parent = nullptr);

    void btnApriClick();
    void btnAnnullaClick();
    void btnEliminaClick();
    // Puts back a daily copy of the selected diary, chosen from a list.
    void btnRipristinaClick();
    void imgGuidaClick();
    // Lists the diaries again (run by every showing).
    void listDiaries();

signals:
    void backToStart();
    // A diary was chosen for the workspace: its file, its name (the file name
    // without ".dia") and its subject data file.
    void diaryChosen(const QString &diaryPath, const QString &name, const QString &iniPath);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

    QListWidget *lstFiles;
    QLabel *lblCreati;
    QLabel *lblFile;
    QLabel *lblMemory;
};
