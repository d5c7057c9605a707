/*
 * Renders a frame enlarged by the anti-aliasing factor, once per shutter moment, and averages the
 * results into the caller's buffer. A plain frame goes straight to the renderer.
 */
#include "film/frame_sampler.h"

#include "render/sample_average.h"

namespace velto {

FrameSampler::FrameSampler(std::vector<PassRecord> passes, int width, int height, int antiAlias, WorkerPool& pool,
                           int maxThreads)
    : width_(width), height_(height), factor_(checkedAntiAlias(antiAlias)),
      renderer_(std::move(passes), width * factor_, height * factor_, pool, maxThreads)
{
}

bool FrameSampler::render(const FilmFrame& frame, std::uint8_t* rgb, const std::atomic<bool>* cancel)
{
    if (factor_ == 1 && frame.shutter.empty()) return renderer_.render(frame.camera, frame.progress, rgb, cancel);
    fine_.resize(std::size_t{3} * static_cast<std::size_t>(renderer_.width()) * renderer_.height());
    SampleAverage average(width_, height_, factor_);
    const std::vector<Camera> moments = frame.shutter.empty() ? std::vector<Camera>{frame.camera} : frame.shutter;
    for (Camera camera : moments) {
        // The loop's camera is a copy; scaling its zoom makes the larger frame show the same view.
        camera.zoom *= factor_;
        // Cancelling returns before the average is written, leaving rgb untouched here.
        if (!renderer_.render(camera, frame.progress, fine_.data(), cancel)) return false;
        average.add(fine_.data());
    }
    average.result(rgb);
    return true;
}

}  // namespace velto
