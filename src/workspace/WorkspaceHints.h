#pragma once

#include <QString>

#include <array>

// The workspace's hint line: the hint of each command, and the background
// controls over which the mouse empties the line.
struct CommandHint {
    const char *name; // objectName of the command
    const char *hint;
};

const std::array<CommandHint, 16> &commandHints();
// The hint of the named command; empty for a name not in the table.
QString commandHint(const char *name);

// Besides the window itself.
const std::array<const char *, 29> &backgroundControls();
