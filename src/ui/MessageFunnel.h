#pragma once

#include <QString>

#include <functional>

class QWidget;
class QPrinter;

// Every message box, print dialog and hand-over to the desktop goes through
// here, so tests can answer them and see what the user would have seen.
namespace Msg {
enum class Kind { Warning, Information, Error, Confirmation, Plain, Question };
enum class Answer { Ok, Cancel, Yes, No };

// Warning, information and error show OK and Annulla; confirmation Sì and No;
// plain OK alone; question Sì, No and Annulla.
Answer show(QWidget *parent, Kind kind, const QString &text);

inline void warning(QWidget *p, const QString &t) { show(p, Kind::Warning, t); }
inline void information(QWidget *p, const QString &t) { show(p, Kind::Information, t); }
inline void error(QWidget *p, const QString &t) { show(p, Kind::Error, t); }
inline void plain(QWidget *p, const QString &t) { show(p, Kind::Plain, t); }
// True when the user answers Sì.
inline bool confirm(QWidget *p, const QString &t) {
    return show(p, Kind::Confirmation, t) == Answer::Yes;
}
// Sì, No or Annulla (Cancel); closing the box counts as Annulla.
inline Answer ask(QWidget *p, const QString &t) { return show(p, Kind::Question, t); }
// Asks whether to save changes before going on: Sì goes on when save() does,
// No goes on without saving, Annulla stays.
inline bool saveFirst(QWidget *p, const QString &question, const std::function<bool()> &save) {
    switch (ask(p, question)) {
    case Answer::Yes:
        return save();
    case Answer::No:
        return true;
    default:
        return false;
    }
}

// The print dialog for the printer (or the stand-in a test put in the funnel),
// on the default printer as ever; a print to a PDF file goes by default to
// pdfFile. pages > 0 offers a page range. False when the user cancels.
bool choosePrinter(QWidget *parent, QPrinter &printer, const QString &pdfFile, int pages = 0);

// The dialog that chooses an existing file to read, starting in `folder`;
// empty when the user cancels.
QString chooseFile(QWidget *parent, const QString &caption, const QString &folder,
                   const QString &filter);
} // namespace Msg

namespace MessageFunnel {
using BoxHandler = std::function<Msg::Answer(Msg::Kind, const QString &)>;
// Hands the argument to the desktop's default application.
using ShellOpener = std::function<void(const QString &argument)>;
// Shows the print dialog for the printer; false when the user cancels.
using PrintDialog = std::function<bool(QWidget *parent, QPrinter &printer)>;
// Answers the file dialog with a path (empty: cancelled).
using FileChooser = std::function<QString(const QString &caption)>;

// An empty handler restores the real one.
void setBoxHandler(BoxHandler h);
void setShellOpener(ShellOpener o);
void setPrintDialog(PrintDialog d);
void setFileChooser(FileChooser c);

const ShellOpener &shellOpener();
const PrintDialog &printDialog();
} // namespace MessageFunnel
