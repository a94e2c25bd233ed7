#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

// Lines of tab-separated fields, the form of the program's own small text files
// (the meals and recipes files, the patients' summary cache): UTF-8, and in a
// text field "\t", "\n", "\r" and "\\" stand for tab, line feed, carriage return
// and backslash, so a field never breaks its line.
namespace TabText {
using Fields = QVarLengthArray<QByteArrayView, 16>;
// The pieces of a line between tabs (one for an empty line).
Fields split(QByteArrayView line);

QByteArray escape(const QString &text);
// False on a "\" not followed by one of t, n, r or "\".
bool unescape(QByteArrayView field, QString &out);
} // namespace TabText
