#include "film/film_output.h"

#include "export/frame_png.h"
#include "export/scaled_png.h"
#include "history/record_file.h"
#include "export/video_encoder.h"
#include "render/hand_off.h"
#include "params/velto_error.h"

#include <cstdio>
#include <optional>
#include <filesystem>

namespace velto {

std::string framePath(const std::string& folder, std::size_t frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06zu.png", frame);
    return (std::filesystem::path(folder) / name).string();
}

bool writeFilm(const std::vector<PassRecord>& passes, const std::vector<FilmFrame>& plan, std::size_t first,
               std::size_t end, int width, int height, const FilmTarget& target, WorkerPool& pool, int maxThreads,
               const std::function<void(double)>& progress, const std::atomic<bool>* cancel)
{
    FrameRenderer renderer(passes, width, height, pool, maxThreads);
    std::optional<VideoEncoder> encoder;
    std::optional<HandOff<std::vector<std::uint8_t>>> queue;
    if (!target.frameFolder) {
        const VideoFormat format = videoFormatOf(target.path);
        encoder.emplace(target.path, width, height, target.framesPerSecond,
                        target.quality < 0 ? defaultQuality(format) : target.quality);
        queue.emplace([&encoder](std::vector<std::uint8_t>& frame) { encoder->addFrame(frame.data()); });
    }
    // Each frame says which picture and frame it is.
    const std::string picture = passesHash(passes);
    const std::size_t frameBytes = std::size_t{3} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t n = first; n < end; ++n) {
        std::vector<std::uint8_t> rgb(frameBytes);
        if (!renderer.render(plan[n].camera, plan[n].progress, rgb.data(), cancel)) return false;
        if (queue)
            queue->give(std::move(rgb));
        else
            writeFramePng(framePath(target.path, n), rgb.data(), width, height, Placement::Replace, pieceKeyword,
                          "{\"picture\":\"" + picture + "\",\"frame\":" + std::to_string(n) + "}");
        progress(static_cast<double>(n + 1 - first) / static_cast<double>(end - first));
    }
    if (queue) {
        queue->drain();
        queue.reset();
        encoder->finish();
    }
    return true;
}

bool encodeFrameFolder(const std::string& folder, const FilmTarget& target, const std::function<void(double)>& progress,
                       const std::atomic<bool>* cancel)
{
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 16 && name.rfind("frame_", 0) == 0 && name.compare(12, 4, ".png") == 0) ++count;
    }
    if (error) throw Error("Cannot read the folder \"" + folder + "\": " + error.message());
    if (count == 0) throw Error("\"" + folder + "\" holds no frames (frame_000000.png on)");
    RgbFrame frame = readFramePng(framePath(folder, 0));
    const VideoFormat format = videoFormatOf(target.path);
    VideoEncoder encoder(target.path, frame.width, frame.height, target.framesPerSecond,
                         target.quality < 0 ? defaultQuality(format) : target.quality);
    HandOff<std::vector<std::uint8_t>> queue(
        [&encoder](std::vector<std::uint8_t>& rgb) { encoder.addFrame(rgb.data()); });
    for (std::size_t n = 0; n < count; ++n) {
        if (cancel && cancel->load()) return false;
        const std::string path = framePath(folder, n);
        if (n > 0) {
            if (!std::filesystem::exists(path, error))
                throw Error("\"" + path + "\" is missing: the frames must run from frame_000000.png without a gap");
            frame = readFramePng(path);
        }
        if (frame.width != encoder.width() || frame.height != encoder.height())
            throw Error("\"" + path + "\" is " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                        ", not the first frame's " + std::to_string(encoder.width()) + " x " +
                        std::to_string(encoder.height()));
        queue.give(std::move(frame.rgb));
        progress(static_cast<double>(n + 1) / static_cast<double>(count));
    }
    queue.drain();
    encoder.finish();
    return true;
}

}  // namespace velto
