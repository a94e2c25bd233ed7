#pragma once

#include <functional>

class DiaryWorkspace;
class QWidget;

// Opens "Alimenti" for one meal of the card on screen and writes what it
// composed back into the meal's five fields.
namespace ComponiPasto {
// The hint of the picture beside each meal's foods field.
inline constexpr const char *kHint = "Componi il pasto dalla tabella degli alimenti";

// meal: 0 breakfast ... 4 dinner. Modal, owned by the workspace. True when the
// meal's texts were changed (nothing is saved: the card is saved as usual).
bool open(DiaryWorkspace &workspace, int meal);

// Ctrl+K in the field runs open. The key is taken before the field sees it:
// a line edit would otherwise use it to delete to the end of the line.
void bindKey(QWidget *field, std::function<void()> open);
} // namespace ComponiPasto
