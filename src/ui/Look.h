#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// Colours and fonts the windows share.
namespace Look {
inline const QColor kYellow{0xFF, 0xFF, 0x00};
inline const QColor kAliceBlue{0xF0, 0xF8, 0xFF};
inline const QColor kSkyBlue{0x87, 0xCE, 0xEB};
inline const QColor kDarkBlue{0x00, 0x00, 0x8B};
inline const QColor kOrange{0xFF, 0xA5, 0x00};
inline const QColor kMediumBlue{0x42, 0x7A, 0xA8};
// The top of the dialogs' shaded background.
inline const QColor kSteelBlue{0x46, 0x82, 0xB4};
inline const QColor kBrown{0xA5, 0x2A, 0x2A};
inline const QColor kGreen{0x00, 0x80, 0x00};
// Entries shown but not usable as they are; readable on white (5.5:1).
inline const QColor kDimGray{0x69, 0x69, 0x69};

inline QFont font(const QString &family, int points, bool bold = false) {
    QFont f(family, points);
    f.setBold(bold);
    return f;
}
} // namespace Look
