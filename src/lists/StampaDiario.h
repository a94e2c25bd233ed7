#pragma once

#include "lists/RecordListWindow.h"

// The diary print window: the list of the search window without the search,
// the same double click and the same printed list.
class TfrmStampaDiario : public RecordListWindow {
    Q_OBJECT
public:
    explicit TfrmStampaDiario(DiaryWorkspace *workspace);

protected:
    void showEvent(QShowEvent *event) override;
};
