#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QFocusEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;
class TfrmDiario;

// The rules every workspace field and the hint line follow, applied as loops
// over the field and hint tables: the focus highlight, the Enter chain, the key
// filters of the number, sex and measurement-date fields, "0" in a number field
// left empty, the sex in upper case, and the hints of the commands.
class FieldRules : public QObject {
public:
    FieldRules(TfrmDiario *window, QLabel *panInfo);

    // Yellow while focused (results never), alice blue otherwise, sky-blue border.
    static QString highlightStyle(bool result);

    // Runs the leave handling of the field being edited without taking the
    // focus from it, so a command can work on settled values and the user
    // stays where they were.
    void settle(QWidget *focused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the key is used up here and the field must not see it.
    bool keyDown(int f, QKeyEvent *k);
    void leave(int f, QFocusEvent *e);
    // "0" in a number field left empty.
    void zeroIfEmpty(int f);
    // The field's key from anywhere in the window, and its tooltips.
    void addJumpKey(int f);
    QLineEdit *field(int f) const;

    TfrmDiario *window_;
    QLabel *panInfo_;
    QList<QKeySequence> shortcuts_;
};
