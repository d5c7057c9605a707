// A tool window may not include another's room.
#include "ui/palettes/palettes_window.h"
#include "ui/shell/tool_window.h"
