#pragma once

#include <QPalette>

// The program paints light surfaces of its own (gradients, white panels, alice
// blue fields); they stay readable only with the matching text colours. So the
// program brings its own style and light palette instead of the desktop's
// theme, which on a dark desktop would put light text on those surfaces.
namespace ProgramLook {
// A light palette with every colour role set in every colour group, so no
// role falls back to the desktop theme's.
QPalette palette();
// Run once at start-up: style, palette, and the accessible role of the
// long-lived windows.
void apply();
} // namespace ProgramLook
