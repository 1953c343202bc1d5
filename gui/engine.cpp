// The one engine record.
#include "gui/engine.h"

namespace gui {

GuiEngine& Gui() {
  static GuiEngine engine;
  return engine;
}

}  // namespace gui
