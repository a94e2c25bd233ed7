#include "ui/DialogParts.h"

#include "ui/ClickablePicture.h"
#include "ui/Look.h"
#include "ui/Shapes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>

QWidget *DialogParts::gradientBox(QWidget *parent, const char *name, const QRect &place,
                                  const QString &outline) {
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(place);
    styleGradient(w, outline);
    return w;
}

void DialogParts::styleGradient(QWidget *box, const QString &outline) {
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        QStringLiteral("#%1 { border-radius: 6px; %2 background: qlineargradient(x1:0, y1:0, "
                       "x2:0, y2:1, stop:0 %3, stop:1 white); }")
            .arg(box->objectName(),
                 outline.isEmpty() ? QString()
                                   : QStringLiteral("border: 1px solid %1;").arg(outline),
                 Look::kSteelBlue.name()));
}

QWidget *DialogParts::banner(QWidget *parent, const char *name, const QString &title,
                             const QRect &place) {
    auto *l = new QLabel(title, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(place);
    styleBanner(l);
    return l;
}

QLabel *DialogParts::label(QWidget *parent, const char *name, const QString &text,
                           const QRect &place, bool bold) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(place);
    l->setFont(Look::font("Verdana", 10, bold));
    return l;
}

void DialogParts::styleBanner(QLabel *title) {
    title->setAlignment(Qt::AlignCenter);
    title->setFont(Look::font("Verdana", 16, true));
    title->setStyleSheet(QStringLiteral("#%1 { color: white; border-radius: 8px; background: "
                                        "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %2, "
                                        "stop:1 %3); }")
                             .arg(title->objectName(), Look::kMediumBlue.name(),
                                  Look::kSteelBlue.lighter(140).name()));
}

namespace DialogParts {
namespace {
QRect placeOf(const Row &r, const QSize &givenUp) {
    QRect p = r.place;
    const int dw = givenUp.width(), dh = givenUp.height();
    if (r.follow & MovesX)
        p.translate(-dw, 0);
    if (r.follow & MovesY)
        p.translate(0, -dh);
    if (r.follow & ShrinksX)
        p.setWidth(p.width() - dw);
    if (r.follow & ShrinksY)
        p.setHeight(p.height() - dh);
    return p;
}

QString text(const Row &r) { return r.text ? QString::fromUtf8(r.text) : QString(); }

QWidget *make(const Row &r, QWidget *parent, const QRect &place) {
    switch (r.kind) {
    case Kind::Label: {
        auto *l = new QLabel(text(r), parent);
        if (r.wrap)
            l->setWordWrap(true);
        if (r.align)
            l->setAlignment(r.align);
        if (r.colour)
            l->setStyleSheet(QStringLiteral("color: %1;").arg(r.colour->name()));
        return l;
    }
    case Kind::Edit: {
        auto *e = new QLineEdit(parent);
        if (r.align)
            e->setAlignment(r.align);
        return e;
    }
    case Kind::Button:
        return dialogButton(parent, r.name, text(r), place, r.face.points > 0 ? r.face.points : 10);
    case Kind::Box:
        return styledBox(parent, r.name, place, r.colour ? text(r).arg(r.colour->name()) : text(r));
    case Kind::Gradient:
        return gradientBox(parent, r.name, place);
    case Kind::Banner:
        return banner(parent, r.name, text(r), place);
    case Kind::Picture: {
        auto *l = new QLabel(parent);
        const QSize size = r.picture.isEmpty() ? place.size() : r.picture;
        l->setPixmap(QIcon(text(r)).pixmap(size));
        if (r.align)
            l->setAlignment(r.align);
        return l;
    }
    case Kind::Panel:
        return new QWidget(parent);
    case Kind::Combo:
        return new QComboBox(parent);
    case Kind::List:
        return new QListView(parent);
    case Kind::Table:
        return new QTableView(parent);
    case Kind::PlainText:
        return new QPlainTextEdit(parent);
    case Kind::Radio:
        return new QRadioButton(text(r), parent);
    case Kind::Check:
        return new QCheckBox(text(r), parent);
    case Kind::Clickable:
        return new ClickablePicture(text(r), r.tip ? QString::fromUtf8(r.tip) : QString(), parent);
    case Kind::TableWidget:
        return new QTableWidget(parent);
    case Kind::ListWidget:
        return new QListWidget(parent);
    }
    return new QWidget(parent);
}
} // namespace

Parts::Parts(QWidget *panel, std::span<const Row> rows, const QSize &givenUp) {
    place(panel, rows, givenUp);
}

void Parts::place(QWidget *panel, std::span<const Row> rows, const QSize &givenUp) {
    for (const Row &r : rows) {
        QWidget *parent = r.in ? get(r.in) : panel;
        Q_ASSERT_X(parent, r.name, "placed in a row that comes later or does not exist");
        const QRect place = placeOf(r, givenUp);
        QWidget *w = make(r, parent, place);
        w->setObjectName(QString::fromLatin1(r.name));
        w->setGeometry(place);
        // Buttons, banners and boxes come with their own font.
        if (r.face.family && r.kind != Kind::Button)
            w->setFont(Look::font(QString::fromLatin1(r.face.family), r.face.points, r.face.bold));
        if (r.accessible)
            w->setAccessibleName(QString::fromUtf8(r.accessible));
        if (r.tip)
            w->setToolTip(QString::fromUtf8(r.tip));
        byName_.insert(QByteArray(r.name), w);
    }
    for (const Row &r : rows)
        if (r.buddy)
            get<QLabel>(r.name)->setBuddy(get(r.buddy));
}

void Parts::tabOrder(std::initializer_list<const char *> names) const {
    const char *previous = nullptr;
    for (const char *name : names) {
        if (previous)
            QWidget::setTabOrder(get(previous), get(name));
        previous = name;
    }
}
} // namespace DialogParts
