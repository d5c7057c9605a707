/*
 * Turns a plan of frames into a film, either as one PNG a frame in a folder or as a video encoded
 * while the next frame renders, and encodes such a folder into a video later. Each PNG carries a
 * JSON label with the film's identity, its frame number and the film's length. The label is what
 * ties the two routes together: writeFilm writes it, and encodeFrameFolder checks it frame by
 * frame before anything reaches the encoder.
 */
#include "film/film_output.h"

#include "export/frame_png.h"
#include "export/png_chunk_length.h"
#include "export/scaled_png.h"
#include "history/record_file.h"
#include "history/text_hash.h"
#include "export/sound_track.h"
#include "export/video_encoder.h"
#include "film/frame_sampler.h"
#include "render/hand_off.h"
#include "params/velto_error.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <filesystem>
#include <fstream>

namespace velto {
namespace {

// The film's sound, as long as its frames; none without a sound file.
std::vector<float> filmSound(const FilmTarget& target, std::size_t frames)
{
    if (target.sound.empty()) return {};
    // Multiplied before dividing, in 64 bits, so that only the final result is rounded down: 7
    // frames at 30 a second give 336000 / 30 = 11200 samples per channel.
    const auto samples = static_cast<std::int64_t>(frames) * soundRate / target.framesPerSecond;
    return soundSamples(target.sound, samples);
}

// A label's text read; film is the picture's hash for frames labelled
// before films were named.
std::optional<FilmFrameLabel> frameLabel(const std::string& text)
{
    // Text that is no JSON, a missing key and a value of the wrong type all end in the catch, so a
    // picture with an empty or foreign label simply has none. A label without "frames" yields -1,
    // which encodeFrameFolder takes as length unknown.
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        FilmFrameLabel label;
        label.film = json.contains("film") ? json.at("film").get<std::string>() : json.at("picture").get<std::string>();
        label.frame = json.at("frame").get<long long>();
        label.frames = json.contains("frames") ? json.at("frames").get<long long>() : -1;
        label.job = json.value("job", std::string());
        return label;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::string frameLabelText(const std::string& picture, const std::string& film, std::size_t n, std::size_t frames,
                           const std::string& job)
{
    nlohmann::json json{{"picture", picture}, {"film", film}, {"frame", n}, {"frames", frames}};
    if (!job.empty()) json["job"] = job;
    return json.dump();
}

}  // namespace

std::optional<FilmFrameLabel> filmFrameLabelOf(const std::string& path)
{
    // Only the first 64 KiB are read, so asking about a large picture stays cheap. A file that
    // cannot be opened leaves head empty, and the loop below never runs.
    std::ifstream in(path, std::ios::binary);
    std::string head(1 << 16, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    // The zero byte that ends a tEXt keyword is part of the comparison, so a longer keyword that
    // merely begins the same does not match.
    const std::string keyword = std::string(pieceKeyword) + '\0';
    // Chunks start after the 8-byte signature, and each has 12 bytes around its data: length, type
    // and CRC. A 13-byte IHDR at 8 therefore puts the next chunk at 8 + 13 + 12 = 33.
    for (std::size_t at = 8; at + 12 <= head.size();) {
        const std::size_t length = pngNumberAt(head, at);
        // The length is compared with what remains, not added to at, so a huge one cannot wrap. A
        // chunk reaching past the bytes read ends the search, as does the image data: a label has
        // to come before both.
        if (length > head.size() - at - 12 || head.compare(at + 4, 4, "IDAT") == 0) break;
        if (head.compare(at + 4, 4, "tEXt") == 0 && length >= keyword.size() &&
            head.compare(at + 8, keyword.size(), keyword) == 0)
            return frameLabel(head.substr(at + 8 + keyword.size(), length - keyword.size()));
        at += length + 12;
    }
    return std::nullopt;
}

std::optional<FilmFrameLabel> filmFrameLabelOf(const RgbFrame& frame)
{
    return frameLabel(frame.label);
}

namespace {

// The frame at path, held to be frame n of the film.
RgbFrame frameOfFilm(const std::string& path, std::size_t n, const std::string& film)
{
    RgbFrame frame = readFramePng(path);
    const std::optional<FilmFrameLabel> label = frameLabel(frame.label);
    if (!label) throw Error("\"" + path + "\" is not a frame of a film of this program (it has no frame label)");
    // A film's identity covers its passes, frame size and cameras, so a frame left in the folder
    // by a different film is caught here even when its number fits.
    if (label->film != film)
        throw Error("\"" + path + "\" is a frame of another film than frame_000000.png's (left from an earlier one?)");
    if (label->frame != static_cast<long long>(n))
        throw Error("\"" + path + "\" is labelled as frame " + std::to_string(label->frame) + ", not " +
                    std::to_string(n));
    return frame;
}

// A frame on its way to be kept as a part.
struct KeptFrame {
    std::size_t n = 0;
    // Shared with the encoder's queue, so keeping a frame costs no second copy of its pixels.
    std::shared_ptr<const std::vector<std::uint8_t>> rgb;
};

}  // namespace

// The cameras' bits go in as hexadecimal floats.
std::string filmIdentity(const std::vector<PassRecord>& passes, const std::vector<FilmFrame>& plan,
                         const FrameShape& shape)
{
    TextHash hash;
    hash.add(passesHash(passes) + " " + std::to_string(shape.width) + "x" + std::to_string(shape.height));
    // Added only when it differs from 1, so an identity without anti-aliasing is the hash of a
    // text that does not mention it.
    if (shape.antiAlias != 1) hash.add(" aa " + std::to_string(shape.antiAlias));
    const auto addCamera = [&hash](const Camera& camera) {
        char text[128];
        // Hexadecimal keeps every bit, so cameras differing in the last place give different
        // films. A double takes at most 24 characters this way, so four with their spaces need 100
        // of the 128.
        std::snprintf(text, sizeof text, " %a %a %a %a", camera.centreX, camera.centreY, camera.zoom, camera.rotation);
        hash.add(text);
    };
    for (const FilmFrame& frame : plan) {
        addCamera(frame.camera);
        hash.add(" " + std::to_string(frame.progress.passes) + " " + std::to_string(frame.progress.stopPixel));
        // The marker sets a frame's shutter cameras apart from its own camera; a frame without
        // them adds nothing.
        if (!frame.shutter.empty()) hash.add(" shutter");
        for (const Camera& camera : frame.shutter) addCamera(camera);
    }
    return hash.hex();
}

std::string videoJobLabel(const std::string& job)
{
    return "velto022 job " + job;
}

std::string framePath(const std::string& folder, std::size_t frame)
{
    char name[32];
    // Six digits at least: frame 7 is frame_000007.png, which also makes names sort in film order
    // up to 999999.
    std::snprintf(name, sizeof name, "frame_%06zu.png", frame);
    return (std::filesystem::path(folder) / name).string();
}

bool isFilmFrame(const std::string& path)
{
    return filmFrameLabelOf(path).has_value();
}

// The caller keeps end within the plan and passes a callable progress, which is called without a
// test. False means cancelled: a video then never reaches finish() and gets no name, while PNG
// frames already written stay in their folder.
bool writeFilm(const std::vector<PassRecord>& passes, const std::vector<FilmFrame>& plan, std::size_t first,
               std::size_t end, const FrameShape& shape, const FilmTarget& target, WorkerPool& pool, int maxThreads,
               const std::function<void(double)>& progress, const std::atomic<bool>* cancel,
               const KeptFrames& keptFrame)
{
    const int width = shape.width, height = shape.height;
    FrameSampler renderer(passes, width, height, shape.antiAlias, pool, maxThreads);
    // Each frame says which picture, film and frame it is, and how many the
    // film has, so that a folder of frames is encoded as exactly this film.
    const std::string picture = passesHash(passes), film = filmIdentity(passes, plan, shape);
    const auto writeFrame = [&](const std::string& folder, std::size_t n, const std::uint8_t* rgb) {
        writeFramePng(framePath(folder, n), rgb, width, height, Placement::Replace, pieceKeyword,
                      frameLabelText(picture, film, n, plan.size(), target.job));
    };
    // Declared before the queue, and so destroyed after it, because the queue's function calls
    // into the encoder.
    std::optional<VideoEncoder> encoder;
    using Frame = std::shared_ptr<const std::vector<std::uint8_t>>;
    std::optional<HandOff<Frame>> queue;
    // A video's frames kept as parts are written on a thread of their own:
    // the encoder's thread does nothing but encode, as when a film is
    // encoded from its parts, so that both make the same bytes.
    std::optional<HandOff<KeptFrame>> keeper;
    if (!target.frameFolder) {
        const VideoFormat format = videoFormatOf(target.path);
        encoder.emplace(target.path, width, height, target.framesPerSecond,
                        target.quality < 0 ? defaultQuality(format) : target.quality, filmSound(target, plan.size()),
                        target.job.empty() ? std::string() : videoJobLabel(target.job));
        queue.emplace([&](Frame& frame) { encoder->addFrame(frame->data()); });
        if (!target.partsFolder.empty())
            keeper.emplace([&](KeptFrame& frame) { writeFrame(target.partsFolder, frame.n, frame.rgb->data()); });
    }
    const std::size_t frameBytes = std::size_t{3} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t n = first; n < end; ++n) {
        std::optional<std::vector<std::uint8_t>> kept;
        if (keptFrame) kept = keptFrame(n);
        // A kept frame goes straight to the encoder and is not written as a part again. When the
        // film is a folder, a kept frame matches neither branch and only moves progress on.
        if (kept && queue) {
            queue->give(std::make_shared<const std::vector<std::uint8_t>>(std::move(*kept)));
        } else if (!kept) {
            std::vector<std::uint8_t> rgb(frameBytes);
            if (!renderer.render(plan[n], rgb.data(), cancel)) return false;
            if (queue) {
                const Frame frame = std::make_shared<const std::vector<std::uint8_t>>(std::move(rgb));
                if (keeper) keeper->give({n, frame});
                queue->give(frame);
            } else {
                writeFrame(target.path, n, rgb.data());
            }
        }
        // Counted over this range, not the whole plan: with first 10 and end 20, frame 12 reports
        // 3 / 10.
        progress(static_cast<double>(n + 1 - first) / static_cast<double>(end - first));
    }
    // The parts are drained before the encoder finishes, so the video is put in place last.
    if (keeper) keeper->drain();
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
    std::size_t named = 0;  // files named as frames, this film's or not
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // 16 characters are "frame_", six more and ".png". The middle six are not checked, as this
        // count only tells an empty folder and stands in for a length the first label lacks.
        if (name.size() == 16 && name.rfind("frame_", 0) == 0 && name.compare(12, 4, ".png") == 0) ++named;
    }
    // A folder that cannot be opened gives an empty iteration, so this test comes before the one
    // for no frames, which would otherwise hide the cause.
    if (error) throw Error("Cannot read the folder \"" + folder + "\": " + error.message());
    if (named == 0) throw Error("\"" + folder + "\" holds no frames (frame_000000.png on)");
    // The first frame names the film and its length; frames labelled before
    // films had names count as far as they run.
    RgbFrame frame = readFramePng(framePath(folder, 0));
    const std::optional<FilmFrameLabel> first = frameLabel(frame.label);
    if (!first || first->frame != 0)
        throw Error("\"" + framePath(folder, 0) + "\" is not the first frame of a film of this program");
    // The label's length wins over the files found: if it says 240 and 239 are there, the loop
    // stops with an error at the gap instead of making a shorter film.
    const std::size_t count = first->frames > 0 ? static_cast<std::size_t>(first->frames) : named;
    const VideoFormat format = videoFormatOf(target.path);
    VideoEncoder encoder(target.path, frame.width, frame.height, target.framesPerSecond,
                         target.quality < 0 ? defaultQuality(format) : target.quality, filmSound(target, count),
                         target.job.empty() ? std::string() : videoJobLabel(target.job));
    HandOff<std::vector<std::uint8_t>> queue(
        [&encoder](std::vector<std::uint8_t>& rgb) { encoder.addFrame(rgb.data()); });
    for (std::size_t n = 0; n < count; ++n) {
        if (cancel && cancel->load()) return false;
        const std::string path = framePath(folder, n);
        // Frame 0 was read above, as the encoder needed its size, and is used as it stands.
        if (n > 0) {
            if (!std::filesystem::exists(path, error))
                throw Error("\"" + path + "\" is missing: the film's " + std::to_string(count) +
                            " frames must run from frame_000000.png without a gap");
            frame = frameOfFilm(path, n, first->film);
        }
        // addFrame receives a bare pointer and no size, so a smaller frame would be read past its
        // end.
        if (frame.width != encoder.width() || frame.height != encoder.height())
            throw Error("\"" + path + "\" is " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                        ", not the first frame's " + std::to_string(encoder.width()) + " x " +
                        std::to_string(encoder.height()));
        // This empties frame's pixels; the next round reads a whole new frame into it before using
        // it.
        queue.give(std::move(frame.rgb));
        progress(static_cast<double>(n + 1) / static_cast<double>(count));
    }
    queue.drain();
    encoder.finish();
    return true;
}

}  // namespace velto
