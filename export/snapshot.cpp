#include "export/snapshot.h"

#include "export/png_writer.h"
#include "export/snapshot_name.h"

namespace velto {

std::string BitmapFileToPNG(const Canvas& canvas, SettingsSlots& slots, int styleIndex,
                            const std::string& snapshotBase, const LocalClock& clock,
                            WindowHost& host)
{
    host.setWaitCursor(true);
    try {
        const std::string fileName = snapshotBase + snapshotTimestamp(clock.now()) + ".png";
        writeCanvasPng(canvas, fileName);
        slots.WriteIniFile(slotName(styleIndex), fileName);
        host.setWaitCursor(false);
        return fileName;
    } catch (...) {
        host.setWaitCursor(false);
        throw;
    }
}

}  // namespace velto
