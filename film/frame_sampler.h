#pragma once

#include "film/film_plan.h"
#include "render/frame_renderer.h"
#include "render/pass_record.h"
#include "render/worker_pool.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace velto {

// A film's frames, anti-aliased and blurred as asked: an output pixel is the
// mean (SampleAverage) of antiAlias x antiAlias points, the pixels of the
// frame antiAlias times larger each way through the camera antiAlias times
// closer, at every moment of the frame's open shutter. One point and no
// shutter: the frame as FrameRenderer draws it.
class FrameSampler {
public:
    FrameSampler(std::vector<PassRecord> passes, int width, int height, int antiAlias, WorkerPool& pool,
                 int maxThreads = 0);

    // The frame as 8-bit RGB, rows from the top; false when cancelled.
    bool render(const FilmFrame& frame, std::uint8_t* rgb, const std::atomic<bool>* cancel = nullptr);

private:
    int width_, height_, factor_;
    FrameRenderer renderer_;
    std::vector<std::uint8_t> fine_;
};

}  // namespace velto
