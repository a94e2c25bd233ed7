#pragma once

#include <QString>
#include <QStringList>

// The help topics. Each help command names one; the texts live here so that
// the windows sharing a topic show it character for character alike.
enum class HelpTopic {
    Start,    // the start window
    Diaries,  // create-diary, open-diary and workspace windows
    Export,   // the export window
    Patients, // the patients overview
    Login,    // the login window (F1)
    Plan,     // the diet plan window
    Merge,    // merging a diary, its conflict copies and a spreadsheet into it
};

namespace HelpTopics {
QString title(HelpTopic topic);
// The paragraphs, none holding a line break.
QStringList paragraphs(HelpTopic topic);
// The paragraphs joined by one empty line (CR LF CR LF), nothing before the
// first or after the last.
QString body(HelpTopic topic);
} // namespace HelpTopics
