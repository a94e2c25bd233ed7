#pragma once

#include <QByteArray>
#include <QHash>
#include <QRect>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <span>

class QColor;
class QLabel;

// Pieces the windows share, and the table a placed window is built from.
namespace DialogParts {
// A box with a vertical gradient from steel blue to white.
QWidget *gradientBox(QWidget *parent, const char *name, const QRect &place,
                     const QString &outline = {});
// The title banner at the top of a window.
QWidget *banner(QWidget *parent, const char *name, const QString &title, const QRect &place);
// The looks of both for a widget a .ui file lays out: its style sheet rule
// follows its objectName.
void styleGradient(QWidget *box, const QString &outline = {});
void styleBanner(QLabel *title);
// A plain label in the windows' Verdana 10, placed where given.
QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &place,
              bool bold = false);

// What a row of a window's table makes.
enum class Kind {
    Label,    // text, rich where it is HTML
    Edit,     // a one-line field
    Button,   // dialogButton (Verdana, hand cursor, never the default by itself)
    Box,      // styledBox: text is its style sheet, %1 in it the colour
    Gradient, // gradientBox
    Banner,   // banner: text is the title
    Picture,  // an SVG picture (text the resource), centred at its size
    Panel,    // a plain widget that holds what the window draws or places itself
    Combo,
    List,
    Table,
    PlainText, // a multi-line text
    Radio,
    Check,
    Clickable,   // ClickablePicture: text the SVG, tip its hint
    TableWidget, // a table that holds its own items
    ListWidget,  // a list that holds its own items
};

// How a row follows a window that gives up room on a small screen: its left
// or top edge moves, or its width or height shrinks, by what was given up.
enum Follow : unsigned { Stays = 0, MovesX = 1, MovesY = 2, ShrinksX = 4, ShrinksY = 8 };

struct Face {
    const char *family = nullptr; // none: the window's font
    int points = 0;
    bool bold = false;
};

// One control of a window: its kind, objectName and place (in the panel, or
// in the row named by `in`), then what it shows.
struct Row {
    Kind kind;
    const char *name;
    QRect place;
    const char *text = nullptr;
    Face face = {};
    const QColor *colour = nullptr; // a label's text; a box's %1
    Qt::Alignment align = {};
    bool wrap = false;
    const char *accessible = nullptr; // the accessible name
    const char *tip = nullptr;
    const char *buddy = nullptr; // a label's field, reached by its mnemonic
    const char *in = nullptr;
    unsigned follow = Stays;
    QSize picture = {}; // a picture's size; the place's size when empty
};

// The controls of a table, made in its order (which is how they stack and
// their first tab order) and found afterwards by name.
class Parts {
public:
    // givenUp: the width and height the window gave up on a small screen.
    Parts(QWidget *panel, std::span<const Row> rows, const QSize &givenUp = {});
    // More rows, on another widget (a dialog's own area around its panel).
    void place(QWidget *parent, std::span<const Row> rows, const QSize &givenUp = {});

    template <typename T = QWidget> T *get(const char *name) const {
        return qobject_cast<T *>(byName_.value(QByteArray(name)));
    }
    // Tab goes through the named controls in this order.
    void tabOrder(std::initializer_list<const char *> names) const;

private:
    QHash<QByteArray, QWidget *> byName_;
};
} // namespace DialogParts
