#pragma once

#include <QWidget>

namespace Merge {
struct Other;
}
class QLabel;
class QListWidget;

// The open-diary window: lists the diaries of the program folder and hands the
// chosen one to the workspace. Where the data folder took the place of a
// read-only program folder, the program folder's diaries are listed too, in
// grey, and copied into the data folder to be opened.
class TfrmApriArchivio : public QWidget {
    Q_OBJECT
public:
    explicit TfrmApriArchivio(QWidget *parent = nullptr);

    void btnApriClick();
    void btnAnnullaClick();
    void btnEliminaClick();
    // Puts back a daily copy of the selected diary, chosen from a list.
    void btnRipristinaClick();
    // Merges another diary (or a conflict copy of the selected one) into it.
    void btnUnisciClick();
    // Reads cards from a spreadsheet and merges them into the selected diary.
    void btnImportaClick();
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
    // A diary of the read-only program folder is used through a copy in the
    // data folder, made when the user agrees. True when the selected diary is
    // one the program can open, delete or restore.
    bool selectedIsUsable(bool copyToOpen);
    // The name (less ".dia") of the selected diary of the data folder, or empty
    // after saying why there is none; `command` names the button pressed.
    QString selectedForMerge(const QString &command);
    // Compares, shows the merge screen; true when the diary holds the other's cards.
    bool mergeInto(const QString &name, const Merge::Other &other, const QString &label);
    void mergeConflictCopy(const QString &name, int copy);
    void selectDiary(const QString &fileName);
    // Where closing the window leads: back to the start, or into the workspace.
    enum class Leaving { ToStart, ToWorkspace };
    void setLeaving(Leaving to);

    QListWidget *lstFiles;
    QLabel *lblCreati;
    QLabel *lblCartellaProgramma;
    QLabel *lblFile;
    QLabel *lblMemory;
    QLabel *lblConflitti;
    Leaving leaving_ = Leaving::ToStart;
};
