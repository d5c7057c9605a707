#include "export/snapshot.h"

#include "export/png_writer.h"
#include "params/file_errors.h"

#include <unistd.h>

#include <vector>

namespace velto {
namespace {

// Files written so far, removed unless the whole unit is kept.
class WrittenFiles {
public:
    ~WrittenFiles()
    {
        for (const std::string& path : paths_) ::unlink(path.c_str());
    }
    void add(std::string path) { paths_.push_back(std::move(path)); }
    void keep() { paths_.clear(); }

private:
    std::vector<std::string> paths_;
};

}  // namespace

void writeSnapshot(const Canvas& canvas, SettingsSlots& slots, int styleIndex, const std::string& png,
                   const std::string* recordJson, Placement placement, WindowHost& host, PngPacking packing)
{
    host.setWaitCursor(true);
    try {
        // The PNG is written first under no name, so that a folder or disk
        // that cannot take it stops the save before any sidecar; it gets
        // its name last.
        const PictureTexts texts{recordJson ? *recordJson : "", slots.slotText(slotName(styleIndex))};
        std::string bytes;
        if (!encodeCanvasPng(canvas, texts, bytes, packing)) throwCannotCreate(png, ENOMEM);
        NewFile pngFile(png, placement);
        if (const int error = pngFile.error() ? pngFile.error() : pngFile.write(bytes)) throwCannotCreate(png, error);
        WrittenFiles written;
        slots.WriteIniFile(slotName(styleIndex), png, placement);
        written.add(png + ".ini");
        if (recordJson) {
            writeRecordText(*recordJson, recordPathFor(png), placement);
            written.add(recordPathFor(png));
        }
        if (const int error = pngFile.commit()) throwCannotCreate(png, error);
        written.keep();
    } catch (...) {
        host.setWaitCursor(false);
        throw;
    }
    host.setWaitCursor(false);
}

}  // namespace velto
