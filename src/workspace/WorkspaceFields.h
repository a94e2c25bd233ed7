#pragma once

#include "storage/Scheda.h"

#include <array>

// The facts of the workspace's 37 edit fields, in the record's field order: one
// table, so loading, storing, clearing, key filtering and highlighting are
// written once as loops over it. The maximum length of each field is the width
// of its record field.

// What a field takes from the keyboard.
enum class FieldGroup {
    Number,      // digits only; "0" when left empty
    Weight,      // a Number that also takes one "," and two decimals
    Sex,         // one letter or digit, upper case
    MeasureDate, // read-only; keys empty it or open the calendar
    Result,      // read-only, computed; never highlighted yellow
    FreeText,
};

struct WorkspaceField {
    const char *name;      // objectName of the edit
    const char *label;     // its label's text
    const char *labelName; // objectName of the label
    int pointSize;         // Verdana bold
    bool centred;
    bool readOnly;
    FieldGroup group;
    Scheda::Field enterTo; // where Enter moves the focus
    int clears;            // the result a change of this field's text empties, or kNone
    // A key that brings the focus here from anywhere in the window (the weight
    // and the five meals), shown in the field's and its label's tooltip.
    const char *jumpKey = nullptr;
};

inline constexpr int kNone = -1;

const std::array<WorkspaceField, Scheda::kFieldCount> &workspaceFields();
