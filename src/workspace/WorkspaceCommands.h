#pragma once

#include <QRect>
#include <QStringList>

#include <span>

class DiaryWorkspace;
class TfrmDiario;

// Where a workspace command sits: the tool bar, or a row of fields.
enum class CommandPlace { ToolBar, SubjectRow, WeightRow, MealsPanel };

// What a command runs: a handler of the workspace window, or a window of its
// own opened over the workspace through DiaryWorkspace, which needs no
// method of the workspace window.
class CommandHandler {
public:
    using Method = void (TfrmDiario::*)();
    using Opener = void (*)(DiaryWorkspace &);
    // Not explicit: a row of the table names one or the other.
    constexpr CommandHandler(Method method) : method_(method) {}
    constexpr CommandHandler(Opener opener) : opener_(opener) {}

    void operator()(TfrmDiario *window) const;

private:
    Method method_ = nullptr;
    Opener opener_ = nullptr;
};

// One command of the workspace: a clickable picture, its handler, the hint it
// shows in the hint line and as tooltip, and an optional keyboard shortcut.
// Adding a command is one row of the table plus its handler; a window opened
// from the workspace is one row with its opener, beside the table.
struct WorkspaceCommand {
    const char *name;    // objectName
    const char *picture; // SVG resource
    CommandPlace place;
    // Tool bar commands of one group share a white box (shpPulsantiNN, NN the
    // group) drawn around them; 0 in the rows of fields.
    int group;
    QRect rect; // in the place's coordinates
    CommandHandler handler;
    const char *hint;
    const char *words = nullptr;    // beside the picture
    const char *shortcut = nullptr; // QKeySequence text, e.g. "Ctrl+S"
};

// In creation order, which is also the keyboard order within each place.
std::span<const WorkspaceCommand> workspaceCommands();

// The hint shown for a command: its text, then its shortcut in brackets.
QString commandHint(const WorkspaceCommand &c);
// The command's shortcut as an Italian keyboard prints it; empty without one.
QString commandKeys(const WorkspaceCommand &c);
// The command's short name in the manual ("Prima scheda"): its words where it
// shows some, else its hint.
QString commandTitle(const WorkspaceCommand &c);

// The box drawn around the tool bar commands of a group, and its name.
QRect toolBarBox(int group);
QString toolBarBoxName(int group);
// The tool bar groups, in order.
QList<int> toolBarGroups();

// The controls over which the mouse empties the hint line, besides the window
// itself.
QStringList backgroundControls();
