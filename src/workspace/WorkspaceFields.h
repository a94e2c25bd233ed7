#pragma once

#include "storage/FieldTable.h"

// What only the workspace window needs of a field: how its edit and label look.
// Everything else (its name, label, width, rules, keys) is in the field table,
// storage/FieldTable.h; loading, storing, clearing, key filtering and
// highlighting are written once, as loops over the two.
struct WorkspaceField {
    Scheda::Field field;
    const char *labelName; // objectName of the label
    int pointSize;         // Verdana bold
    bool centred;
};

// A field without a row here looks as most do: a label named after its edit
// ("lbl" + the control's name after "txt"), 12 points, left aligned.
WorkspaceField workspaceField(int field);
