#pragma once

#include "export/picture_texts.h"
#include "film/film_plan.h"
#include "params/palette.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velto {

// The picture rendered larger: 700 * scale pixels a side; or a piece of
// it, rows [firstRow, endRow), made as one part that is its output.
struct LargeRenderWork {
    int scale = 1;
    int dotsPerInch = defaultDotsPerInch;
    int antiAlias = 1;             // points a pixel each way (ScaledPngJob::antiAlias)
    int firstRow = 0, endRow = 0;  // 0, 0: the whole picture
};

inline bool isPiece(const LargeRenderWork& work)
{
    return work.endRow > 0;
}

// A film of the picture, encoded into a video (".mp4" or ".webm"), or its
// PNG frames into a folder.
struct FilmWork {
    std::vector<FilmFrame> plan;
    int width = 0, height = 0;
    int framesPerSecond = 30;
    int quality = -1;  // the format's default
    bool frameFolder = false;
    int antiAlias = 1;    // points a pixel each way (FrameSampler)
    std::string sound{};  // a video's sound file (FilmTarget::sound); empty: none
};

// A batch of random pictures into a folder: picture n (from 1) from the
// style's default settings and draws Random draws from generator state
// seed + n - 1, each with its .ini and .json; with a palette, Random takes
// its colours from it.
struct RandomBatchWork {
    int style = 1;
    std::uint32_t seed = 0;
    int draws = 1;
    int count = 1;
    int scale = 1;
    std::optional<Palette> palette;
};

// An output to make, as a plain value: the picture as it was when the job
// was made (its record and settings texts, which its output carries), what
// to make of it and where it goes. The same job makes the same bytes on any
// run and machine, whole, in slices or resumed.
struct Job {
    PictureTexts picture;
    std::string output;
    std::variant<LargeRenderWork, FilmWork, RandomBatchWork> work;
};

}  // namespace velto
