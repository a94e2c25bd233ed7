#include "ui/NumberValidator.h"

#include "ui/SafeConnect.h"

#include <QLineEdit>

NumberValidator::NumberValidator(int width, int decimals, QObject *parent)
    : QValidator(parent), width_(width), decimals_(decimals) {}

QValidator::State NumberValidator::validate(QString &text, int &) const {
    if (text.size() > width_)
        return Invalid;
    qsizetype comma = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u',' && decimals_ > 0 && comma < 0)
            comma = i;
        else if (c < u'0' || c > u'9')
            return Invalid;
    }
    if (comma >= 0 && text.size() - comma - 1 > decimals_)
        return Invalid;
    // "82," or ",5" on the way to a number: kept while typing, read as 82 and 0,5.
    return comma == 0 || comma == text.size() - 1 ? Intermediate : Acceptable;
}

void NumberValidator::attach(QLineEdit *field, int width, int decimals) {
    field->setMaxLength(32767);
    field->setValidator(new NumberValidator(width, decimals, field));
    // Text put in other than by the keyboard (assistive technology edits the
    // text directly) does not pass the validator: the field still keeps only
    // what fits its width, which is what a save stores.
    Safe::connect(field, &QLineEdit::textChanged, field, [field, width](const QString &t) {
        if (t.size() > width)
            field->setText(t.left(width));
    });
}
