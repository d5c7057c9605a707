/*
 * Reads a picture and replays its record before handing it on, so a caller gets either a source
 * whose record replays or an Error that names what failed.
 */
#include "cli/picture_record.h"

#include "history/replay.h"
#include "params/velto_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace velto::cli {

PictureSource madePicture(const std::string& input)
{
    PictureSource source = readPictureSource(input);
    if (!source.record) {
        std::error_code error;
        // A missing file gets the system's usual "no such file" text; one that exists but has no
        // record gets the message below.
        if (!std::filesystem::exists(source.png, error))
            throw Error("Cannot open \"" + input + "\": " + std::strerror(ENOENT));
        throw Error("Cannot open \"" + source.png +
                    "\": it carries no record and there is no record file beside it, so it cannot be made again");
    }
    if (!source.notice.empty()) std::fprintf(stderr, "velto022: note: %s\n", source.notice.c_str());
    try {
        // The replayed planes and canvas are thrown away: the replay is run for the error it
        // throws when the record does not hold.
        ColorPlanes planes;
        Canvas canvas;
        replayPicture(source.record->passes, planes, canvas);
    } catch (const Error& error) {
        throw Error(source.recordFile + ": " + error.what());
    }
    return source;
}

}  // namespace velto::cli
