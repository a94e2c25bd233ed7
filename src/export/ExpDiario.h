#pragma once

#include <QDialog>

class ExportGrid;
class ExportTable;
class QLabel;

// The export window: every card of the open diary as one row of a grid, and the
// grid written to a spreadsheet file in the program folder.
class TfrmExpDiario : public QDialog {
    Q_OBJECT
public:
    // diaryPath: the workspace's open diary, already trimmed.
    explicit TfrmExpDiario(const QString &diaryPath, QWidget *parent = nullptr);

    void cmdEsportaClick();
    void cmdEsciClick();
    void cmdGuidaClick();
    void cmdEsportaMouseMove();
    void cmdGuidaMouseMove();
    void cmdEsciMouseMove();
    void FormMouseMove();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FormShow();
    void watchMouse(QWidget *w);

    QString diaryPath_;
    bool shown_ = false;
    ExportGrid *grid_;
    ExportTable *grdRecords;
    QLabel *panInfo;
};
