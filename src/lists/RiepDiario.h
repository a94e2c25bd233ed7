#pragma once

#include "lists/RecordListWindow.h"

class QLineEdit;

// The search window: every card of the open diary as one summary entry, a
// search with find-next, the double click that calls a card back, and the
// printed list.
class TfrmRiepDiario : public RecordListWindow {
    Q_OBJECT
public:
    explicit TfrmRiepDiario(DiaryWorkspace *workspace);

    void btnTrovaClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    bool txtTrovaKeyDown(int key);

    // The key of the last search, for the whole program: the same key again
    // means find next. Emptied whenever a search window is shown.
    static QString previousSearch_;

    QLineEdit *txtTrova;
    QPushButton *btnTrova;
};
