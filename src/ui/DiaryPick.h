#pragma once

#include <QString>

class QWidget;

// The checks before a diary chosen in a list of the folder is opened: the
// list holds a diary and one is selected. Otherwise the warning that names the
// window's open button is shown and false comes back.
bool diaryPicked(QWidget *parent, int listed, bool selected,
                 const QString &button = QStringLiteral("Apri archivio"));
