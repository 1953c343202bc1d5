// Control drawing: every control of the tree drawn once per frame with its current design (its
// draw elements: graphics, typeface texts, 3D sprites and images, each with its own loop), the
// children and items at the parent origin plus the content offset, and the tool tip last. The
// per-frame Evaluate term of a control runs here too. Main thread only.
#pragma once

#include <cstdint>

namespace gui {

struct Control;

// An element's Iteration loop ends after this many drawings even when its Condition never
// becomes 0.
constexpr int32_t kMaxElementPasses = 10000;

// ---- Drawing ---------------------------------------------------------------------------------
int32_t DrawAllControls();  // every root control in list order, then the tool tip; returns 0
int32_t DrawControl(Control& control, int32_t parentX, int32_t parentY);  // with its children
                            // and items; returns 0

}  // namespace gui
