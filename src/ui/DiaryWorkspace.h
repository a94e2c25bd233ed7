#pragma once

#include "storage/Scheda.h"
#include "workspace/DiarySession.h"

#include <QString>

class QWidget;

// What the windows opened from the workspace need of it: the session (the open
// diary and the card shown), the texts of the card on screen, and a card shown
// by position. They hold this instead of the workspace window, so each is
// built and tested on its own.
class DiaryWorkspace {
public:
    // The window the sub-windows are centred on and owned by.
    virtual QWidget *ownerWidget() = 0;

    virtual const DiarySession &session() const = 0;
    QString diaryPath() const { return session().diaryPath(); }
    QString diaryName() const { return session().name(); }

    // The text of a record field on screen (Scheda field number), and a text
    // written into it.
    virtual QString fieldText(int schedaField) const = 0;
    virtual void setFieldText(int schedaField, const QString &text) = 0;

    // The card on screen, unsaved edits included.
    virtual TScheda cardFromFields() const = 0;
    // The foods of the meals of the card on screen, as "Alimenti" or a copy
    // left them; saved with the card (session().meals() reads them). A diary
    // that shows no card keeps none.
    virtual void setMeals(const CardMeals &) {}
    // Shows a card with its 1-based position in the diary; `stored` is the
    // record as read, so a save notices when another workstation changed it.
    virtual void showCard(const TScheda &card, qint64 position, const QByteArray &stored = {}) = 0;
    // Before the card on screen is replaced: asks, over the asker, whether to
    // save its changes. False when the user stays on it.
    virtual bool mayLeaveCard(QWidget *asker) = 0;
    // The diary's plan file may have been written: what the workspace shows
    // of the plan reads it again.
    virtual void planChanged() {}

protected:
    ~DiaryWorkspace() = default;
};
