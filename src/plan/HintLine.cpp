/*
 * Builds the white-on-blue hint label and shows a control's hint in it. Each control given to add
 * gets its hint as tooltip, spoken description and a "hint" property, and this object watches its
 * events. When focus or the mouse enters a watched control, its property text is written into the
 * label.
 */
#include "plan/HintLine.h"

#include "ui/Look.h"
#include "ui/Shapes.h"

#include <QEvent>
#include <QLabel>
#include <QVariant>

QLabel *HintLine::build(QWidget *parent, const QRect &place, int pointSize) {
    auto *box = styledBox(
        parent, "shpInfo", place,
        QStringLiteral("background: %1; border-radius: 6px;").arg(Look::kMediumBlue.name()));
    line_ = new QLabel(box);
    line_->setObjectName("panInfo");
    line_->setGeometry(10, 0, place.width() - 20, place.height());
    line_->setFont(Look::font("Tahoma", pointSize));
    line_->setStyleSheet("color: white;");
    line_->setWordWrap(true);
    line_->setAccessibleName("Suggerimento");
    return line_;
}

void HintLine::add(QWidget *w, const QString &hint) {
    w->setToolTip(hint);
    w->setAccessibleDescription(hint);
    w->setProperty("hint", hint);
    w->installEventFilter(this);
}

bool HintLine::eventFilter(QObject *watched, QEvent *event) {
    // Both focus and mouse entry update the line. A control without a "hint" property leaves the
    // text as it was, and so does any event that comes before build has made the line.
    if (line_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::Enter)) {
        const QVariant hint = watched->property("hint");
        if (hint.isValid())
            line_->setText(hint.toString());
    }
    // The event is always passed on, so the watched control still handles it.
    return QObject::eventFilter(watched, event);
}
