#pragma once

#include "lists/reports/Report.h"

#include "ui/FixedDialog.h"

class QListView;
class QPushButton;
class SummaryList;
class SummaryModel;
class DiaryWorkspace;

// What the search window and the diary print window share: the list of
// summary entries read from the workspace's diary when shown, the double
// click that calls a card back into the workspace, and the printed list.
class RecordListWindow : public FixedDialog {
    Q_OBJECT
public:
    // The list report of both windows.
    Report &frxReport() { return frxReport_; }

    void lstRecordsDblClick();
    void btnStampaClick();
    void btnChiudiClick();

    // Closing empties the list.
    void done(int result) override;

protected:
    RecordListWindow(DiaryWorkspace *workspace, const QString &caption, const QSize &client);

    // Fills the list from the diary in file order, with nothing selected: of a
    // long diary the first rows at once, the others after the window shows.
    void fillList();
    // Every entry, waiting for the ones still being read.
    const SummaryList &allEntries();
    int selectedRow() const;
    void selectRow(int row);

    QWidget *container() const { return panContainer; }
    QListView *makeList(QWidget *parent, const QRect &place);
    // Makes a list placed by the window the list of entries.
    void setUpList(QListView *list);
    QPushButton *makeButton(const char *name, const QString &text, const QRect &place);

    bool eventFilter(QObject *watched, QEvent *event) override;

    DiaryWorkspace *workspace_;
    QWidget *panContainer;
    QListView *lstRecords = nullptr;
    QPushButton *btnStampa = nullptr;
    QPushButton *btnChiudi = nullptr;

private:
    SummaryModel *model_;
    Report frxReport_;
};
