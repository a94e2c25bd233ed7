#pragma once

#include "storage/Scheda.h"

#include <array>

// The facts of the workspace's 37 edit fields, in the record's field order: one
// table, so loading, storing and clearing are written once as loops over it.
// The maximum length of each field is the width of its record field.
struct WorkspaceField {
    const char *name;       // objectName of the edit
    const char *label;      // its label's text, empty where the column header serves
    const char *labelName;  // objectName of the label
    int pointSize;          // Verdana bold
    bool centred;
    bool readOnly;
};

const std::array<WorkspaceField, Scheda::kFieldCount> &workspaceFields();
