#include "ui/Page.h"

#include "ui/CentredPanel.h"
#include "ui/ClickablePicture.h"
#include "ui/Look.h"
#include "ui/Shapes.h"

#include <QWidget>

QWidget *makeWhitePage(QWidget *window, const QSize &size, const char *boxName, int below) {
    window->setAutoFillBackground(true);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, Look::kMediumBlue);
    window->setPalette(pal);
    QWidget *pan = makeCentredPanel(window, size + QSize(0, below));
    styledBox(pan, boxName, QRect(QPoint(), size), "background: white; border-radius: 12px;");
    return pan;
}

ClickablePicture *placedPicture(QWidget *parent, const char *name, const QString &svg,
                                const QString &hint, const QRect &place, const QString &words) {
    auto *p = new ClickablePicture(svg, hint, parent, words);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(place);
    return p;
}

ClickablePicture *wordButton(QWidget *parent, const char *name, const QString &words,
                             const QString &hint, const QRect &place) {
    ClickablePicture *b = placedPicture(parent, name, {}, hint, place, words);
    b->setBoxColor(Look::kMediumBlue);
    b->setWordsColor(Qt::white);
    b->setFont(Look::font("Verdana", 11, true));
    return b;
}
