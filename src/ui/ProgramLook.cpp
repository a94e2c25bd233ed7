/*
 * Gives the whole application one look: the Fusion style, a fixed light palette and an
 * accessibility factory, all installed by a single call to apply(). palette() fills a table of
 * colour roles into every colour group, then greys the text roles of the disabled group only.
 * windowRole is registered with QAccessible so that some top-level widgets report the Window role
 * and not a generic one.
 */
#include "ui/ProgramLook.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

namespace {
// A long-lived window is a plain widget shown as a window; assistive
// technology would report it as a filler. It is a window with its title.
QAccessibleInterface *windowRole(const QString &, QObject *object) {
    auto *w = qobject_cast<QWidget *>(object);
    // Matches a window whose own meta-object derives directly from QWidget, as a Q_OBJECT class
    // subclassing QWidget does; windows whose class descends from QDialog or another QWidget
    // subclass fall through.
    if (w && w->isWindow() && w->metaObject()->superClass() == &QWidget::staticMetaObject)
        return new QAccessibleWidget(w, QAccessible::Window);
    // Returning null leaves every other object to Qt's other factories and built-in interfaces.
    return nullptr;
}
} // namespace

QPalette ProgramLook::palette() {
    QPalette p;
    const QColor text(Qt::black), disabledText(0x78, 0x78, 0x78);
    const struct {
        QPalette::ColorRole role;
        QColor colour;
    } roles[] = {
        {QPalette::Window, QColor(0xEF, 0xEF, 0xEF)},
        {QPalette::WindowText, text},
        {QPalette::Base, Qt::white},
        {QPalette::AlternateBase, QColor(0xF5, 0xF5, 0xF5)},
        {QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xDC)},
        {QPalette::ToolTipText, text},
        {QPalette::PlaceholderText, QColor(0x70, 0x70, 0x70)},
        {QPalette::Text, text},
        {QPalette::Button, QColor(0xE8, 0xE8, 0xE8)},
        {QPalette::ButtonText, text},
        {QPalette::BrightText, Qt::white},
        {QPalette::Light, Qt::white},
        {QPalette::Midlight, QColor(0xF2, 0xF2, 0xF2)},
        {QPalette::Mid, QColor(0xB8, 0xB8, 0xB8)},
        {QPalette::Dark, QColor(0x9F, 0x9F, 0x9F)},
        {QPalette::Shadow, QColor(0x76, 0x76, 0x76)},
        {QPalette::Highlight, QColor(0x30, 0x8C, 0xC6)},
        {QPalette::HighlightedText, Qt::white},
        {QPalette::Link, QColor(0x00, 0x00, 0xEE)},
        {QPalette::LinkVisited, QColor(0x55, 0x1A, 0x8B)},
    };
    // The two-argument setColor sets the role in all colour groups at once, so Active, Inactive
    // and Disabled start out identical.
    for (const auto &r : roles)
        p.setColor(r.role, r.colour);
    // Runs after the table so these greys are not overwritten; only the disabled group's three
    // text roles change.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

void ProgramLook::apply() {
    // When the Fusion style cannot be created, the platform's default style stays and the palette
    // is still applied.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(palette());
    // Each call adds the factory again, which is one reason apply() is run only once.
    QAccessible::installFactory(windowRole);
}
