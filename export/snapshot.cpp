#include "export/snapshot.h"

#include "export/png_writer.h"

namespace velto {

void writeSnapshot(const Canvas& canvas, SettingsSlots& slots, int styleIndex, const std::string& png, WindowHost& host)
{
    host.setWaitCursor(true);
    try {
        writeCanvasPng(canvas, png);
        slots.WriteIniFile(slotName(styleIndex), png);
    } catch (...) {
        host.setWaitCursor(false);
        throw;
    }
    host.setWaitCursor(false);
}

}  // namespace velto
