#include "cli/picture_record.h"

#include "history/record_file.h"
#include "history/replay.h"
#include "params/velto_error.h"

namespace velto::cli {

std::vector<PassRecord> pictureRecord(const std::string& input)
{
    const std::string json =
        input.size() >= 5 && input.compare(input.size() - 5, 5, ".json") == 0 ? input : recordPathFor(input);
    std::vector<PassRecord> passes = readRecordFile(json).passes;
    try {
        ColorPlanes planes;
        Canvas canvas;
        replayPicture(passes, planes, canvas);
    } catch (const Error& error) {
        throw Error(json + ": " + error.what());
    }
    return passes;
}

}  // namespace velto::cli
