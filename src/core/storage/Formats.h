#pragma once

#include <QDate>
#include <QString>

// Text forms the program uses everywhere, independent of the machine's locale.
namespace Formats {
// Removes every character of code 32 or below at both ends.
QString trim(QStringView text);
// "dd/MM/yyyy".
QString date(const QDate &d);
QString today();
} // namespace Formats
