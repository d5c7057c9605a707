#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velto {

// How a picture came to be, as what it carries and its name tell.
enum class PictureOrigin { Drawn, Random, Variation, FilmFrame, Render };

// "drawn", "random", "variation", "film frame", "render".
const char* originName(PictureOrigin origin);

// What a picture's file tells of it, read from the file alone (its PNG
// header, its record and label), with no database beside it.
struct PictureFacts {
    std::string path;
    bool readable = false;  // a PNG of this program's or another's, its header whole
    int width = 0, height = 0;
    std::optional<int> style;  // with passes, from its record when it carries one
    std::size_t passes = 0;
    std::int64_t modified = 0;  // seconds since 1970
    PictureOrigin origin = PictureOrigin::Drawn;
    bool favourite = false;  // it lies in a "Favourites" folder
};

// Never blocks on a FIFO or a device, never reads past what a picture's
// texts may be; a file that is not a readable PNG has readable false.
PictureFacts readPictureFacts(const std::string& path);

}  // namespace velto
