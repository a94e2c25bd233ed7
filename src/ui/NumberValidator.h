#pragma once

#include <QValidator>

class QLineEdit;

// What a number field takes while it is edited: digits, and with decimals one
// "," followed by at most that many digits, within the field's width. A change
// that breaks the rule (a typed key, a whole paste) is refused as a whole.
class NumberValidator : public QValidator {
public:
    NumberValidator(int width, int decimals, QObject *parent);
    State validate(QString &text, int &pos) const override;

    // Puts the rule on a field. The width is the validator's to enforce: a
    // maximum length would cut a long paste instead of refusing it. Text set
    // directly, which no validator sees, is cut to the width.
    static void attach(QLineEdit *field, int width, int decimals = 0);

private:
    int width_;
    int decimals_;
};
